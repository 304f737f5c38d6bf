/*
 * Maps a vertex offset to its entry in the lower or upper array, with one checked template behind
 * both the const and the mutable accessor.
 */
#include "render/near/near_track_geometry_state.h"

#include <stdexcept>

namespace tvn {
namespace {

template <class State>
auto& vertexIn(State& state, std::uint32_t offset) {
    if ((offset & 1) != 0 || offset >= 240) {
        throw std::out_of_range("Near vertex byte index outside arrays");
    }
    // Offset 6 is lower entry 3, and 126 is upper entry 3.
    return offset < 120 ? state.lowerVertices[offset / 2] : state.upperVertices[(offset - 120) / 2];
}

}  // namespace

NearVertex& nearVertexAt(NearTrackGeometryState& state, std::uint32_t offset) {
    return vertexIn(state, offset);
}

const NearVertex& nearVertexAt(const NearTrackGeometryState& state, std::uint32_t offset) {
    return vertexIn(state, offset);
}

}  // namespace tvn

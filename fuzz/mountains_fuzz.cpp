// libFuzzer target: the mountain parser over the synthetic payload changed by edits from the
// input, aimed at the shape table, the placement list and the shapes' streams and value pools,
// with the payload possibly cut short.
// What must hold: the parser refuses only with its own messages; a parsed set has 25 shapes of
// 1..64 vertices, 1..64 lines between them and 1..32 faces of three or four lines in colours
// 0..15, each face's vertices walking round its own lines once, and 1..48 placements of shapes
// 0..24.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>
#include <vector>

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/synthetic_disk.h"
#include "fuzz_edits.h"
#include "render/far/mountains.h"

using namespace tvn;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isOwnRefusal(std::string_view message) {
    for (const std::string_view own : {
             "Mountain payload address outside mapped image",
             "Missing mountain payload",
             "Invalid original mountain vertex count",
             "Invalid original mountain line count",
             "Invalid original mountain line vertex",
             "Invalid original mountain face count",
             "Invalid original mountain face",
             "Invalid original mountain face line",
             "Mountain face edges do not form a closed boundary",
             "Mountain face boundary is open",
             "Invalid original mountain placement count",
             "Invalid original mountain shape index",
         }) {
        if (message == own) {
            return true;
        }
    }
    return false;
}

std::vector<std::uint8_t>& payload() {
    static std::vector<std::uint8_t> bytes = fixtures::buildSyntheticPayload();
    return bytes;
}

// Every step from a face's vertex to the next (and from the last back to the first) runs along
// one of the face's lines, and each line is walked once.
void checkFace(const MountainShape& shape, const MountainFace& face) {
    require(face.colour <= 15);
    require(face.edgeCount == 3 || face.edgeCount == 4);
    std::vector<bool> walked(face.edgeCount, false);
    for (int u = 0; u < face.edgeCount; ++u) {
        require(face.lines[u] < shape.lines.size());
        require(face.vertices[u] < shape.vertices.size());
        const std::uint8_t from = face.vertices[u];
        const std::uint8_t to = face.vertices[(u + 1) % face.edgeCount];
        bool found = false;
        for (int k = 0; k < face.edgeCount && !found; ++k) {
            const auto& line = shape.lines[face.lines[k]];
            if (!walked[k] &&
                ((line[0] == from && line[1] == to) || (line[0] == to && line[1] == from))) {
                walked[k] = true;
                found = true;
            }
        }
        require(found);
    }
}

void checkSet(const MountainSet& set) {
    for (const MountainShape& shape : set.shapes) {
        require(!shape.vertices.empty() && shape.vertices.size() <= 64);
        require(!shape.lines.empty() && shape.lines.size() <= 64);
        require(!shape.faces.empty() && shape.faces.size() <= 32);
        for (const auto& line : shape.lines) {
            require(line[0] < shape.vertices.size() && line[1] < shape.vertices.size());
        }
        for (const MountainFace& face : shape.faces) {
            checkFace(shape, face);
        }
    }
    require(!set.placements.empty() && set.placements.size() <= 48);
    for (const MountainPlacement& placement : set.placements) {
        require(placement.shape < kMountainShapeCount);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The edits are made in place and undone afterwards: the payload is large.
    std::vector<std::uint8_t>& bytes = payload();
    const std::size_t mountains =
        track_address::kMountainShapes - prepared_image_address::kPayloadLoadAddress;
    const std::span<std::uint8_t> window = std::span(bytes).subspan(mountains);
    const std::vector<std::uint8_t> kept(window.begin(), window.end());
    fuzzing::applyEdits(window, std::span(data + 1, size - 1));

    // The payload cut short, from the shape table on, in some inputs.
    std::span<const std::uint8_t> parsed(bytes);
    if ((data[0] & 1) != 0) {
        parsed = parsed.first(mountains + (std::size_t{data[0]} << 5) % window.size());
    }
    try {
        checkSet(parseMountains(parsed));
    } catch (const std::exception& error) {
        require(isOwnRefusal(error.what()));
    }
    std::ranges::copy(kept, window.begin());
    return 0;
}

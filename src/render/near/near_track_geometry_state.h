#pragma once

#include <array>
#include <cstdint>

#include "race/track/observer_transform.h"
#include "race/track/track_progress_state.h"
#include "render/viewport/render_coordinates.h"

namespace tvn {

// One vertex of the near track. horizontal and vertical first hold the view angles divided by
// 8, then the screen position once the vertex has been put on the screen.
struct NearVertex {
    std::int16_t height = static_cast<std::int16_t>(0x8000);  // negative: hidden
    std::int32_t horizontal = 0;
    std::int32_t vertical = 0;
    double depthRatio = 0.0;
    RenderPoint view;

    bool hidden() const { return height < 0; }
    friend bool operator==(const NearVertex&, const NearVertex&) = default;
};

// Height given to a raised upper vertex: the top of the side wall.
inline constexpr std::int16_t kRaisedVertexHeight = 0x200;

// The head block of the frame inputs together with the frame's observer transform.
struct NearTrackHead {
    TrackProgressState block;
    ObserverTransform transform;

    friend bool operator==(const NearTrackHead&, const NearTrackHead&) = default;
};

// The near track's persistent state: the race scene keeps one for the whole race, and every
// frame starts from what the previous one left (point 0 of a segment is the last point of the
// segment before it).
struct NearTrackGeometryState {
    NearTrackHead head;
    std::array<NearVertex, 60> lowerVertices{};  // vertex offset j (even, 0..118): entry j / 2
    std::array<NearVertex, 60> upperVertices{};  // vertex offset j + 120: entry j / 2
    std::array<std::uint8_t, 30> pointFlags{};
    std::array<std::uint8_t, 2> sideMarks{0x80, 0x80};
    std::array<std::int16_t, 2> startHeights{};
    std::array<std::int16_t, 2> sideAngles{};
    std::uint8_t firstOffset = 0;
    std::uint8_t startPoint = 0;
    std::uint8_t carryControl = 0;
    std::uint8_t secondSegment = 0;
    std::uint8_t raiseAll = 0;
    std::uint8_t opponentMode = 0;
    std::uint8_t reserved = 0;
    std::uint8_t startSegment = 0;
    std::uint8_t viewMode = 0;  // bit 7: halved polar form
    std::uint8_t rayBase = 0;
    std::uint8_t sectionQuadrant = 0;
    std::uint8_t shapeBase = 0;
    std::uint8_t firstFlagged = 0;
    std::uint8_t lastSideMark = 0;
    std::uint8_t reserved2 = 0;
    std::int16_t planDistance = 0;
    std::int32_t padTop = 0;
    std::int32_t padBottom = 0;
    std::int32_t padX = 0;

    friend bool operator==(const NearTrackGeometryState&, const NearTrackGeometryState&) = default;
};

// V(j): the lower vertex at offset j < 120 or the upper one at j >= 120. j must be even and
// below 240 ("Near vertex byte index outside arrays").
NearVertex& nearVertexAt(NearTrackGeometryState& state, std::uint32_t offset);
const NearVertex& nearVertexAt(const NearTrackGeometryState& state, std::uint32_t offset);

}  // namespace tvn

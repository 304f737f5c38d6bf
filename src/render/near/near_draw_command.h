#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/near/near_edge_slot.h"
#include "render/near/near_track_points.h"

// What the track painters produce and work through: the queue block of one point and the draw
// commands made from the blocks, in painting order.
namespace tvn {

// One point of the queue. Slots 0..6 are edges: lower side A and side B back to the previous
// point, upper side A and side B likewise, the side A and side B verticals and the cross edge.
struct NearQueueBlock {
    std::array<NearPolygonSlot, 7> slots{};
    std::uint8_t segment = 0;
    std::int8_t edgeLineColour = 0;  // negative: no edge lines
    std::uint8_t pointFlags = 0;
    std::uint8_t linkByte = 0;

    friend bool operator==(const NearQueueBlock&, const NearQueueBlock&) = default;
};

// One painter output: a filled polygon bounded by its edges, or a single line.
struct NearTrackDrawCommand {
    std::uint8_t lineOnly = 0;
    std::uint8_t kind = 0;  // 0 side A, 1 side B, 2 road, 3 opponent car
    std::uint8_t colour = 0;
    std::uint16_t fromOffset = 0;  // far end of the span painted
    std::uint16_t toOffset = 0;    // near end
    std::vector<NearPolygonSlot> slots;
    std::vector<DepthQuad> depthQuads;
    std::vector<std::uint8_t> segments;

    friend bool operator==(const NearTrackDrawCommand&, const NearTrackDrawCommand&) = default;
};

// The three places in each painter step where other commands may be inserted.
enum class NearTrackPainterSlot : std::uint8_t { first = 0, second = 1, third = 2 };

// Queue offsets are passed wide: in the widened views a queue holds up to 2,047 blocks, past
// what a signed 16-bit offset can name.
using NearPainterSlotCallback = std::function<void(
    NearTrackPainterSlot slot, std::uint32_t queueOffset, std::vector<NearTrackDrawCommand>&)>;

}  // namespace tvn

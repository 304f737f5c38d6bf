/*
 * Paints a still view of the track onto a menu page, cell by cell. previewObserverState makes a
 * geometry state from the image and a view index; paintPreviewTrack then walks the grid from the
 * farthest row to the observer's own, and each occupied cell has its vertices built, its queue
 * filled and its commands rasterised at once. That one state is reused from cell to cell, so
 * paintCell resets fields an earlier cell may have changed. Nearer rows are drawn over farther
 * ones.
 */
#include "render/track/track_preview_painter.h"

#include <vector>

#include "common/image_map/car_addresses.h"
#include "common/image_map/preview_addresses.h"
#include "race/track/track_progress.h"
#include "render/near/near_painter.h"
#include "render/near/near_queue.h"

namespace tvn {

namespace {

namespace pa = preview_address;

constexpr std::uint32_t kFarthest = 16;
constexpr std::int32_t kHalfWidth = 8;
// Byte offset of block 3, at 32 bytes a block.
constexpr std::uint16_t kStartBlockOffset = 96;

std::uint32_t withHighByte(std::uint32_t value, std::uint8_t high) {
    return (value & 0x00FFFFFFu) | (std::uint32_t{high} << 24);
}

// The cell (dx, dz) steps from the observer's cell, turned into the grid by its quadrant.
struct CellStep {
    std::int32_t dx;
    std::int32_t dz;
};

CellStep turned(std::uint16_t quadrant, std::int32_t n, std::int32_t u) {
    // A quadrant word other than these three takes the default turn. One row ahead and none
    // sideways (n = 1, u = 0) gives (1, 0) for 0x4000 and (0, 1) by default.
    switch (quadrant) {
        case 0x4000:
            return {n, u};
        case 0x8000:
            return {u, -n};
        case 0xC000:
            return {-n, -u};
        default:
            return {-u, n};
    }
}

// A segment counts as reversed when its side B lies left of side A on the screen at its start,
// at its fifth point or at its end.
bool drawnReversed(const NearTrackGeometryState& state) {
    const auto& v = state.lowerVertices;
    // A point takes two vertices and four bytes of offset, so a last offset of 32 means point 8
    // and vertices 16 and 17. The last comparison is dropped when that pair lies past the array.
    const std::uint32_t k = state.head.block.geometry.lastPointOffset / 2u;
    return v[1].horizontal < v[0].horizontal || v[9].horizontal < v[8].horizontal ||
           (k + 1 < v.size() && v[k + 1].horizontal < v[k].horizontal);
}

NearPainterRecord previewPainterRecord(const NearTrackGeometryState& state, std::uint8_t league,
                                       bool reversed) {
    const PreviewSidePalette sides = previewSidePalette(league);
    NearPainterRecord record;
    record.minQueueOffset = kStartBlockOffset;
    record.splitSides = 224;
    record.edgeLineSource = 0;
    record.sideChoice = 0;
    record.edgeOffset = reversed ? 0 : static_cast<std::int16_t>(0x8000);
    record.sidePalette = sides.palette;
    record.sidePaletteAlternate = sides.alternate;
    // The flag is set only when the link byte's top two bits and bit 6 of sectionQuadrant are
    // clear.
    const bool plain =
        (state.head.block.geometry.linkByte & 0xC0) == 0 && (state.sectionQuadrant & 0x40) == 0;
    record.sidePaletteFlag = plain ? 1 : 0;
    return record;
}

void paintCell(MenuPixels& page, const TrackProgressData& track, NearTrackGeometryState& state,
               std::uint8_t segment, bool nearHalf, std::uint8_t league,
               std::vector<NearTrackDrawCommand>& commands) {
    TrackProgressState& head = state.head.block;
    state.reserved = nearHalf ? 128 : 0;
    head.examinedSegment = segment;
    head.aheadPointWord1 = 0;
    head.aheadPointByte1 = 0;
    state.firstOffset = 0;
    state.sideMarks = {0x80, 0x80};
    buildSegmentVertices(track, state);
    // Must follow buildSegmentVertices, since it compares the screen positions just built.
    const bool reversed = drawnReversed(state);
    state.pointFlags[0] = 0;
    state.pointFlags.at(head.geometry.lastPointOffset / 4u) = 0;
    const NearTrackFrame frame = buildPreviewNearQueue(state);
    const NearPainterRecord record = previewPainterRecord(state, league, reversed);
    commands.clear();
    std::uint16_t counter = frame.fillTotal;
    // No slot callback is passed: the preview has no opponent to insert.
    paintNearQueue(commands, frame, record, {}, counter);
    for (const NearTrackDrawCommand& command : commands) {
        rasterCommand(page, command);
    }
}

}  // namespace

PreviewSidePalette previewSidePalette(std::uint8_t league) {
    return league == 0 ? PreviewSidePalette{9, 10} : PreviewSidePalette{8, 4};
}

NearTrackGeometryState previewObserverState(const ChipRamImage& image, std::uint16_t viewIndex) {
    NearTrackGeometryState state = readNearTrackGeometryState(image);
    // The index wraps over four views, so 5 selects view 1.
    const std::uint32_t v = viewIndex & 3u;
    TrackProgressState& head = state.head.block;
    // Only the top byte comes from the view table; the lower 24 bits stay as read from the image.
    head.worldX = withHighByte(head.worldX, image.readByte(pa::kViewX + v));
    head.worldY = (head.worldY & 0xFFFFu) | (0x03F0u << 16);
    head.worldZ = withHighByte(head.worldZ, image.readByte(pa::kViewZ + v));
    TrackProgressCarWords car = readTrackProgressCarWords(image);
    // The view gives the high byte of the heading and the image's own heading the low byte.
    // toQuadrantFrame comes after this and after the world words, as both are handed to it.
    car.heading = static_cast<std::uint16_t>((image.readByte(pa::kViewHeading + v) << 8) |
                                             image.readByte(car_address::kHeading + 1));
    toQuadrantFrame(car, head);
    ObserverTransform& transform = state.head.transform;
    transform.pitchOffset = 0x0700;
    transform.rollSine = static_cast<std::int16_t>(image.readWord(car_address::kRollSine));
    transform.rollCosine = static_cast<std::int16_t>(image.readWord(car_address::kRollCosine));
    state.raiseAll = 0x80;
    state.opponentMode = 0x40;
    state.viewMode = 0x80;
    state.firstOffset = 0;
    state.startPoint = 0;
    state.secondSegment = 0;
    return state;
}

NearTrackFrame buildPreviewNearQueue(NearTrackGeometryState& state) {
    NearTrackFrame frame;
    frame.blocks.resize(48);
    frame.queueEnd = 128;
    frame.opponentQueueOffset = 0xFFFF;
    frame.fillTotal = 0;
    frame.opponentSegment = 255;
    NearQueueBlock& start = frame.blocks[kStartBlockOffset / 32];
    start.segment = state.head.block.examinedSegment;
    start.edgeLineColour = 9;
    start.linkByte = state.head.block.geometry.linkByte;
    // The segment's first point: the two walls' verticals and the road's cross edge.
    queueEdge(frame, kStartBlockOffset + 16, state, 0, 120);
    queueEdge(frame, kStartBlockOffset + 20, state, 122, 2);
    queueEdge(frame, kStartBlockOffset + 24, state, 2, 0);
    // Set after the first point's edges are queued and before the rest of the segment; paintCell
    // clears it again for the next one.
    state.pointFlags[0] = 0x80;
    queueSegment(state, frame, false);
    return frame;
}

void paintPreviewTrack(MenuPixels& page, const TrackProgressData& track,
                       NearTrackGeometryState& state, std::uint8_t league) {
    const TrackProgressState& head = state.head.block;
    const std::uint16_t quadrant = head.quadrantWord;
    std::vector<NearTrackDrawCommand> commands;
    for (std::int32_t n = kFarthest; n >= 0; --n) {
        // The row's eight cells on the one side, then its nine on the other, towards the middle.
        for (std::int32_t k = 0; k < 2 * kHalfWidth + 1; ++k) {
            const bool nearHalf = k >= kHalfWidth;
            // u runs from -8 to -1 and then from 8 down to 0, so the middle column comes last and
            // belongs to the near half.
            const std::int32_t u = nearHalf ? 2 * kHalfWidth - k : k - kHalfWidth;
            const CellStep step = turned(quadrant, n, u);
            // A step off the low side wraps to a large byte: cell 3 moved by -5 becomes 254, so
            // the single test against 15 catches both sides.
            const std::uint32_t cx = static_cast<std::uint8_t>(head.xCell + step.dx);
            const std::uint32_t cz = static_cast<std::uint8_t>(head.zCell + step.dz);
            if (cx > 15 || cz > 15) {
                continue;
            }
            const std::uint8_t segment = track.cellGrid[cz * 16 + cx];
            if (segment == 255) {
                continue;
            }
            paintCell(page, track, state, segment, nearHalf, league, commands);
        }
    }
}

}  // namespace tvn

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/chip_ram_image.h"
#include "race/track/observer_transform.h"
#include "race/track/track_progress_state.h"
#include "race/track/track_records.h"
#include "render/near/near_draw_command.h"
#include "render/near/near_edge_slot.h"
#include "render/near/near_track_geometry_state.h"

// The near track of one presentation frame: the road and walls over the observer's segment and
// the two after it, rebuilt in the original's fixed-point form and queued point by point.
namespace tvn {

// What the painter needs of the frame besides the queue.
struct NearPainterRecord {
    std::uint16_t minQueueOffset = 0;       // w 0x1BC1E
    std::uint8_t splitSides = 0;            // b 0x1BB9A
    std::uint8_t edgeLineSource = 0;        // b 0x1BBDF
    std::uint8_t sideChoice = 0;            // b 0x1BBD1
    std::int16_t edgeOffset = 0;            // w 0x1BC5C
    std::uint8_t sidePalette = 0;           // b 0x691B3 of the start-of-race image
    std::uint8_t sidePaletteAlternate = 0;  // b 0x691B2 of the start-of-race image
    std::uint8_t sidePaletteFlag = 0;

    friend bool operator==(const NearPainterRecord&, const NearPainterRecord&) = default;
};

// One frame's inputs: the head block as the image held it, the frame's observer transform (its
// pitchOffset and roll terms are the original's own words), the painter record and the
// opponent's place.
struct NearTrackFrameInputs {
    TrackProgressState head;
    ObserverTransform transform;
    NearPainterRecord painter;
    std::uint8_t opponentMode = 0;     // b 0x5D724
    std::uint8_t opponentSegment = 0;  // b 0x1BBA6
    std::uint8_t opponentPoint = 0;    // b 0x1BC24
    std::int16_t opponentWord = 0;     // w 0x63EDE

    friend bool operator==(const NearTrackFrameInputs&, const NearTrackFrameInputs&) = default;
};

// The built near track and its queue. Queue offsets count 32 per block and 4 per slot; block 0
// is never used.
struct NearTrackFrame {
    std::vector<NearQueueBlock> blocks;
    std::array<std::uint8_t, 100> segmentQueued{};
    std::uint16_t queueEnd = 32;
    std::uint16_t opponentQueueOffset = 0xFFFF;  // none until the opponent's point is queued
    std::uint16_t fillTotal = 0;
    std::uint8_t opponentSegment = 0;
    std::uint8_t opponentPoint = 0;
    std::uint8_t opponentVertexOffset = 0;
    std::int16_t opponentWord = 0;
    std::int32_t padX = 0;
    std::int32_t padTop = 0;
    std::int32_t padBottom = 0;
    std::array<std::uint8_t, 100> segmentVisited{};
    std::uint16_t entryCount = 0;
    std::uint8_t nextSegment = 0;

    NearViewPadding view() const { return NearViewPadding{padX, padTop, padBottom}; }
    friend bool operator==(const NearTrackFrame&, const NearTrackFrame&) = default;
};

// One boundary ray of the observer's segment: it carries the road and wall edges from the first
// drawn point back out of the view.
struct NearBoundaryRay {
    std::uint8_t used = 0;
    std::uint8_t vertexA = 0;
    std::uint8_t vertexB = 0;

    friend bool operator==(const NearBoundaryRay&, const NearBoundaryRay&) = default;
};

// Builds the near track of a frame on the scene's state (which keeps what the third segment
// left). linkFlags holds, per segment, the flag byte of its first stream point.
NearTrackFrame buildNearTrackFrame(const TrackProgressData& track,
                                   std::span<const std::uint8_t, 100> linkFlags,
                                   const NearTrackFrameInputs& inputs,
                                   NearTrackGeometryState& state);

// The vertices of the segment in the state head (nearSegment), angles and screen points.
void buildSegmentVertices(const TrackProgressData& track, NearTrackGeometryState& state);

// The four boundary rays of the first segment, all unused when drawing starts at point 0.
std::array<NearBoundaryRay, 4> extendBoundaryRays(const TrackProgressData& track,
                                                  NearTrackGeometryState& state);

// Inside the view: columns -padX .. 255 + padX, rows -padTop .. 127 + padBottom, tested with the
// original's unsigned 16-bit compare.
bool nearPointInsideView(std::int32_t x, std::int32_t y, const NearViewPadding& view);

// The scene's initial state, read out of the image.
NearTrackGeometryState readNearTrackGeometryState(const ChipRamImage& image);

}  // namespace tvn

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/near/near_draw_command.h"
#include "render/near/near_edge_slot.h"
#include "render/near/near_track_frame.h"
#include "render/near/near_track_geometry_state.h"
#include "render/track/track_mesh.h"
#include "render/viewport/render_coordinates.h"

// The road beyond the near track, drawn from the generated cross-section stream: one point per
// section at half the plan resolution, queued after the near queue and painted far to near as
// simple quads.
namespace tvn {

struct FarTrackPoint {
    std::uint8_t sectionFlags = 0;
    std::uint8_t segment = 0;

    friend bool operator==(const FarTrackPoint&, const FarTrackPoint&) = default;
};

// A far piece reaching nearer than depth 1 in a widened view, cut where it meets depth 1: the
// outlines of its side A wall, side B wall and road as far as they lie in sight (empty: nothing
// of it in sight), painted in place of the block's own edges, and its far end's cross edge as
// far as it lies in sight. The queue keeps the block as built: the next piece reads its edges
// at the point the two share.
struct FarClippedPiece {
    std::uint32_t offset = 0;  // queue offset of the piece's block
    std::array<std::vector<NearPolygonSlot>, 3> outlines;
    NearPolygonSlot crossLine;

    friend bool operator==(const FarClippedPiece&, const FarClippedPiece&) = default;
};

struct FarTrackFrame {
    // The near state with its vertex arrays replaced by the first 60 far vertices of each.
    NearTrackGeometryState state;
    std::vector<NearQueueBlock> blocks;  // the near blocks, grown in a widened view, then far
    std::array<std::uint8_t, 100> segmentQueued{};
    std::uint16_t farQueueEnd = 0;
    // Kept unsigned and 16 bits wide: a widened queue reaches offsets past 32,767. 0xFFFF is
    // none, as in the near frame.
    std::uint16_t opponentQueueOffset = 0xFFFF;
    // Near and far edges together; a widened view's budget (up to 60,000) does not fit 15 bits.
    std::uint16_t fillTotal = 0;
    std::uint8_t opponentSegment = 0;
    std::uint8_t opponentPoint = 0;
    std::uint8_t opponentVertexOffset = 0;
    std::int16_t opponentWord = 0;
    std::int32_t padX = 0;
    std::int32_t padTop = 0;
    std::int32_t padBottom = 0;
    std::vector<FarTrackPoint> points;  // one per vertex offset / 4
    // Vertex offset j (even) is entry j / 2 of the lower vector; its upper vertex (offset
    // j + 120 in the state's arrays) is entry j / 2 of the upper vector.
    std::vector<NearVertex> lowerVertices;
    std::vector<NearVertex> upperVertices;
    std::uint16_t nearQueueEnd = 0;              // first far block
    std::uint16_t farVertexEnd = 0;              // vertex offset after the last far point
    std::vector<FarClippedPiece> clippedPieces;  // widened views only, in queue order

    NearViewPadding view() const { return NearViewPadding{padX, padTop, padBottom}; }
    // The clipped piece of the block at `offset`, or null when that piece is drawn as queued.
    const FarClippedPiece* clippedPieceAt(std::uint32_t offset) const;
};

// Builds the far points after the near track and appends their blocks to the queue.
FarTrackFrame buildFarTrack(const TrackMeshSource& source, const PolarTables& tables,
                            const NearTrackGeometryState& nearState,
                            const NearTrackFrame& nearFrame);

// `originalPolar` failing with "Far track outside original angular magnitude domain".
PolarResult farPolar(std::int16_t u, std::int16_t v, const PolarTables& tables);

// A far point's view angles, in eighths of the original's angle units (what `nearScreenPoint`
// turns into the screen position): across from the polar angle of its plan offset and the
// heading; down from the polar angle of (u, plan distance), u being the eye's height over the
// point divided by 8, and the pitch.
std::int32_t farHorizontalAngle(std::uint16_t planAngle, std::uint16_t yaw);
std::int32_t farVerticalAngle(std::int16_t u, std::uint16_t distance, std::int16_t pitchOffset,
                              const PolarTables& tables);

// The edge between two far vertices, charged to the frame's fill budget; empty when either is
// hidden or the budget is spent.
NearPolygonSlot farEdgeSlot(FarTrackFrame& frame, const NearVertex& p, const NearVertex& q,
                            std::uint16_t queueOffset, std::uint8_t slotNumber);

}  // namespace tvn

/*
 * Extends the road past the near track. buildFarTrack copies the near frame, then walks the
 * cross-sections in segment order; placeSectionSide turns both sides of a section into a lower
 * vertex and, where the side shows, a raised one. The walk ends at the segment's far limit, when a
 * section falls outside the view's columns, or when the point count is used up. expandFarQueue
 * then joins neighbouring points into queue blocks behind the near ones, so it needs the finished
 * vertices. Near and far edges draw on one fill budget, and each side's angle is carried from
 * section to section.
 */
#include "render/far/far_track.h"

#include <algorithm>
#include <stdexcept>

#include "common/wrap.h"
#include "render/far/far_track_clip.h"
#include "render/track/track_mesh_side_visibility.h"

namespace tvn {
namespace {

// Floor division by a power of two, as the original's arithmetic shifts round.
constexpr std::int32_t floorDiv(std::int32_t value, std::int32_t divisor) {
    // Division truncates towards zero, so a negative value with a remainder needs one less: -9 / 8
    // gives -1 and becomes -2, while -8 / 8 stays -1.
    const std::int32_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// Queue offsets are 16-bit and a block takes 32: 2047 * 32 = 65504 still fits, one more block
// would give 65536.
constexpr std::int32_t kQueueBlockLimit = 2047;

bool widened(const NearViewPadding& view) {
    return view.padX != 0 || view.padTop != 0 || view.padBottom != 0;
}

std::uint32_t queueCapacity(const NearViewPadding& view, std::size_t blockCount) {
    // An exclusive end offset. A widened queue leaves its last block unused (60 blocks give 1888,
    // so block 58 is the last filled); the plain view stops after 47 blocks.
    return widened(view) ? static_cast<std::uint32_t>(32 * blockCount - 32) : 1504u;
}

// The four quadrant turns of a plan offset (x, z) inside a cell of 2,048 units.
std::array<std::int32_t, 2> turnIntoQuadrant(std::uint16_t quadrant, std::int32_t x,
                                             std::int32_t z) {
    // Coordinates from 0 to 2048 stay in that range: at 0x4000, (100, 300) becomes (1748, 100).
    // Other quadrant words leave the offset unturned.
    switch (quadrant) {
        case 0x4000:
            return {2048 - z, x};
        case 0x8000:
            return {2048 - x, 2048 - z};
        case 0xC000:
            return {z, 2048 - x};
        default:
            return {x, z};
    }
}

std::array<std::int32_t, 2> turnCellDelta(std::uint16_t quadrant, std::int32_t dx,
                                          std::int32_t dz) {
    // The same turns as turnIntoQuadrant without the 2048, because these are differences between
    // cells and not positions inside one.
    switch (quadrant) {
        case 0x4000:
            return {-dz, dx};
        case 0x8000:
            return {-dx, -dz};
        case 0xC000:
            return {dz, -dx};
        default:
            return {dx, dz};
    }
}

bool outsideColumns(const NearVertex& vertex, std::int32_t padX) {
    // Meaningful once nearScreenPoint has turned the vertex's angle into a column. With padX 32
    // the columns in view are -32 to 287.
    const std::int32_t x = wrapSigned16(vertex.horizontal);
    return x < -padX || x > 255 + padX;
}

// Keeps references to the tables and to the frame being built, so it must not outlive either.
struct FarBuilder {
    const PolarTables& tables;
    FarTrackFrame& far;

    std::int16_t eyeWord() const {
        return static_cast<std::int16_t>(far.state.head.block.eyeHeight);
    }
    std::uint16_t yawWord() const { return far.state.head.block.quadrantHeading; }

    // Vertical angle of a vertex at the given height over plan distance d1, divided by 8.
    std::int32_t verticalOf(std::int16_t height, std::uint16_t d1) const {
        const std::int16_t e = wrapSigned16(eyeWord() - height);
        return farVerticalAngle(static_cast<std::int16_t>(floorDiv(e, 8)), d1,
                                far.state.head.transform.pitchOffset, tables);
    }
};

}  // namespace

PolarResult farPolar(std::int16_t u, std::int16_t v, const PolarTables& tables) {
    // -32768 has no positive counterpart in 16 bits, so its magnitude cannot be formed.
    if (u == INT16_MIN || v == INT16_MIN) {
        throw std::out_of_range("Far track outside original angular magnitude domain");
    }
    return originalPolar(u, v, tables);
}

std::int32_t farHorizontalAngle(std::uint16_t planAngle, std::uint16_t yaw) {
    // Wrapping the difference to signed 16 bits takes the short way round: 0x0100 against 0xFF00
    // gives 512, then 64 after the division.
    return floorDiv(wrapSigned16(planAngle - yaw), 8);
}

std::int32_t farVerticalAngle(std::int16_t u, std::uint16_t distance, std::int16_t pitchOffset,
                              const PolarTables& tables) {
    // The distance is reinterpreted as signed, so 0x8000 becomes INT16_MIN and makes farPolar
    // throw.
    const PolarResult polar = farPolar(u, static_cast<std::int16_t>(distance), tables);
    return floorDiv(wrapSigned16(polar.angle - pitchOffset), 8);
}

const FarClippedPiece* FarTrackFrame::clippedPieceAt(std::uint32_t offset) const {
    const auto found =
        std::find_if(clippedPieces.begin(), clippedPieces.end(),
                     [offset](const FarClippedPiece& piece) { return piece.offset == offset; });
    return found == clippedPieces.end() ? nullptr : &*found;
}

NearPolygonSlot farEdgeSlot(FarTrackFrame& frame, const NearVertex& p, const NearVertex& q,
                            std::uint16_t queueOffset, std::uint8_t slotNumber) {
    NearPolygonSlot slot;
    const NearViewPadding view = frame.view();
    // The budget is tested before the edge's area is added, so the last edge accepted may take the
    // total past the limit.
    if (!p.hidden() && !q.hidden() && frame.fillTotal < nearFillLimit(view)) {
        slot = buildEdgeSlot(nearEdgePointOf(p), nearEdgePointOf(q), view);
        frame.fillTotal = static_cast<std::uint16_t>(frame.fillTotal + slot.area);
    }
    // Set for empty slots too, so a slot can be identified whether or not it holds an edge.
    slot.queueOffset = queueOffset;
    slot.slotNumber = slotNumber;
    return slot;
}

namespace {

// The far frame as the near track leaves it: its queue, state and totals, the blocks grown for a
// widened view, the points and vertices sized for `count` far points.
FarTrackFrame farFrameAfterNear(const NearTrackGeometryState& nearState,
                                const NearTrackFrame& nearFrame, const NearViewPadding& view,
                                std::int32_t count, std::int32_t neededBlocks) {
    FarTrackFrame far;
    far.state = nearState;
    far.blocks = nearFrame.blocks;
    if (widened(view) && far.blocks.size() < static_cast<std::size_t>(neededBlocks)) {
        far.blocks.resize(static_cast<std::size_t>(neededBlocks));
    }
    far.segmentQueued = nearFrame.segmentQueued;
    far.opponentQueueOffset = nearFrame.opponentQueueOffset;
    far.fillTotal = nearFrame.fillTotal;
    far.opponentSegment = nearFrame.opponentSegment;
    far.opponentPoint = nearFrame.opponentPoint;
    far.opponentVertexOffset = nearFrame.opponentVertexOffset;
    far.opponentWord = nearFrame.opponentWord;
    far.padX = view.padX;
    far.padTop = view.padTop;
    far.padBottom = view.padBottom;
    far.nearQueueEnd = nearFrame.queueEnd;
    // One extra entry because index 0 stands for the near track's last point; far points start at
    // index 1.
    far.points.resize(static_cast<std::size_t>(count + 1));
    // Two vertices per point, and never fewer than 60 because buildFarTrack copies 60 of each back
    // into the state.
    const std::size_t vertexCount =
        std::max<std::size_t>(60, 2 * static_cast<std::size_t>(count + 1));
    far.lowerVertices.assign(nearState.lowerVertices.begin(), nearState.lowerVertices.end());
    far.upperVertices.assign(nearState.upperVertices.begin(), nearState.upperVertices.end());
    far.lowerVertices.resize(vertexCount);
    far.upperVertices.resize(vertexCount);
    return far;
}

// The plan offsets of a section's cell from the head's cell, turned into the head's quadrant.
struct SectionCellOrigin {
    std::uint16_t quadrant = 0;
    std::int16_t w0 = 0;
    std::int16_t a0 = 0;
};

// The lower vertex of side s (0 the first, 1 the second) of a section at vertices[vertex], and the
// raised one above it where that side shows; previousAngle is the side's horizontal angle at the
// section before, and becomes this one's.
void placeSectionSide(const FarBuilder& builder, const TrackCrossSection& section, int s,
                      const SectionCellOrigin& origin, bool equalCounts, std::size_t vertex,
                      std::int16_t& previousAngle) {
    FarTrackFrame& far = builder.far;
    const ObserverTransform& transform = far.state.head.transform;
    const std::int16_t x = s == 0 ? section.x0 : section.x1;
    const std::int16_t z = s == 0 ? section.z0 : section.z1;
    const std::int16_t height = s == 0 ? section.y0 : section.y1;
    const auto [first, second] = turnIntoQuadrant(origin.quadrant, x, z);
    // Halved to the far track's plan resolution, which turns a cell of 2048 units into the 1024
    // per cell used for the origin.
    const std::int16_t W = wrapSigned16(origin.w0 + floorDiv(first, 2));
    const std::int16_t A = wrapSigned16(origin.a0 + floorDiv(second, 2));

    NearVertex& lower = far.lowerVertices[vertex];
    lower.height = height;
    const PolarResult plan = farPolar(W, A, builder.tables);
    lower.horizontal = farHorizontalAngle(plan.angle, builder.yawWord());
    lower.depthRatio = depthClipRatio(W, A, builder.yawWord(), 8.0);
    lower.view = rotateRenderOffset(W, A, builder.yawWord(), 8.0);
    lower.view.y = wrapSigned16(builder.eyeWord() - height) / 64.0;
    lower.vertical = builder.verticalOf(height, plan.distance);

    NearVertex& upper = far.upperVertices[vertex];
    // The array starts out with the near track's vertices, so the entry is reset first and filled
    // in only where the side shows.
    upper = NearVertex{};
    const auto angle = static_cast<std::int16_t>(lower.horizontal);
    if (farSideVisible(s == 1, angle, previousAngle, equalCounts, section.sectionFlags)) {
        upper.height = kRaisedVertexHeight;
        upper.horizontal = lower.horizontal;
        upper.depthRatio = lower.depthRatio;
        upper.view = lower.view;
        upper.view.y = wrapSigned16(builder.eyeWord() - kRaisedVertexHeight) / 64.0;
        upper.vertical = builder.verticalOf(kRaisedVertexHeight, plan.distance);
        nearScreenPoint(upper, transform);
    }
    // Carried on even when the side is not raised, since the next section's visibility test
    // compares with this one.
    previousAngle = angle;
    // Converted last: the angle used above and the raised vertex's copy both need the horizontal
    // value from before the conversion.
    nearScreenPoint(lower, transform);
}

// Queue expansion: one block per far point below g, joined back to the point before it, the
// opponent's offset at the first block of its segment, and in a widened view the pieces that
// reach nearer than depth 1 cut there.
void expandFarQueue(FarTrackFrame& far, const PolarTables& tables, const NearViewPadding& view,
                    std::int32_t g) {
    const bool wide = widened(view);
    const std::uint32_t capacity = queueCapacity(view, far.blocks.size());
    std::uint32_t o = far.nearQueueEnd;
    bool opponentPlaced = false;
    // j is a vertex offset, four per point: j = 8 gives p = 4 and joins entries 4 and 5 to 2 and
    // 3. The first pass, j = 4, reaches back to entries 0 and 1, the near track's last point.
    for (std::int32_t j = 4; j < g && o < capacity; j += 4) {
        const auto& L = far.lowerVertices;
        const auto& U = far.upperVertices;
        const std::size_t p = static_cast<std::size_t>(j / 2);
        const auto offset = static_cast<std::uint16_t>(o);
        NearQueueBlock& block = far.blocks[o / 32];
        // Slots are built in this order against the shared fill budget, so reordering them changes
        // which edges are left empty when it runs out.
        block.slots[0] = farEdgeSlot(far, L[p], L[p - 2], offset, 0);
        block.slots[1] = farEdgeSlot(far, L[p + 1], L[p - 1], offset, 1);
        block.slots[2] = farEdgeSlot(far, U[p], U[p - 2], offset, 2);
        block.slots[3] = farEdgeSlot(far, U[p + 1], U[p - 1], offset, 3);
        block.slots[4] = farEdgeSlot(far, L[p], U[p], offset, 4);
        block.slots[5] = farEdgeSlot(far, U[p + 1], L[p + 1], offset, 5);
        block.slots[6] = farEdgeSlot(far, L[p + 1], L[p], offset, 6);
        const FarTrackPoint& point = far.points[static_cast<std::size_t>(j / 4)];
        block.segment = point.segment;
        block.pointFlags = point.sectionFlags;
        if (!opponentPlaced && point.segment == far.opponentSegment) {
            opponentPlaced = true;
            // The opponent goes with this block or the one before it: at offset 640 that means 640
            // or 608. If no far point has its segment, the near track's offset stays.
            const bool here = far.opponentWord < -256 || (point.sectionFlags & 0x20) != 0;
            far.opponentQueueOffset = static_cast<std::uint16_t>((here ? o : o - 32) & 0xFFE0);
        }
        // Comes after the block is complete, as the clipped piece is stored beside the block and
        // does not replace it.
        if (wide && o >= 32 && farPieceReachesDepthLimit(far, p)) {
            far.clippedPieces.push_back(clipFarPiece(far, tables, o, p));
        }
        o += 32;
    }
    far.farQueueEnd = static_cast<std::uint16_t>(o);
}

}  // namespace

FarTrackFrame buildFarTrack(const TrackMeshSource& source, const PolarTables& tables,
                            const NearTrackGeometryState& nearState,
                            const NearTrackFrame& nearFrame) {
    if (source.sections.empty() || source.segmentCount == 0) {
        throw std::invalid_argument("Far track needs generated cache sections");
    }
    const NearViewPadding view{nearFrame.padX, nearFrame.padTop, nearFrame.padBottom};
    const bool wide = widened(view);
    const auto sectionCount = static_cast<std::int32_t>(source.sections.size());
    const std::int32_t count = wide ? sectionCount : 29;
    // Blocks used by the near track, one per far point and two spare: a near queue ending at 640
    // with 29 points needs 20 + 29 + 2 = 51.
    const std::int32_t neededBlocks = (nearFrame.queueEnd >> 5) + count + 2;
    if (neededBlocks > kQueueBlockLimit) {
        throw std::out_of_range("Expanded track queue exceeds its word-offset domain");
    }

    FarTrackFrame far = farFrameAfterNear(nearState, nearFrame, view, count, neededBlocks);

    // A reference into the new frame, so updating examinedSegment in the loop changes the result
    // and not the near state passed in.
    TrackProgressState& head = far.state.head.block;
    const FarBuilder builder{tables, far};

    // The stream is ordered by segment: start at the first section past the near track.
    const auto start =
        std::lower_bound(source.sections.begin(), source.sections.end(), head.examinedSegment,
                         [](const TrackCrossSection& section, std::uint8_t segment) {
                             return section.segment < segment;
                         });
    // With no section at or after the examined segment, the walk goes round to the first section.
    std::int32_t index = start == source.sections.end()
                             ? 0
                             : static_cast<std::int32_t>(start - source.sections.begin());

    std::array<std::int16_t, 2> previousAngle = nearState.sideAngles;
    const bool equalCounts = head.edgeFlags != 0;
    const std::uint16_t quadrant = head.quadrantWord;
    // The fine part is the high byte and the offset the low one: 3 and 0x40 make 0x340, or 832.
    const std::int16_t v = static_cast<std::int16_t>(head.fineX << 8 | (head.offsetX & 0xFF));
    const std::int16_t vz = static_cast<std::int16_t>(head.fineZ << 8 | (head.offsetZ & 0xFF));
    std::int32_t g = 4;  // offsets 0 and 2 keep the near track's last point
    for (;;) {
        const TrackCrossSection& section = source.sections[static_cast<std::size_t>(index)];
        index = (index + 1) % sectionCount;
        head.examinedSegment = section.segment;
        far.points[static_cast<std::size_t>(g / 4)] =
            FarTrackPoint{section.sectionFlags, section.segment};

        // The cell byte packs X in the low nibble and Z in the high one: 0x5A is X 10, Z 5.
        const std::uint8_t cell = source.segmentCells.at(section.segment);
        const auto dx = static_cast<std::int8_t>((cell & 0x0F) - head.xCell);
        const auto dz = static_cast<std::int8_t>((cell >> 4) - head.zCell);
        const auto [t, u] = turnCellDelta(quadrant, dx, dz);
        const std::int16_t w0 = wrapSigned16(floorDiv(v, 2) + 1024 * t);
        const std::int16_t a0 = wrapSigned16(floorDiv(vz, 2) + 1024 * u);

        const SectionCellOrigin origin{quadrant, w0, a0};
        for (int s = 0; s < 2; ++s) {
            placeSectionSide(builder, section, s, origin, equalCounts,
                             static_cast<std::size_t>(g / 2 + s), previousAngle[s]);
        }

        const std::uint8_t limit = source.farLimits.at(section.segment);
        const std::size_t at = static_cast<std::size_t>(g / 2);
        g += 4;
        // g has already moved past the section just placed, so that section is kept. The plain
        // view compares signed bytes, so a limit of 0x80 or more stops after the first section. A
        // widened view takes limits above 119 as none and compares g in full, as it can outgrow a
        // byte.
        const bool limitPassed =
            wide ? (limit <= 119 && g >= limit)
                 : static_cast<std::int8_t>(g) >= static_cast<std::int8_t>(limit);
        if (limitPassed) {
            break;
        }
        const NearVertex& upperA = far.upperVertices[at];
        const NearVertex& upperB = far.upperVertices[at + 1];
        // A hidden raised vertex has no column to test, so the other one decides; with both
        // hidden, the lower vertices alone decide.
        const bool upperOutside = upperA.hidden()
                                      ? (upperB.hidden() || outsideColumns(upperB, view.padX))
                                      : outsideColumns(upperA, view.padX);
        if (outsideColumns(far.lowerVertices[at], view.padX) &&
            outsideColumns(far.lowerVertices[at + 1], view.padX) && upperOutside) {
            break;
        }
        // Stops once count points are placed, before the next would run past the vectors: 29
        // points end at offset 120.
        if (g >= 4 * count + 4) {
            break;
        }
    }
    std::copy_n(far.lowerVertices.begin(), 60, far.state.lowerVertices.begin());
    std::copy_n(far.upperVertices.begin(), 60, far.state.upperVertices.begin());
    far.farVertexEnd = static_cast<std::uint16_t>(g);

    expandFarQueue(far, tables, view, g);
    return far;
}

}  // namespace tvn

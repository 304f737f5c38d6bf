#include "render/far/far_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "far_track_scene.h"
#include "fixtures/thrown_message.h"
#include "hand_polar_tables.h"
#include "near_track_frame_scene.h"
#include "render/far/far_track_horizon.h"
#include "render/far/far_track_painter.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;
using render_test::FarScene;
using render_test::farScene;
using render_test::kOriginal;
using render_test::kUltrawide;
using render_test::straightRoad;

TEST(FarTrack, FirstFarPointWorkedByHand) {
    const render_test::LinearPolarTables tables;
    FarScene scene = farScene(kOriginal);
    scene.frame.opponentSegment = 4;
    const FarTrackFrame far =
        buildFarTrack(straightRoad(25), tables.view(), scene.state, scene.frame);
    // Side A: W = -512 + 448 = -64, A = 3 x 1,024 = 3,072. Ratio index (64 << 16) / 3,072 >> 5
    // = 42, angle -168, horizontal -21; vertical: (1,024 / 8, 3,072) gives index 85, 340 / 8 =
    // 42. On the screen (-21 >> 2) + 128 = 122 and (41 >> 2) + 64 = 74 (a full-scale cosine
    // takes 1 off positive values). Side B mirrors it: +21 -> 20 -> 133.
    EXPECT_EQ(far.lowerVertices[2].horizontal, 122);
    EXPECT_EQ(far.lowerVertices[2].vertical, 74);
    EXPECT_EQ(far.lowerVertices[3].horizontal, 133);
    EXPECT_EQ(far.lowerVertices[3].vertical, 74);
    // Both angles moved away from the previous ones (0): both wall tops are raised, at
    // (512 / 8, 3,072) -> 168 / 8 = 21 -> row 69.
    EXPECT_EQ(far.upperVertices[2].height, kRaisedVertexHeight);
    EXPECT_EQ(far.upperVertices[2].horizontal, 122);
    EXPECT_EQ(far.upperVertices[2].vertical, 69);
    EXPECT_EQ(far.upperVertices[3].horizontal, 133);
    // Next point (A = 3,328, index 39, horizontal floor(-156 / 8) = -20): side A's angle grew,
    // side B's fell, so on the straight neither raises its wall.
    EXPECT_TRUE(far.upperVertices[4].hidden());
    EXPECT_TRUE(far.upperVertices[5].hidden());
    // The near track's last point stays at offsets 0 and 2.
    EXPECT_EQ(far.lowerVertices[0].horizontal, 110);
    EXPECT_EQ(far.points[1], (FarTrackPoint{0x01, 3}));
    EXPECT_EQ(far.points[5], (FarTrackPoint{0x01, 4}));
    // The original view: 29 points, blocks 10..38.
    EXPECT_EQ(far.farVertexEnd, 120);
    EXPECT_EQ(far.nearQueueEnd, 320);
    EXPECT_EQ(far.farQueueEnd, 320 + 29 * 32);
    EXPECT_EQ(far.blocks.size(), 48u);
    EXPECT_EQ(far.state.lowerVertices[2], far.lowerVertices[2]);
    // Segment 4 starts at block 14 (offset 448); its flags have bit 5 clear, so the car goes
    // one block nearer.
    EXPECT_EQ(far.opponentQueueOffset, 416);
    // An opponent word below -256 puts it at the block itself.
    scene.frame.opponentWord = -300;
    EXPECT_EQ(buildFarTrack(straightRoad(25), tables.view(), scene.state, scene.frame)
                  .opponentQueueOffset,
              448);
}

TEST(FarTrack, FirstBlockJoinsTheNearTracksLastPoint) {
    const render_test::LinearPolarTables tables;
    const FarScene scene = farScene(kOriginal);
    const FarTrackFrame far =
        buildFarTrack(straightRoad(25), tables.view(), scene.state, scene.frame);
    const NearQueueBlock& block = far.blocks[10];
    EXPECT_EQ(block.segment, 3);
    EXPECT_EQ(block.pointFlags, 0x01);
    // Lower side A from (122, 74) back to (110, 100): 26 rows, area 62.
    EXPECT_EQ(block.slots[0].visible, 1);
    EXPECT_EQ(block.slots[0].area, 62);
    EXPECT_EQ(block.slots[0].queueOffset, 320);
    // The near point's wall tops are hidden: the upper edges are empty but still addressed.
    EXPECT_EQ(block.slots[2].visible, 0);
    EXPECT_EQ(block.slots[2].flags, 0x80);
    EXPECT_EQ(block.slots[2].queueOffset, 320);
    EXPECT_EQ(block.slots[2].slotNumber, 2);
    EXPECT_EQ(block.slots[4].area, 20);  // (122, 74) up to (122, 69)
    EXPECT_EQ(block.slots[6].area, 10);  // the cross edge stays on one row
    EXPECT_GT(far.fillTotal, 400);
}

// The straight road of `straightRoad` laid out for an observer heading into another quadrant:
// turned into that quadrant's frame it is the same road, so every far vertex must come out the
// same. Segment s sits s cells ahead; in-cell positions are turned back from the quadrant frame.
TrackMeshSource straightRoadFacing(std::uint16_t quadrant, std::uint8_t segments,
                                   TrackProgressState& head) {
    TrackMeshSource source = straightRoad(segments);
    head.quadrantWord = quadrant;
    head.xCell = quadrant == 0xC000 ? 15 : 0;
    head.zCell = quadrant == 0x8000 ? 15 : 0;
    for (std::uint8_t s = 0; s < segments; ++s) {
        const int ahead = s;
        int column = 0;
        int row = ahead;
        if (quadrant == 0x4000) {
            column = ahead;
            row = 0;
        } else if (quadrant == 0x8000) {
            row = 15 - ahead;
        } else if (quadrant == 0xC000) {
            column = 15 - ahead;
            row = 0;
        }
        source.segmentCells[s] = static_cast<std::uint8_t>(row << 4 | column);
    }
    for (TrackCrossSection& section : source.sections) {
        const auto unturn = [&](std::int16_t& x, std::int16_t& z) {
            const std::int16_t qx = x;  // the quadrant-frame position wanted
            const std::int16_t qz = z;
            if (quadrant == 0x4000) {  // (2048 - z, x)
                x = qz;
                z = static_cast<std::int16_t>(2048 - qx);
            } else if (quadrant == 0x8000) {  // (2048 - x, 2048 - z)
                x = static_cast<std::int16_t>(2048 - qx);
                z = static_cast<std::int16_t>(2048 - qz);
            } else if (quadrant == 0xC000) {  // (z, 2048 - x)
                x = static_cast<std::int16_t>(2048 - qz);
                z = qx;
            }
        };
        unturn(section.x0, section.z0);
        unturn(section.x1, section.z1);
    }
    return source;
}

TEST(FarTrack, EveryQuadrantSeesTheSameRoad) {
    const render_test::LinearPolarTables tables;
    FarScene reference = farScene(kOriginal);
    const FarTrackFrame ahead = buildFarTrack(straightRoadFacing(0, 12, reference.state.head.block),
                                              tables.view(), reference.state, reference.frame);
    for (const std::uint16_t quadrant : {0x4000, 0x8000, 0xC000}) {
        FarScene scene = farScene(kOriginal);
        const TrackMeshSource source = straightRoadFacing(quadrant, 12, scene.state.head.block);
        const FarTrackFrame far = buildFarTrack(source, tables.view(), scene.state, scene.frame);
        EXPECT_EQ(far.farVertexEnd, ahead.farVertexEnd) << quadrant;
        EXPECT_EQ(far.lowerVertices, ahead.lowerVertices) << quadrant;
        EXPECT_EQ(far.upperVertices, ahead.upperVertices) << quadrant;
    }
}

TEST(FarTrack, StopsWhereTheOriginalStops) {
    const render_test::LinearPolarTables tables;
    // A near queue already at capacity: no far block, but the vertices are built.
    const FarScene full = farScene(kOriginal, 1504);
    const FarTrackFrame noBlocks =
        buildFarTrack(straightRoad(25), tables.view(), full.state, full.frame);
    EXPECT_EQ(noBlocks.farQueueEnd, 1504);
    EXPECT_EQ(noBlocks.farVertexEnd, 120);
    EXPECT_EQ(noBlocks.fillTotal, 400);

    // A far limit of 0x80 is below every offset as a signed byte in the original view, so only
    // the first point is made; a widened view ignores limits above 119.
    const FarScene original = farScene(kOriginal);
    EXPECT_EQ(
        buildFarTrack(straightRoad(25, 4, 0x80), tables.view(), original.state, original.frame)
            .farVertexEnd,
        8);
    const FarScene wide = farScene(kUltrawide);
    const FarTrackFrame unlimited =
        buildFarTrack(straightRoad(16, 4, 0x80), tables.view(), wide.state, wide.frame);
    EXPECT_GT(unlimited.farVertexEnd, 120);
    // A limit of 40 stops both views once the offset reaches it.
    for (const FarScene& scene : {original, wide}) {
        EXPECT_EQ(buildFarTrack(straightRoad(25, 4, 40), tables.view(), scene.state, scene.frame)
                      .farVertexEnd,
                  40);
    }
}

TEST(FarTrack, StartsAfterTheNearTrackAndWrapsRoundTheStream) {
    const render_test::LinearPolarTables tables;
    FarScene scene = farScene(kOriginal);
    // Starting in the last segment: its four sections, then the stream's first.
    scene.state.head.block.examinedSegment = 24;
    const FarTrackFrame last =
        buildFarTrack(straightRoad(25), tables.view(), scene.state, scene.frame);
    EXPECT_EQ(last.points[4].segment, 24);
    EXPECT_EQ(last.points[5], (FarTrackPoint{0x01, 0}));
    // A near segment past every section starts at the stream's first section.
    scene.state.head.block.examinedSegment = 30;
    const FarTrackFrame past =
        buildFarTrack(straightRoad(25), tables.view(), scene.state, scene.frame);
    EXPECT_EQ(past.points[1], (FarTrackPoint{0x01, 0}));
}

TEST(FarTrack, RefusesMissingSectionsAndQueuesPastTheWordOffsetDomain) {
    const render_test::LinearPolarTables tables;
    const FarScene scene = farScene(kUltrawide);
    TrackMeshSource empty = straightRoad(2);
    empty.sections.clear();
    EXPECT_EQ(
        invalidArgumentOf([&] { buildFarTrack(empty, tables.view(), scene.state, scene.frame); }),
        "Far track needs generated cache sections");
    TrackMeshSource noSegments = straightRoad(2);
    noSegments.segmentCount = 0;
    EXPECT_EQ(invalidArgumentOf(
                  [&] { buildFarTrack(noSegments, tables.view(), scene.state, scene.frame); }),
              "Far track needs generated cache sections");
    // 2,000 sections after a widened near queue of 90 blocks: 91 + 2,000 + 2 blocks is past
    // 2,047. After 9 near blocks the same stream still fits.
    const TrackMeshSource tooLong = straightRoad(100, 20);
    const FarScene fullNear = farScene(kUltrawide, 2912);
    EXPECT_EQ(thrownMessage<std::out_of_range>(
                  [&] { buildFarTrack(tooLong, tables.view(), fullNear.state, fullNear.frame); }),
              "Expanded track queue exceeds its word-offset domain");
    EXPECT_NO_THROW(buildFarTrack(tooLong, tables.view(), scene.state, scene.frame));
    // The original view takes 29 points whatever the stream's length.
    const FarScene original = farScene(kOriginal);
    EXPECT_NO_THROW(buildFarTrack(tooLong, tables.view(), original.state, original.frame));
}

TEST(FarTrack, RefusesASectionWhoseSegmentIsOutsideTheSegmentTables) {
    // The per-segment cells and far limits hold 100 entries; the stream's first section past
    // the near track names a segment beyond them.
    const render_test::LinearPolarTables tables;
    for (const std::uint8_t segment : {std::uint8_t{100}, std::uint8_t{255}}) {
        TrackMeshSource source = straightRoad(2);
        source.sections.push_back({segment, 0x00, 896, 0, 0, 1152, 0, 0});
        FarScene scene = farScene(kOriginal);
        scene.state.head.block.examinedSegment = segment;
        EXPECT_THROW(buildFarTrack(source, tables.view(), scene.state, scene.frame),
                     std::out_of_range)
            << int{segment};
    }
}

TEST(FarTrack, PolarRefusesTheOneValueWithoutAMagnitude) {
    const render_test::LinearPolarTables tables;
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { farPolar(-32768, 5, tables.view()); }),
              "Far track outside original angular magnitude domain");
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { farPolar(5, -32768, tables.view()); }),
              "Far track outside original angular magnitude domain");
    EXPECT_NO_THROW(farPolar(32767, -32767, tables.view()));
}

// The widened views queue up to 2,047 blocks: offsets past 32,767 must neither wrap nor turn
// negative, and the widened fill budget (47,460 in the ultrawide view) must survive past 32,767.
TEST(FarTrack, WidenedQueueOffsetsAndFillTotalsStayWide) {
    const render_test::LinearPolarTables tables;
    FarScene scene = farScene(kUltrawide);
    scene.frame.opponentSegment = 98;
    // 100 segments of 11 sections, all ahead of the observer.
    TrackMeshSource source = straightRoad(100, 11, 0xFF);
    for (std::uint8_t s = 0; s < 100; ++s) {
        source.segmentCells[s] = static_cast<std::uint8_t>((1 + s % 14) << 4);
    }
    for (TrackCrossSection& section : source.sections) {
        section.sectionFlags = 0xC0;  // every wall top raised: seven edges per block
    }
    scene.state.head.block.examinedSegment = 0;
    const FarTrackFrame far = buildFarTrack(source, tables.view(), scene.state, scene.frame);
    EXPECT_EQ(far.blocks.size(), 10u + 1100 + 2);
    EXPECT_EQ(far.farVertexEnd, 4 * 1100 + 4);
    EXPECT_EQ(far.farQueueEnd, 320 + 1100 * 32);
    // Segment 98 begins at point 98 x 11 + 1, block 10 + 98 x 11.
    EXPECT_EQ(far.opponentQueueOffset, 320 + (98 * 11) * 32 - 32);
    EXPECT_GT(far.opponentQueueOffset, 32767);
    EXPECT_GE(far.fillTotal, nearFillLimit(kUltrawide));
    EXPECT_GT(far.fillTotal, 32767);

    std::vector<std::uint32_t> offsets;
    std::vector<NearTrackDrawCommand> commands;
    paintFarQueue(
        commands, far, NearPainterRecord{},
        [&](NearTrackPainterSlot slot, std::uint32_t offset, std::vector<NearTrackDrawCommand>&) {
            if (slot == NearTrackPainterSlot::third) {
                offsets.push_back(offset);
            }
        });
    ASSERT_EQ(offsets.size(), 1100u);
    EXPECT_EQ(offsets.front(), 320u + 1098 * 32);  // the span from the last block
    EXPECT_EQ(offsets.back(), 288u);
}

TEST(FarTrackPainter, PaintsSidesRoadAndCrossLinesInThePaintersOrder) {
    const render_test::LinearPolarTables tables;
    FarScene scene = farScene(kOriginal);
    TrackMeshSource source = straightRoad(25);
    // Raise every wall top of the first two far segments so that the side quads close.
    for (TrackCrossSection& section : source.sections) {
        if (section.segment < 5) {
            section.sectionFlags |= 0xC0;
        }
    }
    const FarTrackFrame far = buildFarTrack(source, tables.view(), scene.state, scene.frame);
    struct Order {
        std::uint8_t splitSides;
        std::int16_t edgeOffset;
        const char* expected;
    };
    const Order orders[] = {
        {0, 0, "A B s0 s1 R L s2 "},
        {1, -1, "s0 B R L s2 A s1 "},
        {1, 0, "s1 A R L s2 B s0 "},
    };
    for (const Order& order : orders) {
        NearPainterRecord record;
        record.splitSides = order.splitSides;
        record.edgeOffset = order.edgeOffset;
        std::vector<NearTrackDrawCommand> commands;
        // Every command and callback, tagged with the far offset of its span.
        std::vector<std::pair<std::uint32_t, std::string>> events;
        std::size_t seen = 0;
        const auto takeCommands = [&] {
            for (; seen < commands.size(); ++seen) {
                const NearTrackDrawCommand& c = commands[seen];
                events.emplace_back(c.fromOffset, c.lineOnly != 0 ? "L"
                                                  : c.kind == 0   ? "A"
                                                  : c.kind == 1   ? "B"
                                                                  : "R");
            }
        };
        paintFarQueue(commands, far, record,
                      [&](NearTrackPainterSlot slot, std::uint32_t offset,
                          std::vector<NearTrackDrawCommand>&) {
                          takeCommands();
                          events.emplace_back(offset + 32,
                                              "s" + std::to_string(static_cast<int>(slot)));
                      });
        takeCommands();
        // The span from block 14 (segment 4's first point, with its cross line) to block 13.
        std::string span;
        for (const auto& [from, what] : events) {
            if (from == 14 * 32) {
                span += what + " ";
            }
        }
        EXPECT_EQ(span, order.expected) << int{order.splitSides} << " " << order.edgeOffset;
    }
    // The side colour follows the segment: 15 on even segments, the alternate on odd ones.
    NearPainterRecord record;
    record.sidePalette = 7;
    record.sidePaletteAlternate = 9;
    std::vector<NearTrackDrawCommand> commands;
    paintFarQueue(commands, far, record, nullptr);
    for (const NearTrackDrawCommand& command : commands) {
        if (command.lineOnly != 0) {
            EXPECT_EQ(command.colour, 15);
            continue;
        }
        const std::uint8_t segment = command.segments.at(0);
        if (command.kind < 2) {
            EXPECT_EQ(command.colour, (segment & 1) != 0 ? 9 : 15) << int{segment};
        } else {
            EXPECT_EQ(command.colour, 1 + (segment & 1)) << int{segment};
        }
    }
}

// --- horizon and mountains ---

ObserverTransform level() {
    ObserverTransform transform;
    transform.rollCosine = 0x7FFF;
    return transform;
}

TEST(FarTrackHorizon, HorizonPointsAndTheirCost) {
    // Level, pitch 0, flag clear: the line lies at b = -8, row 62.
    EXPECT_EQ(horizonPoint(level(), 0, -1280).x, -192);
    EXPECT_EQ(horizonPoint(level(), 0, -1280).y, 62);
    EXPECT_EQ(horizonPoint(level(), 0, 1280).x, 447);
    EXPECT_EQ(horizonPoint(level(), 0x80, 1280).y, 64);
    ObserverTransform pitched = level();
    pitched.pitchOffset = -80;  // b = 10 - 8
    EXPECT_EQ(horizonPoint(pitched, 0, 0).y, 64);

    NearTrackGeometryState state;
    const MountainSet none{};
    // A flat line clipped to the view's columns costs one row: 10.
    EXPECT_EQ(chargeHorizonAndMountains(100, none, 0x1C00, level(), 0, &state), 110);
    EXPECT_EQ(state.lowerVertices[2].horizontal, -192);
    EXPECT_EQ(state.lowerVertices[3].horizontal, 447);
    EXPECT_EQ(state.lowerVertices[3].vertical, 62);

    // Rolled: (-193, 102) to (447, 22). Clipped to column 0 the left end rises 24 rows to 78;
    // the right end, clipped to column 256 towards it, drops 23 rows to 45: 2 x 33 + 10.
    ObserverTransform rolled = level();
    rolled.rollSine = 0x1000;
    EXPECT_EQ(horizonPoint(rolled, 0, -1280).x, -193);
    EXPECT_EQ(horizonPoint(rolled, 0, -1280).y, 102);
    EXPECT_EQ(horizonPoint(rolled, 0, 1280).y, 22);
    EXPECT_EQ(chargeHorizonAndMountains(0, none, 0x1C00, rolled, 0, nullptr), 76);

    // Wholly above the view: the edge's own area.
    ObserverTransform up = level();
    up.pitchOffset = 2000;  // b = -250 - 8
    EXPECT_EQ(chargeHorizonAndMountains(0, none, 0x1C00, up, 0, nullptr), 10);
}

TEST(FarTrackHorizon, MountainOutlinesAreChargedUntilTheBudgetIsSpent) {
    MountainSet set;
    set.shapes[3].vertices = {{0, 96}, {0, 16}};
    set.shapes[3].lines = {{0, 1}};
    set.placements = {{28, 3}};  // on the heading of yaw 0x1C00
    NearTrackGeometryState state;
    // The line from (128, 40) to (128, 60): 2 x 20 + 10.
    EXPECT_EQ(chargeHorizonAndMountains(100, set, 0x1C00, level(), 0, &state), 100 + 10 + 50);
    EXPECT_EQ(state.lowerVertices[0].horizontal, 128);
    EXPECT_EQ(state.lowerVertices[0].vertical, 40);
    EXPECT_EQ(state.lowerVertices[1].vertical, 60);
    // At the limit the horizon is still charged, the outline no more.
    EXPECT_EQ(chargeHorizonAndMountains(9000, set, 0x1C00, level(), 0, &state), 9010);
    // A line naming a point the placement does not have.
    set.shapes[3].lines = {{0, 2}};
    EXPECT_THROW(chargeHorizonAndMountains(0, set, 0x1C00, level(), 0, &state), std::out_of_range);
}

TEST(FarTrackHorizon, AnOutlineOfMoreThan120PointsIsRefusedWithOrWithoutAState) {
    MountainSet set;
    set.shapes[3].lines = {{0, 1}};
    set.placements = {{28, 3}};
    for (const std::size_t points : {std::size_t{120}, std::size_t{121}}) {
        set.shapes[3].vertices.assign(points, MountainVertex{0, 96});
        NearTrackGeometryState state;
        const NearTrackGeometryState before = state;
        const auto withState = [&] {
            chargeHorizonAndMountains(0, set, 0x1C00, level(), 0, &state);
        };
        const auto withoutState = [&] {
            chargeHorizonAndMountains(0, set, 0x1C00, level(), 0, nullptr);
        };
        if (points == 120) {
            EXPECT_NO_THROW(withState());
            EXPECT_EQ(state.upperVertices[59].vertical, 40) << "the last point fills the last slot";
            EXPECT_NO_THROW(withoutState());
        } else {
            EXPECT_EQ(thrownMessage<std::out_of_range>(withState),
                      "Mountain outline exceeds the vertex slots");
            EXPECT_EQ(state, before) << "nothing written before the refusal";
            EXPECT_EQ(thrownMessage<std::out_of_range>(withoutState),
                      "Mountain outline exceeds the vertex slots");
        }
    }
}

// --- goldens ---

std::string dumpFarFrame(const FarTrackFrame& far) {
    std::ostringstream out;
    out << "far points " << far.farVertexEnd / 4 - 1 << " blocks " << far.nearQueueEnd << ">"
        << far.farQueueEnd << " fill " << far.fillTotal << " opponent " << far.opponentQueueOffset
        << "\n";
    for (std::size_t j = 4; j < far.farVertexEnd; j += 4) {
        out << "point " << j / 4 << " seg " << int{far.points[j / 4].segment};
        for (std::size_t s = 0; s < 2; ++s) {
            const NearVertex& lower = far.lowerVertices[j / 2 + s];
            const NearVertex& upper = far.upperVertices[j / 2 + s];
            out << " " << lower.horizontal << "," << lower.vertical;
            if (!upper.hidden()) {
                out << "^" << upper.horizontal << "," << upper.vertical;
            }
        }
        out << "\n";
    }
    return out.str();
}

// The scene: 16 segments running away along +z (segment s in row s), four sections each,
// straight for segments 0..5, then bending right ever more sharply: the road's centre moves
// 20 n (n + 1) units right at the n-th section of the bend, the segments' cells following it.
// Segment 9 forces side A's wall tops (flag bit 7); the opponent is in segment 5.
// Look for: point 1 raising both walls (the angles move away from the near track's), side B's
// wall tops raised along the bend (its angle grows) and side A's only in segment 9; a cross line
// at every segment's first section; the original view stopping at 29 points; the widened views
// running on until the bend carries the road out past their side columns (the extended view
// first; the ultrawide view reaches the stream's end and wraps to segment 0, behind the
// observer, whose point lands far off the view and ends it), so they have more points and blocks
// than the original view.
TrackMeshSource bendingRoad() {
    TrackMeshSource source;
    source.segmentCount = 16;
    for (std::uint8_t s = 0; s < 16; ++s) {
        source.farLimits[s] = 0x78;
        std::int32_t column = -1;
        for (std::int32_t k = 0; k < 4; ++k) {
            const std::int32_t n = s >= 6 ? (s - 6) * 4 + k + 1 : 0;
            const std::int32_t centre = 1024 + 20 * n * (n + 1);
            if (column < 0) {
                column = centre / 2048;
                source.segmentCells[s] = static_cast<std::uint8_t>(s << 4 | column);
            }
            const std::int32_t x = centre - 2048 * column;
            const auto z = static_cast<std::int16_t>(512 * k);
            std::uint8_t flags = k == 0 ? 0x01 : 0x00;
            if (s == 9) {
                flags |= 0x80;
            }
            source.sections.push_back({s, flags, static_cast<std::int16_t>(x - 128), z, 0,
                                       static_cast<std::int16_t>(x + 128), z, 0});
        }
    }
    return source;
}

TEST(FarTrackGolden, BendAheadInEachView) {
    const render_test::LinearPolarTables tables;
    const TrackMeshSource source = bendingRoad();
    for (const render_test::NamedView& view : render_test::kViews) {
        FarScene scene = farScene(view.padding);
        scene.frame.opponentSegment = 5;
        const FarTrackFrame far = buildFarTrack(source, tables.view(), scene.state, scene.frame);
        NearPainterRecord record;
        record.sidePalette = 7;
        record.sidePaletteAlternate = 9;
        std::vector<NearTrackDrawCommand> commands;
        paintFarQueue(commands, far, record, nullptr);
        EXPECT_EQ(render_test::compareWithGolden(
                      std::string("far_bend_") + view.name,
                      dumpFarFrame(far) + render_test::dumpNearCommands(commands)),
                  "")
            << view.name;
    }
}

}  // namespace
}  // namespace tvn

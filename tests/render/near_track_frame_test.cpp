/*
 * Tests the near-track frame from the whole down to its single steps. The golden tests place an
 * observer on the synthetic lap, build the frame, paint its queue and compare the commands as text
 * for several scenes in each view. The tests after them check the queue's segments, sizes,
 * opponent mark and refusals, then segment vertices, boundary rays, the view test and the reading
 * of the geometry state from memory. Building changes the scene's state, so independent cases
 * start from a scene of their own.
 */
#include "render/near/near_track_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "fixtures/thrown_message.h"
#include "render/hand_track.h"
#include "render/near/near_painter.h"
#include "render/near/near_queue.h"
#include "render/near_track_frame_scene.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;
using render_test::kViews;
using render_test::NearScene;
using render_test::nearSceneAt;

// The cell number starts at bit 23 and the place inside it at bit 12, so a cell is 2,048 inner
// units wide and 1,024 is its middle: world(2, 1024) is 0x01400000.
constexpr std::uint32_t world(std::uint32_t cell, std::uint32_t inCell) {
    return (cell << 23) + (inCell << 12);
}

// On segment 1 of the lap, in the middle of the road, looking along it.
NearScene straightScene(const NearViewPadding& view = {}) {
    return nearSceneAt(world(2, 1024), world(4, 512), 0, 0, view);
}

// The state is updated in place, which is how tests can look at what the last segment left in
// scene.state after the call.
NearTrackFrame build(NearScene& scene) {
    return buildNearTrackFrame(scene.track, scene.linkFlags, scene.inputs, scene.state);
}

// The scenes of the text goldens. Each golden holds the frame's summary line and the painter's
// commands, far to near, with every edge's clipped ends.
struct GoldenScene {
    // Becomes part of the golden's file name and of the test name, where GoogleTest accepts only
    // letters, digits and underscores.
    const char* name;
    // Written as the first line of the golden, so rewording it changes the expected file too.
    const char* shows;
    std::uint32_t x, z;
    std::uint16_t heading;
    // The fill counter handed to the painter, counted back from the view's limit (0: the
    // near frame's own total, as when nothing else was painted).
    std::uint16_t budgetLeft;
};

// The border row's heading 0xF400 is -0x0C00 as a 16-bit angle. The budget row repeats the
// straight row's position and heading, so the two goldens differ only through the fill counter and
// their texts.
const GoldenScene kGoldenScenes[] = {
    {"straight", "segments 1..3 straight ahead: the road narrows to the horizon, no walls",
     world(2, 1024), world(4, 512), 0, 0},
    {"curve", "segment 3 then the turn of segment 4: the road bends, the outer wall shows",
     world(2, 1024), world(6, 1024), 0, 0},
    {"border",
     "turned 0x0C00 to the left near the right edge: the road leaves the view at the "
     "left border and the nearest polygons close along it",
     world(2, 1400), world(4, 512), 0xF400, 0},
    {"budget",
     "the straight with only 40 units of the fill budget left for the painter: the "
     "border walk of the nearest road polygon is refused, so it is not painted",
     world(2, 1024), world(4, 512), 0, 40},
};

class NearFrameGolden
    : public testing::TestWithParam<std::tuple<GoldenScene, render_test::NamedView>> {};

TEST_P(NearFrameGolden, MatchesTheReviewedText) {
    const auto& [scene, view] = GetParam();
    NearScene built = nearSceneAt(scene.x, scene.z, scene.heading, 0, view.padding);
    const NearTrackFrame frame = build(built);
    std::uint16_t counter = frame.fillTotal;
    if (scene.budgetLeft != 0) {
        // The limit is asked of the built frame, so the counter can only be set after build.
        // Starting at the limit minus 40 leaves the painter 40 units.
        counter = static_cast<std::uint16_t>(nearFillLimitOf(frame) - scene.budgetLeft);
    }
    std::vector<NearTrackDrawCommand> commands;
    paintNearQueue(commands, frame, built.inputs.painter, {}, counter);
    std::ostringstream text;
    text << "# " << scene.shows << "\n";
    // The frame's own counts go into the text as well, so a change in the queue shows even when
    // the painted commands stay the same.
    text << "# view " << view.name << ": queueEnd " << frame.queueEnd << " fillTotal "
         << frame.fillTotal << " entries " << frame.entryCount << " next " << int{frame.nextSegment}
         << " counter " << counter << "\n";
    text << render_test::dumpNearCommands(commands);
    // An empty string means a match; otherwise the returned description appears in the failure
    // message.
    EXPECT_EQ(render_test::compareWithGolden(std::string("near_") + scene.name + "_" + view.name,
                                             text.str()),
              "");
}

INSTANTIATE_TEST_SUITE_P(ScenesAndViews, NearFrameGolden,
                         testing::Combine(testing::ValuesIn(kGoldenScenes),
                                          testing::ValuesIn(kViews)),
                         [](const auto& info) {
                             // Yields names such as straight_original. Every pair of scene and
                             // view gives a different one, as GoogleTest requires.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(BuildNearTrackFrame, QueuesThreeSegmentsFromTheObserversOne) {
    NearScene scene = straightScene();
    const NearTrackFrame frame = build(scene);
    EXPECT_EQ(frame.blocks.size(), 48u);
    // The sum is 3 when each of the three segments was visited once.
    EXPECT_EQ(frame.segmentVisited[1] + frame.segmentVisited[2] + frame.segmentVisited[3], 3);
    EXPECT_EQ(frame.segmentVisited[4], 0);
    EXPECT_EQ(frame.nextSegment, 4);
    // queueEnd is an offset over 32-byte blocks, and block 0 is not counted as an entry: a
    // queueEnd of 352 means 10 entries, in blocks 1 to 10. This is why the first and last entries
    // are read at 1 and at entryCount below.
    EXPECT_EQ(frame.entryCount, (frame.queueEnd - 32) / 32);
    EXPECT_EQ(frame.blocks[1].segment, 1);
    EXPECT_EQ(frame.blocks[frame.entryCount].segment, 3);
    EXPECT_EQ(frame.opponentQueueOffset, 0xFFFF) << "no opponent on these segments";
    // The state keeps what the third segment left: its geometry and the carried last point.
    EXPECT_EQ(scene.state.head.block.examinedSegment, 4);
    EXPECT_EQ(scene.state.secondSegment, 1);
    EXPECT_EQ(scene.state.firstOffset, 4);
    // The start point applies to the observer's own segment only; the later ones are drawn from
    // their beginning, so it ends at 0.
    EXPECT_EQ(scene.state.startPoint, 0);
}

TEST(BuildNearTrackFrame, WidenedViewsGetTheLargerQueue) {
    for (const auto& view : kViews) {
        NearScene scene = straightScene(view.padding);
        const NearTrackFrame frame = build(scene);
        // Among the four views only the first has no horizontal padding, so padX alone tells which
        // queue size to expect.
        const bool widened = view.padding.padX != 0;
        EXPECT_EQ(frame.blocks.size(), widened ? 92u : 48u) << view.name;
        EXPECT_EQ(frame.padX, view.padding.padX) << view.name;
        EXPECT_EQ(frame.padBottom, view.padding.padBottom) << view.name;
    }
}

TEST(BuildNearTrackFrame, NegativeProgressStartsAtTheNextSegmentAndWraps) {
    NearScene scene = straightScene();
    // Bit 15 makes the word negative, so the observer's segment 1 is skipped and the queue takes
    // 2, 3 and 4.
    scene.inputs.head.progressAhead |= 0x8000;
    NearTrackFrame frame = build(scene);
    EXPECT_EQ(frame.segmentVisited[1], 0);
    EXPECT_EQ(frame.blocks[1].segment, 2);
    EXPECT_EQ(frame.nextSegment, 5);
    EXPECT_EQ(scene.state.head.block.progressAhead & 0xFF00, 0) << "high byte cleared";

    NearScene last = straightScene();
    // Segment 19 is the lap's last, so the one after it is 0 and the queue takes 0, 1 and 2.
    last.inputs.head.carSegment = 19;
    last.inputs.head.progressAhead |= 0x8000;
    last.inputs.head.aheadStep1 = 0;
    frame = build(last);
    EXPECT_EQ(frame.segmentVisited[0] + frame.segmentVisited[1] + frame.segmentVisited[2], 3);
    EXPECT_EQ(frame.nextSegment, 3);
}

TEST(BuildNearTrackFrame, OpponentJustBehindTheFirstSegmentIsAtOffsetZero) {
    NearScene scene = straightScene();
    // Clearing the high byte puts the observer at the start of segment 1, with segment 0 directly
    // behind. Offset 0 names block 0, ahead of the first entry, and is a real result, unlike
    // 0xFFFF for no opponent.
    scene.inputs.head.progressAhead &= 0x00FF;
    scene.inputs.opponentSegment = 0;
    EXPECT_EQ(build(scene).opponentQueueOffset, 0);
    NearScene moving = straightScene();  // the observer is two points into its segment
    moving.inputs.opponentSegment = 0;
    EXPECT_EQ(build(moving).opponentQueueOffset, 0xFFFF);
}

TEST(BuildNearTrackFrame, OpponentOnAQueuedPointMarksItsBlock) {
    NearScene scene = straightScene();
    scene.inputs.opponentSegment = 2;
    scene.inputs.opponentPoint = 2;
    scene.inputs.opponentWord = -300;  // ahead of the observer: inserted at its own block
    const NearTrackFrame frame = build(scene);
    // This has to stop the test, because 0xFFFF / 32 = 2047 would index far past the 48 blocks on
    // the next line.
    ASSERT_NE(frame.opponentQueueOffset, 0xFFFF);
    const NearQueueBlock& marked = frame.blocks[frame.opponentQueueOffset / 32];
    EXPECT_EQ(marked.segment, 2);
    EXPECT_EQ(frame.opponentQueueOffset % 32, 0);
}

TEST(BuildNearTrackFrame, BadTracksAndStartPointsFail) {
    // No segments at all, and one more than the 100 entries of the per-segment arrays.
    for (const std::uint8_t count : {0, 101}) {
        NearScene scene = straightScene();
        scene.track.tables.segmentCount = count;
        // The copy shows that the track is checked before the first write to the state.
        const NearTrackGeometryState before = scene.state;
        EXPECT_EQ(thrownMessage<std::invalid_argument>([&] { build(scene); }),
                  "Near frame requires a loaded track")
            << int{count};
        EXPECT_EQ(scene.state, before) << "nothing written";
    }
    NearScene two = straightScene();
    // A point takes four offsets, two for each vertex, so 2 lies in the middle of point 0 and is
    // no place to start.
    two.inputs.head.aheadStep1 = 2;
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { build(two); }),
              "Invalid near rendering loop index");
    NearScene beyond = straightScene();
    // The lower row ends at offset 118, so a start at 124 leaves no vertex to take a side mark
    // from.
    beyond.inputs.head.aheadStep1 = 124;  // every vertex of the first segment lies before it
    EXPECT_EQ(thrownMessage<std::invalid_argument>([&] { build(beyond); }),
              "Near segment has no processed side vertex");
}

TEST(BuildSegmentVertices, StartPointHidesTheVerticesBeforeIt) {
    NearScene scene = straightScene();
    NearTrackGeometryState& state = scene.state;
    // Called alone, the step needs what the frame builder would have set up: head block,
    // transform, segment to examine and start point all come from the state.
    state.head.block = scene.inputs.head;
    state.head.transform = scene.inputs.transform;
    state.head.block.examinedSegment = 1;
    state.startPoint = 8;
    buildSegmentVertices(scene.track, state);
    // Start point 8 is point 2, so the four vertices of points 0 and 1 are hidden and offset 8 is
    // the first one kept.
    for (std::uint32_t j = 0; j < 8; j += 2) {
        EXPECT_TRUE(nearVertexAt(state, j).hidden()) << j;
    }
    EXPECT_FALSE(nearVertexAt(state, 8).hidden());
    // The ray heights are those of points 1 (offsets 4 and 6) before they were hidden: the
    // lap's road is 512 high.
    EXPECT_EQ(state.startHeights, (std::array<std::int16_t, 2>{512, 512}));
    // A clear bit 7 means that a side vertex was found; carryLastPoint relies on the same bit in
    // lastSideMark.
    EXPECT_EQ(state.sideMarks[0] & 0x80, 0);
    EXPECT_EQ(state.lastSideMark, state.sideMarks[0]);
    const std::array<NearBoundaryRay, 4> rays = extendBoundaryRays(scene.track, state);
    // A ray runs from a vertex of the start point to the one a point earlier, whose hidden place
    // is free to hold the far end: 8 to 4 for ray 0. Ray 3 does the same for the second side's
    // wall top, 120 + 10 to 120 + 6.
    EXPECT_EQ(rays[0].vertexA, 8);
    EXPECT_EQ(rays[0].vertexB, 4);
    EXPECT_EQ(rays[3].vertexA, 130);
    EXPECT_EQ(rays[3].vertexB, 126);
}

TEST(BuildSegmentVertices, SegmentLengthsOutsideTheBufferFail) {
    // A length counts vertices: 1 is less than one point, and 62 would run to offset 124, past the
    // 120 offsets of a row.
    for (const std::uint8_t length : {1, 62}) {
        const TrackProgressData track = render_test::handTrack(length, 0);
        NearTrackGeometryState state;
        EXPECT_EQ(thrownMessage<std::out_of_range>([&] { buildSegmentVertices(track, state); }),
                  "Near segment exceeds original coordinate buffer")
            << int{length};
    }
}

TEST(ExtendBoundaryRays, NoRaysWhenDrawingStartsAtPointZero) {
    // The start point keeps its default 0, so no earlier point exists to hold a far end and all
    // four rays stay empty.
    NearTrackGeometryState state;
    const TrackProgressData track = render_test::handTrack(4, 0);
    EXPECT_EQ(extendBoundaryRays(track, state), (std::array<NearBoundaryRay, 4>{}));
}

TEST(NearPointInsideView, UsesTheUnsignedCompareOfThePaddedView) {
    const NearViewPadding original{};
    // One unsigned compare covers both borders: -1 becomes 65,535 and fails just as 256 does.
    EXPECT_TRUE(nearPointInsideView(0, 0, original));
    EXPECT_TRUE(nearPointInsideView(255, 127, original));
    EXPECT_FALSE(nearPointInsideView(256, 0, original));
    EXPECT_FALSE(nearPointInsideView(-1, 0, original));
    EXPECT_FALSE(nearPointInsideView(0, 128, original));
    // The padding is added before the compare. Across, the range is 256 + 2 x 88 = 432, so 343 +
    // 88 = 431 is inside and 344 is not; down, it is 128 + 16 + 56 = 200, so 183 + 16 = 199 is the
    // last row.
    const NearViewPadding wide{88, 16, 56};
    EXPECT_TRUE(nearPointInsideView(-88, -16, wide));
    EXPECT_TRUE(nearPointInsideView(343, 183, wide));
    EXPECT_FALSE(nearPointInsideView(344, 0, wide));
    EXPECT_FALSE(nearPointInsideView(0, 184, wide));
    EXPECT_TRUE(nearPointInsideView(65536, 0, original)) << "only the low 16 bits count";
}

}  // namespace
}  // namespace tvn

namespace tvn {
namespace {

TEST(ReadNearTrackGeometryState, TakesTheVertexArraysAndWorkBytesFromTheirAddresses) {
    auto image = std::make_unique<ChipRamImage>();
    image->writeWord(0x1BBFA, 0x0345);  // eye word
    image->writeWord(0x1C252, 0x7FFF);  // roll cosine
    // Height, horizontal and vertical lie in three separate word arrays, joined here into one
    // vertex by the same index.
    image->writeWord(0x1BE70 + 2 * 3, 0x0123);
    image->writeWord(0x1BFB0 + 2 * 3, 0xFFF0);  // horizontal, sign-extended
    image->writeWord(0x1C0F0 + 2 * 3, 0x0040);
    // The upper row starts 0x78 = 120 bytes after the lower one, that is 60 words, so index 59
    // tests its last vertex. A height of 0x8000 marks a vertex as hidden.
    image->writeWord(0x1BEE8 + 2 * 59, 0x8000);
    image->writeWord(0x1C168 + 2 * 59, 0x0007);
    // Flags stand four bytes apart in memory, one for each point, but next to each other in the
    // state.
    image->writeByte(0x1BDD0 + 4 * 29, 0x81);
    image->writeByte(0x1BC16, 0x0A);
    image->writeWord(0x1C0A2, 0xFF00);
    image->writeByte(0x1BB60, 8);     // start point
    image->writeByte(0x1CA1C, 3);     // start segment
    image->writeByte(0x1BB8F, 0x80);  // halved polar form
    image->writeByte(0x654C0, 0x44);  // last side mark
    image->writeWord(0x1BC36, 0x1234);
    const NearTrackGeometryState state = readNearTrackGeometryState(*image);
    EXPECT_EQ(state.head.transform.eyeHeight, 0x0345);
    EXPECT_EQ(state.head.transform.rollCosine, 0x7FFF);
    EXPECT_EQ(state.head.transform.x, 0u) << "the transform's other fields stay 0";
    EXPECT_EQ(state.head.block.eyeHeight, 0x0345) << "the head block as the image holds it";
    EXPECT_EQ(state.lowerVertices[3].height, 0x0123);
    EXPECT_EQ(state.lowerVertices[3].horizontal, -16);
    EXPECT_EQ(state.lowerVertices[3].vertical, 0x40);
    EXPECT_TRUE(state.upperVertices[59].hidden());
    EXPECT_EQ(state.upperVertices[59].vertical, 7);
    EXPECT_EQ(state.pointFlags[29], 0x81);
    EXPECT_EQ(state.sideMarks, (std::array<std::uint8_t, 2>{0, 0x0A}));
    EXPECT_EQ(state.sideAngles[1], -256);
    EXPECT_EQ(state.startPoint, 8);
    EXPECT_EQ(state.startSegment, 3);
    EXPECT_EQ(state.viewMode, 0x80);
    EXPECT_EQ(state.lastSideMark, 0x44);
    EXPECT_EQ(state.planDistance, 0x1234);
    // The padding stays 0, which is the unpadded view; a wider one has to be set on the state, as
    // nearSceneAt does.
    EXPECT_EQ(state.padX, 0);
}

}  // namespace
}  // namespace tvn

namespace tvn {
namespace {

// The hand track with the polar tables arctangent[k] = 4k, distance[k] = 32k.
TrackProgressData polarHandTrack(std::uint8_t length) {
    TrackProgressData track = render_test::handTrack(length, 0);
    for (std::size_t k = 0; k < 2048; ++k) {
        track.arctangent[k] = static_cast<std::uint16_t>(4 * k);
        track.hypotenuse[k] = static_cast<std::uint16_t>(32 * k);
    }
    return track;
}

TEST(ExtendBoundaryRays, ARayWithoutAStepMovesDownARowAtATimeUntilItLeaves) {
    // Drawing starts at point 1. The side A ray's far end is taken at the plan point of point 1
    // itself (rayBase bit 7, fraction 0) and at its height, so it lands on the very pixel of
    // its near end: the step (0, 0) becomes (0, 1).
    const TrackProgressData track = polarHandTrack(8);
    NearTrackGeometryState state;
    state.head.block = render_test::handHead();
    state.head.block.geometry = loadSegmentGeometry(track.tables, 0);
    state.head.transform.rollCosine = 0x7FFF;
    state.startPoint = 4;
    state.rayBase = 0x80;
    const std::span<const std::uint8_t> db = track.tables.database;
    const NearPlanPoint p = readPlanPoint(db, 0x200, 40 + 7 + 8, 0, 0x10, 0x20);  // (116, 432)
    NearVertex& a = nearVertexAt(state, 4);
    a.height = 0x300;
    // The order counts: the first call works out the plan length 463, the second divides by it for
    // the vertical angle, and the third turns both angles into a screen point.
    projectNearPlanPoint(a, p, state, polarTablesOf(track));
    nearVerticalAngle(a, state, polarTablesOf(track));
    nearScreenPoint(a, state.head.transform);
    // By hand: (116, 432) has ratio index (116 << 16) / 432 >> 5 = 549, angle 2,196 and length
    // 432 + (17,568 x 116 >> 16) = 463, so horizontal 274; the eye 0x100 above gives h = 64,
    // index 283, angle 1,132, vertical 141; on the screen (273 / 4 + 128, 140 / 4 + 64).
    ASSERT_EQ(a.horizontal, 196);
    ASSERT_EQ(a.vertical, 99);
    ASSERT_DOUBLE_EQ(a.depthRatio, 1.0 / 27.0);
    // Equal heights on both sides, and equal to the vertex itself, keep the far end from leaving
    // the near end's pixel.
    state.startHeights = {a.height, a.height};
    const std::array<NearBoundaryRay, 4> rays = extendBoundaryRays(track, state);
    EXPECT_EQ(rays[0].used, 1);
    const NearVertex& b = nearVertexAt(state, 0);
    EXPECT_EQ(b.horizontal, a.horizontal);
    // From row 99 the ray goes down 29 rows. Row 127 is the last inside the unpadded view, so 128
    // is where it stops, in the same column.
    EXPECT_EQ(b.vertical, 128) << "the first row below the view";
    // Both ends started at the same depth, so the ratio does not change along the ray.
    EXPECT_DOUBLE_EQ(b.depthRatio, a.depthRatio);
}

}  // namespace
}  // namespace tvn

namespace tvn {
namespace {

TEST(BuildSegmentVertices, WallTopsOverHiddenRoadVerticesDoNotSurvive) {
    NearScene scene = straightScene();
    NearTrackGeometryState& state = scene.state;
    state.head.block = scene.inputs.head;
    state.head.transform = scene.inputs.transform;
    state.head.block.examinedSegment = 2;
    state.head.block.aheadPointWord1 = 60;  // far enough that unflagged points are left out
    // Together with the side marks this is the state after an earlier segment was carried over:
    // point 0 is already filled and building begins at point 1.
    state.firstOffset = 4;
    state.sideMarks = {0, 2};
    // Every top gets a visible height first, so one found hidden after the call must have been
    // hidden by it.
    for (NearVertex& upper : state.upperVertices) {
        upper.height = 0x200;  // wall tops an earlier frame left
    }
    buildSegmentVertices(scene.track, state);
    int hiddenRoad = 0;
    // Starts at 4 to leave out the carried point. The length is read after the call because
    // buildSegmentVertices loads the geometry of the examined segment.
    for (std::uint32_t j = 4; j < 2u * state.head.block.geometry.length; j += 2) {
        if (nearVertexAt(state, j).hidden()) {
            ++hiddenRoad;
            EXPECT_TRUE(nearVertexAt(state, j + 120).hidden()) << j;
        }
    }
    // Without a hidden vertex the loop above would check nothing and still pass.
    EXPECT_GT(hiddenRoad, 0) << "the scene leaves some points out";
    EXPECT_EQ(nearVertexAt(state, 120).height, 0x200) << "the carried point keeps its top";
}

}  // namespace
}  // namespace tvn

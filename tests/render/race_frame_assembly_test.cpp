#include "render/track/race_frame_assembly.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/thrown_message.h"
#include "render/far/far_track.h"
#include "render/hand_track.h"
#include "render/near_track_frame_scene.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

TEST(PendingOpponentOffset, OriginalViewReadsSignedWidenedViewsReadWide) {
    struct Case {
        std::uint16_t stored;
        bool widened;
        std::int32_t pending;
    };
    for (const Case& c : {
             Case{0x0120, false, 0x120},
             Case{0xFFFF, false, -1},   // none
             Case{0xFFE0, false, -32},  // the mark of an opponent behind an empty queue
             Case{0x8020, false, -32736},
             Case{0x0120, true, 0x120},
             Case{0x8020, true, 0x8020},  // block 1,025 of a widened queue
             Case{0xFFC0, true, 0xFFC0},  // block 2,046, the last one a queue can have
             Case{0xFFE0, true, -32},
             Case{0xFFFF, true, -1},
         }) {
        EXPECT_EQ(pendingOpponentOffsetOf(c.stored, c.widened), c.pending)
            << std::hex << c.stored << " widened " << c.widened;
    }
}

TEST(PendingOpponentOffset, WidenedQueuesInsertTheCarOncePastOffset32767) {
    // An opponent at block 1,100 (offset 35,200) of an ultrawide far queue: read as a signed
    // word it would be below every offset and never inserted, or inserted at the first step.
    const std::int32_t pending = pendingOpponentOffsetOf(35'200, true);
    EXPECT_FALSE(opponentOffsetReached(pending, 35'232, true)) << "the step beyond the car";
    EXPECT_TRUE(opponentOffsetReached(pending, 35'200, true));
    EXPECT_TRUE(opponentOffsetReached(pending, 35'168, true));
    EXPECT_TRUE(opponentOffsetReached(pending, 32'000, true))
        << "a step ending below 32,768 is nearer than the car";
    EXPECT_FALSE(opponentOffsetReached(-1, 0, true)) << "none is never reached";
    // The original view keeps the original's signed compare.
    EXPECT_TRUE(opponentOffsetReached(96, 64, false));
    EXPECT_TRUE(opponentOffsetReached(64, 64, false));
    EXPECT_FALSE(opponentOffsetReached(32, 64, false));
    EXPECT_FALSE(opponentOffsetReached(-1, 0, false));
    EXPECT_TRUE(opponentOffsetReached(0, 0, false)) << "just behind the observer's segment";
}

constexpr std::uint32_t world(std::uint32_t cell, std::uint32_t inCell) {
    return (cell << 23) + (inCell << 12);
}

using render_test::NearScene;

TrackDrawList paint(NearScene& scene, bool opponentPresent,
                    const OpponentViewRecord& opponent = render_test::opponentAhead()) {
    const NearTrackGeometryState before = scene.state;
    const NearTrackFrame frame =
        buildNearTrackFrame(scene.track, scene.linkFlags, scene.inputs, scene.state);
    (void)before;
    return paintTrackFrame(frame, scene.inputs.painter, polarTablesOf(scene.track), scene.mesh,
                           scene.state, scene.mountains, scene.heading, scene.inputs.transform,
                           opponent, opponentPresent);
}

std::size_t firstNearCommand(const TrackDrawList& list, std::uint16_t nearQueueEnd) {
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (list.commands[i].kind != 3 && list.commands[i].fromOffset < nearQueueEnd) {
            return i;
        }
    }
    return list.commands.size();
}

struct FrameScene {
    const char* name;
    const char* shows;
    std::uint32_t x, z;
    std::uint16_t heading;
    bool opponent;
};

const FrameScene kFrameScenes[] = {
    {"straight",
     "segments 1..3 near, the straight and the turn beyond them far; horizon and "
     "mountains charged; no opponent",
     world(2, 1024), world(4, 512), 0, false},
    {"curve", "the turn of segment 4 near, the far road bending away to the right", world(2, 1024),
     world(6, 1024), 0, false},
    {"border", "turned 0x0C00 to the left: near and far road leave the view at the left border",
     world(2, 1400), world(4, 512), 0xF400, false},
    {"opponent",
     "the straight with the opponent on segment 2, point 2, about 1,600 plan units "
     "ahead: its kind-3 faces stand among the near commands where its block is painted",
     world(2, 1024), world(4, 512), 0, true},
};

class TrackFrameGolden
    : public testing::TestWithParam<std::tuple<FrameScene, render_test::NamedView>> {};

TEST_P(TrackFrameGolden, MatchesTheReviewedText) {
    const auto& [scene, view] = GetParam();
    NearScene built = render_test::nearSceneAt(scene.x, scene.z, scene.heading, 0, view.padding);
    if (scene.opponent) {
        built.inputs.opponentSegment = 2;
        built.inputs.opponentPoint = 2;
        built.inputs.opponentWord = -300;
    }
    const TrackDrawList list = paint(built, scene.opponent);
    const std::string text = std::string("# ") + scene.shows + "\n# view " + view.name + "\n" +
                             render_test::dumpTrackDrawList(list);
    EXPECT_EQ(
        render_test::compareWithGolden(std::string("frame_") + scene.name + "_" + view.name, text),
        "");
}

INSTANTIATE_TEST_SUITE_P(ScenesAndViews, TrackFrameGolden,
                         testing::Combine(testing::ValuesIn(kFrameScenes),
                                          testing::ValuesIn(render_test::kViews)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(PaintTrackFrame, FarCommandsComeFirstAndEverySegmentIsDrawn) {
    NearScene scene = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {});
    const TrackDrawList list = paint(scene, false);
    NearScene again = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {});
    const NearTrackFrame frame =
        buildNearTrackFrame(again.track, again.linkFlags, again.inputs, again.state);
    const std::size_t near = firstNearCommand(list, frame.queueEnd);
    ASSERT_GT(near, 0u) << "the far track paints something";
    for (std::size_t i = near; i < list.commands.size(); ++i) {
        EXPECT_LT(list.commands[i].fromOffset, frame.queueEnd) << i;
    }
    EXPECT_EQ(list.entryCount, frame.entryCount);
    EXPECT_EQ(list.nearFillTotal, frame.fillTotal);
    EXPECT_GE(list.farFillTotal, list.nearFillTotal);
    EXPECT_GE(list.horizonFillTotal, list.farFillTotal);
    EXPECT_GE(list.fillTotal, list.horizonFillTotal);
    EXPECT_EQ(list.horizonFlagCopy, list.horizonFlag);
    for (const std::uint8_t flag : list.segmentFlags) {
        ASSERT_EQ(flag, 1);
    }
    // Without an opponent nothing is inserted.
    EXPECT_EQ(list.pendingOpponentOffset, -1);
    EXPECT_EQ(list.opponentPassRan, 0);
    for (const NearTrackDrawCommand& command : list.commands) {
        EXPECT_NE(command.kind, 3);
    }
}

TEST(PaintTrackFrame, TheOpponentIsInsertedOnceAtItsDepth) {
    NearScene scene = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {});
    scene.inputs.opponentSegment = 2;
    scene.inputs.opponentPoint = 2;
    scene.inputs.opponentWord = -300;
    const TrackDrawList list = paint(scene, true);
    EXPECT_EQ(list.pendingOpponentOffset, -1);
    EXPECT_EQ(list.opponentPassRan, 1);
    EXPECT_EQ(list.opponentDrawn, 1);
    std::size_t first = list.commands.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (list.commands[i].kind == 3) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, list.commands.size()) << "the car is painted";
    for (std::size_t i = first; i <= last; ++i) {
        EXPECT_EQ(list.commands[i].kind, 3) << "its faces stand together, inserted once";
    }
    // The car closes the first painter step that reaches its block: every earlier step ends
    // beyond it, every later command is nearer.
    ASSERT_GT(first, 0u);
    const std::uint16_t carOffset = list.opponentQueueOffset;
    const std::uint16_t step = list.commands[first - 1].toOffset;
    EXPECT_LE(step, carOffset);
    for (std::size_t i = 0; i < first; ++i) {
        const std::uint16_t to = list.commands[i].toOffset;
        EXPECT_TRUE(to == step || to > carOffset) << i;
    }
    for (std::size_t i = last + 1; i < list.commands.size(); ++i) {
        EXPECT_LE(list.commands[i].fromOffset, step) << i;
    }
    EXPECT_GT(list.fillTotal, list.horizonFillTotal) << "the car's edges are charged";
}

// A corner offset wrapped to -32768 (a car thrown far off the road, its 16-bit words wrapping)
// has no polar form: the picture is painted without the car instead of the race stopping.
TEST(PaintTrackFrame, ACornerWrappedToTheEdgeLeavesTheCarOut) {
    NearScene scene = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {});
    scene.inputs.opponentSegment = 2;
    scene.inputs.opponentPoint = 2;
    scene.inputs.opponentWord = -300;
    OpponentViewRecord opponent = render_test::opponentAhead();
    opponent.cornerX5 = 0x8000;
    const TrackDrawList list = paint(scene, true, opponent);
    EXPECT_EQ(list.opponentPassRan, 1);
    EXPECT_EQ(list.opponentDrawn, 0);
    for (const NearTrackDrawCommand& command : list.commands) {
        EXPECT_NE(command.kind, 3) << "no face of the car";
    }
    ASSERT_FALSE(list.commands.empty()) << "the track is painted";
}

// The car's corners of `opponentAhead` lie 1,500 and 1,800 plan units ahead, heading 0: its
// nearest corner is 1,500 / 16 = 93.75 units deep. Only the widened views' lists carry that
// depth, for the commands painted after the car to be tested against.
TEST(PaintTrackFrame, TheWidenedViewsCarryTheCarsNearestDepth) {
    for (const render_test::NamedView& view : render_test::kViews) {
        NearScene scene =
            render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, view.padding);
        scene.inputs.opponentSegment = 2;
        scene.inputs.opponentPoint = 2;
        scene.inputs.opponentWord = -300;
        const bool widened = view.padding.padX != 0;
        EXPECT_DOUBLE_EQ(paint(scene, true).opponentDepth, widened ? 1.0 / 93.75 : 0.0)
            << view.name;
    }
    NearScene hidden = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {88, 16, 56});
    hidden.inputs.opponentSegment = 2;
    hidden.inputs.opponentPoint = 2;
    OpponentViewRecord away = render_test::opponentAhead();
    away.leadByte = 0x80;  // not drawn
    EXPECT_EQ(paint(hidden, true, away).opponentDepth, 0.0);
}

TEST(PaintTrackFrame, AnOpponentJustBehindIsReachedOnlyByASpanEndingAtZero) {
    for (const std::uint16_t minQueueOffset : {0, 32}) {
        NearScene scene = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {});
        scene.inputs.head.progressAhead &= 0x00FF;
        scene.inputs.opponentSegment = 0;
        scene.inputs.painter.minQueueOffset = minQueueOffset;
        const TrackDrawList list = paint(scene, true);
        EXPECT_EQ(list.opponentQueueOffset, 0);
        EXPECT_EQ(list.opponentPassRan, minQueueOffset == 0 ? 1 : 0) << minQueueOffset;
        EXPECT_EQ(list.pendingOpponentOffset, minQueueOffset == 0 ? -1 : 0) << minQueueOffset;
    }
}

TEST(PaintTrackFrame, AnOpponentOnTheFarRoadIsPaintedAmongTheFarCommands) {
    NearScene scene = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {});
    scene.inputs.opponentSegment = 4;  // beyond the near track's segments 1..3
    scene.inputs.opponentWord = -300;
    const TrackDrawList list = paint(scene, true);
    NearScene again = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0, {});
    const NearTrackFrame frame =
        buildNearTrackFrame(again.track, again.linkFlags, again.inputs, again.state);
    ASSERT_EQ(list.opponentPassRan, 1);
    const std::size_t near = firstNearCommand(list, frame.queueEnd);
    std::size_t car = list.commands.size();
    for (std::size_t i = 0; i < list.commands.size() && car == list.commands.size(); ++i) {
        if (list.commands[i].kind == 3) {
            car = i;
        }
    }
    EXPECT_LT(car, near) << "before every near command";
}

// Eight cells of straight road beyond the lap's segment 3 (segments 4..11 in rows 8..15 of
// column 2), 150 sections each: a far queue of 1,200 blocks in a widened view, no far limits.
TrackMeshSource longStraight() {
    TrackMeshSource source;
    source.segmentCount = 20;
    source.farLimits.fill(0xFF);
    for (std::uint8_t s = 4; s < 12; ++s) {
        source.segmentCells[s] = static_cast<std::uint8_t>(((8 + s - 4) << 4) | 2);
        for (int k = 0; k < 150; ++k) {
            const auto z = static_cast<std::int16_t>(k * 2048 / 150);
            source.sections.push_back(TrackCrossSection{s, 0, 832, z, 512, 1216, z, 512});
        }
    }
    return source;
}

TEST(PaintTrackFrame, AnOpponentPastOffset32767OfAWidenedQueueIsInsertedOnce) {
    NearScene scene = render_test::nearSceneAt(world(2, 1024), world(4, 512), 0, 0,
                                               render_test::kViews[3].padding);
    scene.mesh = longStraight();
    scene.inputs.opponentSegment = 11;  // its first far block is block 20 + 1,050
    scene.inputs.opponentWord = -300;
    NearScene probe = scene;
    const NearTrackFrame nearFrame =
        buildNearTrackFrame(probe.track, probe.linkFlags, probe.inputs, probe.state);
    const FarTrackFrame far =
        buildFarTrack(probe.mesh, polarTablesOf(probe.track), probe.state, nearFrame);
    ASSERT_EQ(far.opponentQueueOffset, 640 + 32 * 1050);
    ASSERT_GT(far.opponentQueueOffset, 32767);

    const TrackDrawList list = paint(scene, true);
    // The far edges spend most of the ultrawide budget of 47,460: more than a signed word holds.
    EXPECT_GT(far.fillTotal, 32767);
    EXPECT_EQ(list.farFillTotal, far.fillTotal);
    EXPECT_GE(list.horizonFillTotal, list.farFillTotal);
    EXPECT_EQ(list.opponentPassRan, 1) << "read as a signed word it would never be reached";
    EXPECT_EQ(list.pendingOpponentOffset, -1);
    std::size_t car = list.commands.size();
    std::size_t cars = 0;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (list.commands[i].kind == 3) {
            car = std::min(car, i);
            ++cars;
        }
    }
    ASSERT_GT(cars, 0u);
    ASSERT_LT(car + cars, list.commands.size());
    EXPECT_EQ(list.commands[car + cars].kind, 2) << "one insertion: its faces stand together";
    for (std::size_t i = 0; i < car; ++i) {
        EXPECT_GE(list.commands[i].toOffset, far.opponentQueueOffset) << "beyond the car: " << i;
    }
    for (std::size_t i = car + cars; i < list.commands.size(); ++i) {
        EXPECT_LT(list.commands[i].toOffset, far.opponentQueueOffset) << "nearer: " << i;
        EXPECT_NE(list.commands[i].kind, 3);
    }
}

// The hand track's segment (cell 0) and a copy of it one row further on (cell 0x10): four plan
// points (u, w) = (100, 200), (300, 200), (100, 400), (300, 400); side A heights 0x100 + 100 and
// 0x040 + 100, side B 0x200 + 200 and 0x060 + 200.
TrackProgressData twoSegmentHandTrack() {
    TrackProgressData track = render_test::handTrack(4, 0x00);
    track.tables.segmentCount = 2;
    track.tables.pieceA[1] = 0;
    track.tables.pieceB[1] = 1;
    track.tables.baseHeightA[1] = 100;
    track.tables.baseHeightB[1] = 200;
    track.segmentCell[1] = 0x10;
    return track;
}

// A list with a road polygon over segments 0 and 1, a wall of each side over segment 1, a line
// and an opponent face.
TrackDrawList listOverBothSegments() {
    TrackDrawList list;
    NearTrackDrawCommand road;
    road.kind = 2;
    road.segments = {0, 1};
    road.depthQuads.push_back(DepthQuad{});  // stale quads are replaced
    NearTrackDrawCommand sideA = road;
    sideA.kind = 0;
    sideA.segments = {1};
    NearTrackDrawCommand sideB = sideA;
    sideB.kind = 1;
    NearTrackDrawCommand line = road;
    line.lineOnly = 1;
    NearTrackDrawCommand car = road;
    car.kind = 3;
    list.commands = {road, sideA, sideB, line, car};
    return list;
}

struct GhostDepthCase {
    const char* name;
    ObserverCameraWords camera;
    // The road quad (A0, B0, B1, A1) of each segment; the heights give y = (0x400 - h) / 64:
    // A0 10.4375, B0 4.875, B1 11.375, A1 13.4375.
    DepthQuad segment0, segment1;
};

TEST(AttachGhostDepth, GivesEachPolygonTheQuadsOfItsSegmentsInOrder) {
    const GhostDepthCase cases[] = {
        // Yaw 0: quadrant 0, no turn. The observer 0x100 plan units into the cell in x and 0x80
        // in z, so a plan point lies at (u - 256, w - 128), the next row 2,048 further in z;
        // view units are plan units / 16.
        {"heading 0",
         {0x00100000, 0x00100000, 0x00080000, 0, 0x0000, 0, 0},
         {RenderPoint{-9.75, 10.4375, 4.5}, RenderPoint{2.75, 4.875, 4.5},
          RenderPoint{2.75, 11.375, 17.0}, RenderPoint{-9.75, 13.4375, 17.0}},
         {RenderPoint{-9.75, 10.4375, 132.5}, RenderPoint{2.75, 4.875, 132.5},
          RenderPoint{2.75, 11.375, 145.0}, RenderPoint{-9.75, 13.4375, 145.0}}},
        // Yaw 0x4000: quadrant 0x4000 and a remaining heading of 0. The quadrant frame's x is
        // 2^27 - z (in-cell 0x780, offset -1,920) and its z is x (in-cell 0x100, offset -256);
        // a point lies at (-1,920 - w + 2,048, u - 256), and the next row is one cell to the
        // left: x 2,048 less.
        {"heading 0x4000",
         {0x00100000, 0x00100000, 0x0007F800, 0, 0x4000, 0, 0},
         {RenderPoint{-4.5, 10.4375, -9.75}, RenderPoint{-4.5, 4.875, 2.75},
          RenderPoint{-17.0, 11.375, 2.75}, RenderPoint{-17.0, 13.4375, -9.75}},
         {RenderPoint{-132.5, 10.4375, -9.75}, RenderPoint{-132.5, 4.875, 2.75},
          RenderPoint{-145.0, 11.375, 2.75}, RenderPoint{-145.0, 13.4375, -9.75}}},
    };
    const TrackProgressData track = twoSegmentHandTrack();
    ObserverTransform transform;
    transform.eyeHeight = 0x400;
    constexpr double kTop = 8.0;  // the wall top: (0x400 - 512) / 64
    const TrackDrawList list = listOverBothSegments();
    // A list kept between pictures, holding more commands and other quads at first.
    TrackDrawList kept = listOverBothSegments();
    kept.commands.push_back(kept.commands[0]);
    kept.commands[0].depthQuads.resize(5);
    for (const GhostDepthCase& c : cases) {
        const TrackDrawList ghost = attachGhostDepth(list, track, c.camera, transform);
        attachGhostDepth(list, track, c.camera, transform, kept);
        EXPECT_EQ(kept, ghost) << c.name << ": the kept list ends as a new one";
        const std::vector<DepthQuad> road = {c.segment0, c.segment1};
        EXPECT_EQ(ghost.commands[0].depthQuads, road) << c.name << ": segment 0 then segment 1";
        // Side A stands on A0 .. A1 of segment 1, side B on B0 .. B1.
        const DepthQuad& q = c.segment1;
        const DepthQuad sideA = {q[0], RenderPoint{q[0].x, kTop, q[0].z},
                                 RenderPoint{q[3].x, kTop, q[3].z}, q[3]};
        const DepthQuad sideB = {q[1], RenderPoint{q[1].x, kTop, q[1].z},
                                 RenderPoint{q[2].x, kTop, q[2].z}, q[2]};
        EXPECT_EQ(ghost.commands[1].depthQuads, std::vector<DepthQuad>{sideA}) << c.name;
        EXPECT_EQ(ghost.commands[2].depthQuads, std::vector<DepthQuad>{sideB}) << c.name;
        EXPECT_EQ(ghost.commands[3].depthQuads, list.commands[3].depthQuads)
            << c.name << ": lines untouched";
        EXPECT_EQ(ghost.commands[4].depthQuads, list.commands[4].depthQuads)
            << c.name << ": the car untouched";
    }
    EXPECT_EQ(list.commands[0].depthQuads.size(), 1u) << "the list itself is not changed";
}

TEST(AttachGhostDepth, RefusesASegmentTheTrackDoesNotHold) {
    TrackDrawList list = listOverBothSegments();
    list.commands[0].segments = {1, 2};  // the track holds 2 segments
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] {
                  attachGhostDepth(list, twoSegmentHandTrack(), ObserverCameraWords{},
                                   ObserverTransform{});
              }),
              "Ghost depth references an unloaded segment");
}

}  // namespace
}  // namespace tvn

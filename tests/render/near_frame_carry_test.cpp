#include <gtest/gtest.h>

#include <sstream>

#include "render/near/near_painter.h"
#include "render/near/near_track_frame.h"
#include "render/near_track_frame_scene.h"

// The near track's state runs on from frame to frame: a frame starts from the vertices, point
// flags and side angles the frame before it left, and the points it does not build again keep
// what that frame gave them.
namespace tvn {
namespace {

using render_test::NearScene;
using render_test::nearSceneAt;

constexpr std::uint32_t world(std::uint32_t cell, std::uint32_t inCell) {
    return (cell << 23) + (inCell << 12);
}

// Frame N at the start of row 3 of the lap's column, frame N + 1 200 units further on: the
// observer is then two points into its segment, so the frame starts drawing at point 2.
NearScene frameN(const NearViewPadding& view) {
    return nearSceneAt(world(2, 1024), world(3, 0), 0, 0, view);
}
NearScene frameNext(const NearViewPadding& view) {
    return nearSceneAt(world(2, 1024), world(3, 200), 0, 0, view);
}

std::vector<NearTrackDrawCommand> paint(const NearScene& scene, const NearTrackFrame& frame) {
    std::vector<NearTrackDrawCommand> commands;
    std::uint16_t counter = frame.fillTotal;
    paintNearQueue(commands, frame, scene.inputs.painter, {}, counter);
    return commands;
}

class NearFrameCarry : public testing::TestWithParam<render_test::NamedView> {};

TEST_P(NearFrameCarry, TheNextFrameBuildsOnTheStateThisOneLeft) {
    const render_test::NamedView& view = GetParam();
    NearScene first = frameN(view.padding);
    buildNearTrackFrame(first.track, first.linkFlags, first.inputs, first.state);
    const NearTrackGeometryState left = first.state;

    NearScene next = frameNext(view.padding);
    ASSERT_EQ(next.inputs.head.aheadStep1, 8) << "the next frame starts at point 2";
    NearTrackGeometryState carried = left;
    const NearTrackFrame frame =
        buildNearTrackFrame(next.track, next.linkFlags, next.inputs, carried);
    const std::vector<NearTrackDrawCommand> commands = paint(next, frame);

    std::ostringstream text;
    text << "# frame N+1, built on the state frame N (row 3 of the lap's column, 200 units "
            "back) left: the road from point 2 of the observer's segment\n";
    text << "# view " << view.name << ": queueEnd " << frame.queueEnd << " fillTotal "
         << frame.fillTotal << " entries " << frame.entryCount << " next " << int{frame.nextSegment}
         << "\n";
    text << render_test::dumpNearCommands(commands);
    EXPECT_EQ(render_test::compareWithGolden(std::string("carry_") + view.name, text.str()), "");

    // Points 0 and 1 are not built again: they keep the flags frame N gave them, and without
    // those the same inputs give another draw list.
    NearTrackGeometryState cleared = left;
    cleared.pointFlags = {};
    NearScene again = frameNext(view.padding);
    const NearTrackFrame without =
        buildNearTrackFrame(again.track, again.linkFlags, again.inputs, cleared);
    EXPECT_NE(paint(again, without), commands);
}

INSTANTIATE_TEST_SUITE_P(Views, NearFrameCarry, testing::ValuesIn(render_test::kViews),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn

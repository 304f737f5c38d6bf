/*
 * Checks how a presentation position, a fractional index into the stored frames, becomes a
 * picture, and what the render cache records about it. The first test calls presentationPositionOf
 * directly; the picture tests start a race, let it run two ticks, render through LiveSession and
 * read the cache back. An index of -1 there means that no reusable picture is named, as after
 * another view or a new tick. Positions that are not finite, a frame index past the end and
 * excessive displacements must throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/thrown_message.h"
#include "race/live/live_session.h"
#include "race/live/presentation_positions.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;

TEST(PresentationPosition, ClampsToTheStoredFramesAndSplitsOffTheFraction) {
    struct Case {
        double position;
        std::size_t index;
        double fraction;
        bool hasNext;
    };
    const Case cases[] = {{-3.0, 0, 0.0, true},  {0.0, 0, 0.0, true},
                          {0.25, 0, 0.25, true}, {0.9999999999, 0, 0.9999999999, true},
                          {1.0, 1, 0.0, false},  {7.5, 1, 0.0, false}};
    for (const Case& c : cases) {
        // With two frames, 0.25 lies on frame 0 with frame 1 to blend towards. 7.5 is held at
        // frame 1 with fraction 0, as no frame follows it.
        const PresentationPosition at = presentationPositionOf(c.position, 2, "x");
        EXPECT_EQ(at.index, c.index) << c.position;
        EXPECT_DOUBLE_EQ(at.fraction, c.fraction) << c.position;
        EXPECT_EQ(at.hasNext, c.hasNext) << c.position;
    }
    // Finite positions outside the frames are clamped, but these have no meaningful place and are
    // refused.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(invalidArgumentOf([&] { presentationPositionOf(bad, 2, "Bad position"); }),
                  "Bad position");
    }
    // Without frames there is no index to clamp to, so even an ordinary position is refused.
    EXPECT_EQ(invalidArgumentOf([] { presentationPositionOf(0.5, 0, "No frames"); }), "No frames");
}

// A race two ticks in, so that the two stored frames differ and may be blended.
struct PictureRace {
    // The scene must begin before any tick can be advanced.
    PictureRace() {
        session.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
        session.advanceLiveTick(kControlUp, 0, 0);
        session.advanceLiveTick(kControlUp, 0, 0);
    }
    // Returns a copy, so it has to be called again after each render to see the new state.
    LiveSession::RenderCache cache() const { return session.renderCache(); }
    LiveSession session;
};

TEST(LivePictures, APositionBlendsFromTheThresholdOnAndDrawsTheStoredFrameBelowIt) {
    PictureRace race;
    struct Case {
        double position;
        std::int32_t index;
        double fraction;
    };
    // The cache names what the canvas holds: a blend at (0, f), a stored frame at (i, 0).
    const Case cases[] = {
        {5e-10, 0, 0.0}, {1e-9, 0, 1e-9}, {0.5, 0, 0.5}, {0.9999999999, 0, 0.9999999999},
        {1.0, 1, 0.0},   {3.0, 1, 0.0},   {-1.0, 0, 0.0}};
    // All positions run through one session, so each render must also replace what the one before
    // it left in the cache. The fractions are compared exactly: 1e-9 is kept as given, 5e-10
    // becomes 0, and 0.9999999999 is not rounded up to frame 1.
    for (const Case& c : cases) {
        race.session.renderAtPosition(c.position);
        EXPECT_EQ(race.cache().index, c.index) << c.position;
        EXPECT_EQ(race.cache().fraction, c.fraction) << c.position;
        EXPECT_EQ(race.session.canvasWidth(), 320);
    }
    EXPECT_EQ(invalidArgumentOf([&] { race.session.renderAtPosition(std::nan("")); }),
              "Invalid replay presentation position");
    PresentationViewRequest wide;
    wide.view = 2;
    EXPECT_EQ(invalidArgumentOf(
                  [&] { race.session.renderView(std::numeric_limits<double>::infinity(), wide); }),
              "Invalid presentation view position");
}

// Blending needs equal restart counts and both actions at zero. Equal actions are not enough, as
// the row with 3 and 3 shows.
TEST(CanInterpolatePresentationFrames, OnlyWithinOneRestartWhileTheRaceRuns) {
    struct Case {
        std::uint32_t firstRestarts, secondRestarts, firstAction, secondAction;
        bool blends;
    };
    const Case cases[] = {{2, 2, 0, 0, true},  {2, 3, 0, 0, false}, {2, 2, 1, 0, false},
                          {2, 2, 0, 1, false}, {2, 2, 0, 2, false}, {2, 2, 3, 3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(canInterpolatePresentationFrames(c.firstRestarts, c.secondRestarts, c.firstAction,
                                                   c.secondAction),
                  c.blends)
            << c.firstRestarts << " " << c.secondRestarts << " " << c.firstAction << " "
            << c.secondAction;
    }
}

TEST(LivePictures, ViewsOtherThanTheOriginalNeverFillTheCache) {
    PictureRace race;
    // Fills the cache with (0, 0.5) first, so that the -1 after the first other view shows the
    // entry was dropped and not merely never set.
    race.session.renderAtPosition(0.5);
    for (const std::int32_t view : {1, 2, 3}) {
        PresentationViewRequest request;
        request.view = view;
        race.session.renderView(0.5, request);
        EXPECT_EQ(race.cache().index, -1) << view;
        EXPECT_EQ(race.session.canvasWidth(), presentationViewLayout(view).canvasWidth);
    }
    // The live picture keeps its arguments for the palette picture, the alpha clamped.
    race.session.renderLiveFrame(1.7, false, 0);
    EXPECT_EQ(race.cache().lastAlpha, 1.0);
    EXPECT_FALSE(race.cache().lastInterpolate);
    EXPECT_EQ(race.cache().index, -1) << "the newest frame as captured is not cached";
    race.session.renderLiveFrame(0.25, true, 0);
    // With interpolation on, alpha 0.25 blends from frame 0 towards frame 1, which is the same
    // picture as position 0.25 and is cached like it.
    EXPECT_EQ(race.cache().index, 0);
    EXPECT_EQ(race.cache().fraction, 0.25);
    // A tick invalidates the picture.
    race.session.advanceLiveTick(kControlUp, 0, 0);
    EXPECT_EQ(race.cache().index, -1);
}

TEST(LivePictures, AStoredFrameOutsideTheFramesIsOutOfRange) {
    PictureRace race;
    // The stored frames are 0 and 1, so 2 is the first index outside. A stored frame is asked for
    // by exact index and is not clamped as a position is.
    EXPECT_THROW(race.session.renderStoredFrame(2), std::out_of_range);
}

TEST(LivePictures, ADisplacementOfTheViewIsCheckedAtOnce) {
    PictureRace race;
    PresentationViewRequest request;
    // The limit itself is still allowed; 2048.5 is already refused.
    request.displacementX = 2048.0;
    EXPECT_NO_THROW(race.session.renderView(0.5, request));
    // NaN compares false with every number, so a bare greater-than test would let it through.
    for (const double bad : {2048.5, std::numeric_limits<double>::infinity(), std::nan("")}) {
        request.displacementX = bad;
        EXPECT_EQ(invalidArgumentOf([&] { race.session.renderView(0.5, request); }),
                  "Invalid observer camera displacement")
            << bad;
    }
}

}  // namespace
}  // namespace tvn

/*
 * Checks which picture a LiveSession draws for a requested position between its stored frames, and
 * when a drawn picture may be reused. A position is first clamped and split into a frame index and
 * a fraction, then a threshold of 1e-9 and the state of the race decide whether two frames are
 * blended or one is drawn as stored. The render calls share one canvas, and the render cache names
 * what that canvas holds, with index -1 for nothing reusable. The tests therefore look at both the
 * pixels and the cache, also after ticks, view changes and failed pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/thrown_message.h"
#include "live/live_session.h"
#include "live/native_race_scene.h"
#include "live/presentation_positions.h"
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
    // With two frames the valid indices are 0 and 1. Position -3.0 becomes frame 0, and 7.5
    // becomes frame 1, which has no next frame and so gets fraction 0. A position just under 1 is
    // not rounded up: it stays with frame 0 and keeps its fraction.
    const Case cases[] = {{-3.0, 0, 0.0, true},  {0.0, 0, 0.0, true},
                          {0.25, 0, 0.25, true}, {0.9999999999, 0, 0.9999999999, true},
                          {1.0, 1, 0.0, false},  {7.5, 1, 0.0, false}};
    for (const Case& c : cases) {
        const PresentationPosition at = presentationPositionOf(c.position, 2, "x");
        EXPECT_EQ(at.index, c.index) << c.position;
        EXPECT_DOUBLE_EQ(at.fraction, c.fraction) << c.position;
        EXPECT_EQ(at.hasNext, c.hasNext) << c.position;
    }
    // Infinity is refused like NaN rather than clamped to an end, and the caller's text becomes
    // the message of the exception.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(invalidArgumentOf([&] { presentationPositionOf(bad, 2, "Bad position"); }),
                  "Bad position");
    }
    // With no frames there is nothing to clamp to, so even an ordinary position is refused.
    EXPECT_EQ(invalidArgumentOf([] { presentationPositionOf(0.5, 0, "No frames"); }), "No frames");
}

TEST(PresentationBlend, FromTheThresholdOnWhereThePairMayBeBlended) {
    struct Case {
        const char* name;
        PresentationPosition at;
        bool pairMayBlend;
        PresentationBlend blend;
    };
    // The largest double below 1e-9, so the cases meet the threshold from both sides without a
    // gap.
    const double belowThreshold = std::nextafter(1e-9, 0.0);
    const Case cases[] = {
        {"fraction 0", {0, 0.0, true}, true, {0, 0.0, false}},
        {"5e-10 keeps its fraction, unblended", {0, 5e-10, true}, true, {0, 5e-10, false}},
        {"just below 1e-9", {0, belowThreshold, true}, true, {0, belowThreshold, false}},
        // The reading taken: "at least 1e-9" for every request, so exactly 1e-9 blends.
        {"exactly 1e-9", {0, 1e-9, true}, true, {0, 1e-9, true}},
        {"just above 1e-9", {0, 1.5e-9, true}, true, {0, 1.5e-9, true}},
        {"half way", {0, 0.5, true}, true, {0, 0.5, true}},
        {"a pair that may not blend", {0, 0.5, true}, false, {0, 0.0, false}},
        {"the newest frame", {1, 0.0, false}, true, {1, 0.0, false}},
    };
    // The two ways of not blending differ: below the threshold the fraction is kept and only the
    // blend flag is off, but a pair that may not blend has its fraction set to 0 as well.
    for (const Case& c : cases) {
        EXPECT_EQ(presentationBlendOf(c.at, c.pairMayBlend), c.blend) << c.name;
    }
}

// A race two ticks in, so that the two stored frames differ and may be blended.
struct PictureRace {
    // Two ticks leave the frames at index 0 and 1, which the positions in the tests below refer
    // to.
    PictureRace() {
        session.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
        session.advanceLiveTick(kControlUp, 0, 0);
        session.advanceLiveTick(kControlUp, 0, 0);
    }
    // Returned by value, so a call shows the cache as it is at that moment.
    LiveSession::RenderCache cache() const { return session.renderCache(); }
    LiveSession session;
};

TEST(LivePictures, APositionBlendsFromTheThresholdOnAndDrawsTheStoredFrameBelowIt) {
    PictureRace race;
    // The cached fraction is that of the picture, not of the request: 5e-10 draws frame 0 as
    // stored and is cached as (0, 0), and 3.0 is clamped and cached as (1, 0).
    struct Case {
        double position;
        std::int32_t index;
        double fraction;
    };
    // The cache names what the canvas holds: a blend at (0, f), a stored frame at (i, 0).
    const Case cases[] = {
        {5e-10, 0, 0.0}, {1e-9, 0, 1e-9}, {0.5, 0, 0.5}, {0.9999999999, 0, 0.9999999999},
        {1.0, 1, 0.0},   {3.0, 1, 0.0},   {-1.0, 0, 0.0}};
    for (const Case& c : cases) {
        race.session.renderAtPosition(c.position);
        EXPECT_EQ(race.cache().index, c.index) << c.position;
        // Compared exactly: 0.9999999999 must arrive in the cache unrounded.
        EXPECT_EQ(race.cache().fraction, c.fraction) << c.position;
        EXPECT_EQ(race.session.canvasWidth(), 320);
    }
    EXPECT_EQ(invalidArgumentOf([&] { race.session.renderAtPosition(std::nan("")); }),
              "Invalid replay presentation position");
    PresentationViewRequest wide;
    wide.view = PresentationView::Widescreen;
    // renderView refuses such a position too, but with a message of its own.
    EXPECT_EQ(invalidArgumentOf(
                  [&] { race.session.renderView(std::numeric_limits<double>::infinity(), wide); }),
              "Invalid presentation view position");
}

TEST(CanInterpolatePresentationFrames, OnlyWithinOneRestartWhileTheRaceRuns) {
    struct Case {
        std::uint32_t firstRestarts, secondRestarts, firstAction, secondAction;
        bool blends;
    };
    // A pair blends when the restart counts match and both actions are 0. The last case shows that
    // equal actions are not enough: 3 and 3 still refuse.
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
    // Fills the cache first, so that the -1 below proves that a wide view clears it and does not
    // merely leave it empty.
    race.session.renderAtPosition(0.5);
    for (const PresentationView view :
         {PresentationView::Extended, PresentationView::Widescreen, PresentationView::Ultrawide}) {
        PresentationViewRequest request;
        request.view = view;
        race.session.renderView(0.5, request);
        EXPECT_EQ(race.cache().index, -1) << presentationViewNumber(view);
        EXPECT_EQ(race.session.canvasWidth(), presentationViewLayout(view).canvasWidth);
    }
    // The live picture keeps its arguments for the palette picture, the alpha clamped.
    race.session.renderLiveFrame(1.7, false, PresentationView::Original);
    // An alpha of 1.7 is stored as 1.0.
    EXPECT_EQ(race.cache().lastAlpha, 1.0);
    EXPECT_FALSE(race.cache().lastInterpolate);
    EXPECT_EQ(race.cache().index, -1) << "the newest frame as captured is not cached";
    race.session.renderLiveFrame(0.25, true, PresentationView::Original);
    // With interpolation on, the live picture is cached like a position: alpha 0.25 gives (0,
    // 0.25).
    EXPECT_EQ(race.cache().index, 0);
    EXPECT_EQ(race.cache().fraction, 0.25);
    // A tick invalidates the picture.
    race.session.advanceLiveTick(kControlUp, 0, 0);
    // The tick changes the stored frames, so the same index and fraction would now mean another
    // picture.
    EXPECT_EQ(race.cache().index, -1);
}

TEST(LivePictures, EveryViewIsDrawnInTheCanvasPreparedAsTheRaceBegan) {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
    // Before the session's first picture the canvas is black, with room for the widest view.
    EXPECT_EQ(session.canvasWidth(),
              presentationViewLayout(PresentationView::Ultrawide).canvasWidth);
    EXPECT_EQ(session.canvas(), PresentationCanvas(std::size_t{864} * kCanvasHeight, 0))
        << "nothing is drawn before a picture is asked for";
    // Kept for comparison alone: an equal address after each view shows that the pixels were not
    // moved to another buffer.
    const std::uint32_t* prepared = session.canvas().data();
    // Narrow to widest and back: none of them moves the canvas.
    using enum PresentationView;
    for (const PresentationView view :
         {Original, Extended, Widescreen, Ultrawide, Widescreen, Original}) {
        PresentationViewRequest request;
        request.view = view;
        session.renderView(0.5, request);
        EXPECT_EQ(session.canvas().data(), prepared) << presentationViewNumber(view);
    }
    // The next race keeps the last picture until it draws its own.
    const PresentationCanvas last = session.canvas();
    session.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
    EXPECT_EQ(session.canvas(), last);
    EXPECT_EQ(session.canvas().data(), prepared);
}

TEST(LivePictures, BelowTheThresholdThePictureIsTheOlderFrameAsCaptured) {
    PictureRace race;
    // Kept as a copy, because the later render calls draw over the canvas.
    const PresentationCanvas older = race.session.renderStoredFrame(0);
    const PresentationCanvas blended = race.session.renderAtPosition(0.5);
    ASSERT_NE(blended, older) << "the two frames must differ for the test to show anything";
    // 5e-10 and the last double below 1e-9 lie above frame 0 and still show it unchanged; -2.0
    // gets there by clamping.
    for (const double position : {0.0, 5e-10, std::nextafter(1e-9, 0.0), -2.0}) {
        EXPECT_EQ(race.session.renderAtPosition(position), older) << position;
    }
    // The same rule in a wide view: below the threshold nothing of the newer frame shows.
    PresentationViewRequest wide;
    wide.view = PresentationView::Widescreen;
    const PresentationCanvas wideOlder = race.session.renderView(0.0, wide);
    EXPECT_EQ(race.session.renderView(5e-10, wide), wideOlder);
    EXPECT_NE(race.session.renderView(0.5, wide), wideOlder);
}

TEST(LivePictures, AQuitRaceIsNeverBlended) {
    PictureRace race;
    race.session.quitRace();
    // Frame 0 is the reference for both paths: a quit race answers position 0.5 and a live alpha
    // of 0.5 with this same picture.
    const PresentationCanvas stored = race.session.renderStoredFrame(0);
    EXPECT_EQ(race.session.renderAtPosition(0.5), stored);
    EXPECT_EQ(race.cache().index, 0);
    EXPECT_EQ(race.cache().fraction, 0.0);
    EXPECT_EQ(race.session.renderLiveFrame(0.5, true, PresentationView::Original), stored);
}

// Without a lap recorder there is no ghost: the picture is the live picture.
TEST(LivePictures, WithoutAGhostToShowTheGhostPictureIsTheLiveOne) {
    PictureRace race;
    for (const PresentationView view : {PresentationView::Original, PresentationView::Ultrawide}) {
        // Copied before the ghost picture is drawn over the same canvas.
        const PresentationCanvas live = race.session.renderLiveFrame(0.5, true, view);
        EXPECT_EQ(race.session.renderWithGhost(0.5, true, view), live)
            << presentationViewNumber(view);
    }
    EXPECT_EQ(invalidArgumentOf([&] {
                  race.session.renderWithGhost(std::nan(""), true, PresentationView::Original);
              }),
              "Invalid ghost presentation position");
}

// The Enhanced clock is drawn into the panel rows only (screen rows 168..199).
TEST(LivePictures, TheEnhancedTimingCategoryDrawsItsClockIntoThePanel) {
    PictureRace race;
    const PresentationCanvas original = race.session.renderAtPosition(0.5);
    race.session.setTimingCategory(kEnhancedTimingCategory);
    // The same position as before, so a picture left in the cache would look like a match. The new
    // category must lead to a fresh drawing.
    const PresentationCanvas enhanced = race.session.renderAtPosition(0.5);
    // 320 * 168 = 53760 pixels lie above the panel. They must be equal in both pictures, and at
    // least one pixel after them must differ.
    const std::size_t panel = std::size_t{320} * 168;
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + panel, enhanced.begin()));
    EXPECT_FALSE(std::equal(original.begin() + panel, original.end(), enhanced.begin() + panel));
}

// A tick whose in-race message cannot be drawn (five entries, one more than a box holds): the
// picture of that frame fails after the 3D scene and the cockpit are already drawn.
void runTickWithAnUndrawableMessage(LiveSession& session) {
    NativeRaceScene& scene = *session.scene();
    // A copy of the scene's own callback. The replacement holds a copy too, so it can still call
    // it after its place in the scene has been taken.
    const auto drawing = scene.state.stageCallback;
    scene.state.stageCallback = [&scene, drawing](state::replay::ReplayPresentationStage stage,
                                                  const ChipRamImage& live,
                                                  const RaceTimingEffects& effects) {
        // The scene's callback runs first and the overlay is set afterwards, so these values stand
        // when the stage ends. This happens at each stage of the tick, the one that ends it
        // included.
        drawing(stage, live, effects);
        scene.messageOverlay.shown = 0x80;
        scene.messageOverlay.state = 0;
        scene.messageOverlay.entryCount = 5;
    };
    session.advanceLiveTick(kControlUp, 0, 0);
    // Put back so that later ticks run without the forced message. The replacement also refers to
    // the scene and must not outlive it.
    scene.state.stageCallback = drawing;
}

TEST(LivePictures, AFailedPictureIsNeverReturnedFromTheCache) {
    const char* undrawable = "Native game message outside original range";
    PictureRace race;
    // The session had two frames already. The new one pushes out the oldest, so the good frame is
    // now 0 and the undrawable one is 1.
    runTickWithAnUndrawableMessage(race.session);  // frames: good, bad
    const PresentationCanvas good = race.session.renderStoredFrame(0);
    EXPECT_EQ(invalidArgumentOf([&] { race.session.renderStoredFrame(1); }), undrawable);
    EXPECT_EQ(race.cache().index, -1);
    // The canvas now holds the half-drawn picture: the good frame is drawn again.
    EXPECT_EQ(race.session.renderStoredFrame(0), good);

    // One more tick moves the undrawable frame to index 0, where a blend at 0.5 needs it as the
    // older of the pair.
    race.session.advanceLiveTick(kControlUp, 0, 0);  // frames: bad, good
    const PresentationCanvas newest = race.session.renderStoredFrame(1);
    EXPECT_EQ(invalidArgumentOf([&] { race.session.renderAtPosition(0.5); }), undrawable);
    EXPECT_EQ(race.cache().index, -1);
    // The same position again fails again rather than passing off the half-drawn canvas.
    EXPECT_EQ(invalidArgumentOf([&] { race.session.renderAtPosition(0.5); }), undrawable);
    // A failed blend does not spoil the good frame, which is drawn again in full.
    EXPECT_EQ(race.session.renderStoredFrame(1), newest);
}

TEST(LivePictures, AStoredFrameOutsideTheFramesIsOutOfRange) {
    PictureRace race;
    // Two frames are stored, so 1 is the last valid index. An index is not clamped as a position
    // is.
    EXPECT_THROW(race.session.renderStoredFrame(2), std::out_of_range);
}

TEST(LivePictures, ADisplacementOfTheViewIsCheckedAtOnce) {
    PictureRace race;
    PresentationViewRequest request;
    // The limit itself is still accepted; 2048.5 is the first value tried beyond it.
    request.displacementX = 2048.0;
    EXPECT_NO_THROW(race.session.renderView(0.5, request));
    for (const double bad : {2048.5, std::numeric_limits<double>::infinity(), std::nan("")}) {
        request.displacementX = bad;
        EXPECT_EQ(invalidArgumentOf([&] { race.session.renderView(0.5, request); }),
                  "Invalid observer camera displacement")
            << bad;
    }
}

}  // namespace
}  // namespace tvn

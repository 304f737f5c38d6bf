/*
 * Walks NativeMenuController through its menus with one input per frame and checks the action
 * returned, the phase reached and the menu bytes written to the shared ChipRamImage. In the
 * responsive mode one frame is enough for a step, so whole paths are listed as tables. In the
 * original mode an event needs a wait, a release of the buttons and a second short wait, so those
 * tests let time pass first, usually through holdFor. Other tests cover the fire wait of the Hall
 * of Fame page, the entry points that skip the menus, and the refusal of bad arguments or damaged
 * bytes.
 */
#include "session/native_menu_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "session/front_end_image.h"
#include "session/menu_test_support.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;
using test::frontEndImage;
using test::holdFor;
using test::kBack;
using test::kDown;
using test::keyNumber;
using test::kFire;
using test::kLeft;
using test::kNoInput;
using test::kRight;
using test::kUp;
using test::menuBytes;

using Action = NativeMenuAction;
using Phase = NativeMenuPhase;

// One frame of a walk through the menus in the responsive mode, and what follows it.
struct Step {
    NativeMenuInput input;
    Action action;
    Phase phase;
    // The rows number is the row count less two, so a menu of four rows shows 2. Chosen is 16 once
    // a row has been acted on and 0 while a menu is open. The track and variant keep the last
    // selection, even after going back.
    const char* bytes;  // menuBytes after the frame
};

struct Walk {
    const char* name;
    // Written to the image before the controller is built. The value 11 selects the Super league,
    // which swaps the two variants of a division.
    std::uint8_t league;
    std::vector<Step> steps;
};

class ResponsiveWalks : public testing::TestWithParam<Walk> {};

// Traces of the two tracks that are not 0: in the Super league walk, row 0 is index 0 XOR 3 = 3,
// and track row 1 is entry 2 x 3 + 1 = 7 with variant 0x30 + (7 XOR 1) = 0x36. In BackPaths, row 2
// is index 1 and track row 1 is entry 3, so 3/33.
TEST_P(ResponsiveWalks, ReachTheirPageOrRaceRequest) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x1C9D0, GetParam().league);
    NativeMenuController controller(image);
    // Responsive frames need no release between them: two steps with the same key count as two
    // events, as the repeated fire and Up steps of the walks rely on.
    controller.setNavigationMode(NavigationMode::Responsive);
    int frame = 0;
    for (const Step& step : GetParam().steps) {
        // Frames are counted from 1, so the number in a failure is the position of the step in the
        // walk's list.
        ++frame;
        EXPECT_EQ(controller.advanceCompetitionMenu(step.input, 0.02), step.action)
            << "frame " << frame;
        EXPECT_EQ(controller.phase(), step.phase) << "frame " << frame;
        EXPECT_EQ(menuBytes(image), step.bytes) << "frame " << frame;
    }
}

// The main menu starts on row 1 (Practice); the Practice division menu's row r is division
// index r XOR 3, so it starts on row 3 (index 0, the player's division); index i offers the
// tracks of entries 2i and 2i + 1 (the fixture's tracks 2i and 2i + 1, variants 0x30 + entry,
// the entry XOR 1 in the Super league).
INSTANTIATE_TEST_SUITE_P(
    Cases, ResponsiveWalks,
    testing::Values(
        Walk{"PracticeTrackZero",
             0,
             {
                 {kFire, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 3 chosen 0 style 128 track 0/00"},
                 {kFire, Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 0 chosen 0 style 64 track 0/00"},
                 {kFire, Action::ShowTrackPreview, Phase::TrackPreview,
                  "page 18 menu 28 rows 1 row 0 chosen 16 style 0 track 0/30"},
                 {kFire, Action::StartPracticeRace, Phase::Race,
                  "page 0 menu 28 rows 1 row 0 chosen 16 style 0 track 0/30"},
             }},
        Walk{"PracticeTrackSevenSuperLeague",
             11,
             {
                 {kFire, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 3 chosen 0 style 128 track 0/00"},
                 {keyNumber(1), Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 0 chosen 0 style 128 track 0/00"},
                 {kFire, Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 0 chosen 0 style 64 track 0/00"},
                 {kDown, Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 1 chosen 0 style 64 track 0/00"},
                 {kFire, Action::ShowTrackPreview, Phase::TrackPreview,
                  "page 18 menu 28 rows 1 row 1 chosen 16 style 0 track 7/36"},
                 {kFire, Action::StartPracticeRace, Phase::Race,
                  "page 0 menu 28 rows 1 row 1 chosen 16 style 0 track 7/36"},
             }},
        // The season's first fixture of the player is in round 0 of division 0: track 0.
        Walk{"CompetitionRace",
             0,
             {
                 {kDown, Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 2 chosen 0 style 0 track 0/00"},
                 {kFire, Action::PageChanged, Phase::RoundPage,
                  "page 17 menu 0 rows 2 row 2 chosen 16 style 0 track 0/30"},
                 {kFire, Action::ShowTrackPreview, Phase::TrackPreview,
                  "page 18 menu 0 rows 2 row 2 chosen 16 style 0 track 0/30"},
                 {kLeft, Action::PreviewViewChanged, Phase::TrackPreview,
                  "page 18 menu 0 rows 2 row 2 chosen 16 style 0 track 0/30"},
                 {kFire, Action::StartCompetitionRace, Phase::Race,
                  "page 0 menu 0 rows 2 row 2 chosen 16 style 0 track 0/30"},
             }},
        Walk{"HallOfFameAndBack",
             0,
             {
                 {kUp, Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 0 chosen 0 style 0 track 0/00"},
                 {kFire, Action::OpenHallOfFame, Phase::HallOfFame,
                  "page 16 menu 0 rows 2 row 0 chosen 16 style 0 track 0/00"},
                 {kNoInput, Action::None, Phase::HallOfFame,
                  "page 16 menu 0 rows 2 row 0 chosen 16 style 0 track 0/00"},
                 {kFire, Action::BackFromHallOfFame, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 0 chosen 0 style 0 track 0/00"},
             }},
        // Row 3 of the main menu leads to the disk menu (identity 4, starting on its back row
        // 3); rows 0, 1 and 2 ask for the save menu's load, save and game start.
        Walk{"DiskMenuLoad",
             0,
             {
                 {keyNumber(4), Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 3 chosen 0 style 0 track 0/00"},
                 {kFire, Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 3 chosen 0 style 0 track 0/00"},
                 {keyNumber(1), Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 0 chosen 0 style 0 track 0/00"},
                 {kFire, Action::OpenSaveMenuForLoading, Phase::SaveMenuOpen,
                  "page 16 menu 4 rows 2 row 0 chosen 16 style 0 track 0/00"},
             }},
        Walk{"DiskMenuSaveAndBackAgain",
             0,
             {
                 {keyNumber(4), Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 3 chosen 0 style 0 track 0/00"},
                 {kFire, Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 3 chosen 0 style 0 track 0/00"},
                 {kUp, Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 2 chosen 0 style 0 track 0/00"},
                 {kUp, Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 1 chosen 0 style 0 track 0/00"},
                 {kFire, Action::OpenSaveMenuForSaving, Phase::SaveMenuOpen,
                  "page 16 menu 4 rows 2 row 1 chosen 16 style 0 track 0/00"},
                 // Back from the open save menu returns to the disk menu on the row left.
                 {kBack, Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 1 chosen 0 style 0 track 0/00"},
                 {keyNumber(3), Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 2 chosen 0 style 0 track 0/00"},
                 {kFire, Action::GameStart, Phase::SaveMenuOpen,
                  "page 16 menu 4 rows 2 row 2 chosen 16 style 0 track 0/00"},
             }},
        Walk{"DiskMenuBackRow",
             0,
             {
                 {keyNumber(4), Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 3 chosen 0 style 0 track 0/00"},
                 {kFire, Action::PageChanged, Phase::DiskMenu,
                  "page 16 menu 4 rows 2 row 3 chosen 0 style 0 track 0/00"},
                 {kFire, Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 3 chosen 0 style 0 track 0/00"},
             }},
        // Back climbs out of every menu; the Practice rows chosen before are remembered.
        Walk{"BackPaths",
             0,
             {
                 {kBack, Action::None, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 1 chosen 0 style 0 track 0/00"},
                 {kFire, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 3 chosen 0 style 128 track 0/00"},
                 {kUp, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 2 chosen 0 style 128 track 0/00"},
                 {kFire, Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 0 chosen 0 style 64 track 0/00"},
                 {kDown, Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 1 chosen 0 style 64 track 0/00"},
                 {kFire, Action::ShowTrackPreview, Phase::TrackPreview,
                  "page 18 menu 28 rows 1 row 1 chosen 16 style 0 track 3/33"},
                 {kBack, Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 1 chosen 0 style 64 track 3/33"},
                 {kBack, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 2 chosen 0 style 128 track 3/33"},
                 {kBack, Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 1 chosen 0 style 0 track 3/33"},
                 {kFire, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 2 chosen 0 style 128 track 3/33"},
             }},
        // Back from the competition's preview returns to the round page; the track's back row
        // returns to the Practice division menu.
        Walk{"CompetitionPreviewBack",
             0,
             {
                 {kDown, Action::PageChanged, Phase::MainMenu,
                  "page 16 menu 0 rows 2 row 2 chosen 0 style 0 track 0/00"},
                 {kFire, Action::PageChanged, Phase::RoundPage,
                  "page 17 menu 0 rows 2 row 2 chosen 16 style 0 track 0/30"},
                 {kFire, Action::ShowTrackPreview, Phase::TrackPreview,
                  "page 18 menu 0 rows 2 row 2 chosen 16 style 0 track 0/30"},
                 {kBack, Action::PageChanged, Phase::RoundPage,
                  "page 17 menu 0 rows 2 row 2 chosen 16 style 0 track 0/30"},
             }},
        Walk{"PracticeTrackBackRow",
             0,
             {
                 {kFire, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 3 chosen 0 style 128 track 0/00"},
                 {kFire, Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 0 chosen 0 style 64 track 0/00"},
                 {keyNumber(3), Action::PageChanged, Phase::PracticeTrackMenu,
                  "page 16 menu 28 rows 1 row 2 chosen 0 style 64 track 0/00"},
                 {kFire, Action::PageChanged, Phase::PracticeDivisionMenu,
                  "page 16 menu 24 rows 2 row 3 chosen 0 style 128 track 0/00"},
             }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the original mode's waits -------------------------------------------------------------

constexpr double kFifteenFrames = 2'314'218.0 / 7'093'790.0;
// About 0.3252 s against 0.3262 s without the correction. The tests below choose their times
// between or just beyond such limits, for example 0.33 s to pass either one.
constexpr double kFifteenFramesInPhaseTwo = (2'314'218.0 - 7'230.0) / 7'093'790.0;
constexpr double kTwentyFrames = 3'085'618.0 / 7'093'790.0;
constexpr double kTwoFrames = 308'578.0 / 7'093'790.0;

// A frame is 154,280 cycles, and a wait adds 18 cycles once, whatever its length: 15 x 154,280 +
// 18 = 2,314,218. The cycles are divided by the PAL clock of 7,093,790 Hz.
TEST(OriginalFramesToSeconds, CountsOriginalCyclesAndTheCorrection) {
    EXPECT_DOUBLE_EQ(originalFramesToSeconds(15, 0), kFifteenFrames);
    EXPECT_DOUBLE_EQ(originalFramesToSeconds(15, 15), kFifteenFramesInPhaseTwo);
    EXPECT_DOUBLE_EQ(originalFramesToSeconds(20, 0), kTwentyFrames);
    EXPECT_DOUBLE_EQ(originalFramesToSeconds(2, 0), kTwoFrames);
    EXPECT_DOUBLE_EQ(originalFramesToSeconds(3, 0), (3 * 154'280.0 + 18) / 7'093'790.0);
    // No frames means no wait. With the formula alone, the correction would make this result
    // negative: 18 - 7,230 cycles.
    EXPECT_EQ(originalFramesToSeconds(0, 15), 0.0);
}

// A menu is entered with a 15-frame wait; then every button must be up, then 2 frames, and
// only then is the input read.
TEST(OriginalMenuRhythm, WaitsReleaseAndReadsOncePerEvent) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    EXPECT_DOUBLE_EQ(controller.waitSeconds(), kFifteenFrames);
    // This byte is 20 while the entry wait runs and is back at 0 once it has run out.
    EXPECT_EQ(image.readByte(0x1BB1A), 20);
    EXPECT_EQ(controller.advanceCompetitionMenu(kDown, 0.3), Action::None);
    EXPECT_EQ(controller.subStep(), 0);
    // The wait runs out while Down is held: the release wait keeps it from counting.
    EXPECT_EQ(controller.advanceCompetitionMenu(kDown, 0.03), Action::None);
    // 0.3 + 0.03 = 0.33 s has passed the 0.3262 s wait. Sub-step 1 lasts as long as a button is
    // down, so even a further second of Down changes nothing.
    EXPECT_EQ(controller.subStep(), 1);
    EXPECT_EQ(image.readByte(0x1BB1A), 0);
    EXPECT_EQ(controller.advanceCompetitionMenu(kDown, 1.0), Action::None);
    EXPECT_EQ(controller.subStep(), 1);
    EXPECT_EQ(controller.advanceCompetitionMenu(kNoInput, 0.02), Action::None);
    EXPECT_EQ(controller.subStep(), 2);
    // The two frames start in full: the 0.02 s of the call that saw the release are not taken off.
    EXPECT_DOUBLE_EQ(controller.waitSeconds(), kTwoFrames);
    EXPECT_EQ(controller.advanceCompetitionMenu(kDown, 0.04), Action::None);
    // Two frames are about 0.0435 s, so 0.04 s is too short and the next 0.004 s completes it.
    // Down is read in that same call and moves the row from 1 to 2.
    EXPECT_EQ(controller.advanceCompetitionMenu(kDown, 0.004), Action::PageChanged);
    EXPECT_EQ(image.readByte(0x1BBD6), 2);
    EXPECT_EQ(controller.subStep(), 0) << "the row was moved, not chosen";
    EXPECT_DOUBLE_EQ(controller.waitSeconds(), kFifteenFrames);
    // Held on, Down does not repeat.
    EXPECT_EQ(holdFor(controller, kDown, 2.0), Action::None);
    EXPECT_EQ(image.readByte(0x1BBD6), 2);
}

// The key is accepted on row 0 although the row cannot go lower: the action is PageChanged and the
// 15-frame wait begins again. Code that waits for a changed row byte would miss this event.
TEST(OriginalMenuRhythm, UpOnTheFirstRowIsStillAnEvent) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    // Half a second without input covers the 15-frame wait, the release and the two frames, about
    // 0.37 s plus rounding to whole frames. After it the next press is read at once.
    holdFor(controller, kNoInput, 0.5);
    ASSERT_EQ(holdFor(controller, kUp, 0.1), Action::PageChanged);
    holdFor(controller, kNoInput, 0.5);
    ASSERT_EQ(image.readByte(0x1BBD6), 0);
    EXPECT_EQ(holdFor(controller, kUp, 0.1), Action::PageChanged);
    EXPECT_EQ(image.readByte(0x1BBD6), 0);
    EXPECT_GT(controller.waitSeconds(), 0.2) << "the 15-frame wait started";
}

// Unlike a move against the edge of the menu, a move to a disabled row is no event at all. It
// starts no wait, which is why key 3 can act right after the two refused keys.
TEST(OriginalMenuRhythm, ADisabledHallOfFameRowCannotBeReached) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setHallOfFameRowEnabled(false);
    holdFor(controller, kNoInput, 0.5);
    EXPECT_EQ(holdFor(controller, kUp, 0.3), Action::None);
    EXPECT_EQ(holdFor(controller, keyNumber(1), 0.3), Action::None);
    EXPECT_EQ(image.readByte(0x1BBD6), 1);
    EXPECT_EQ(holdFor(controller, keyNumber(3), 0.1), Action::PageChanged);
    EXPECT_EQ(image.readByte(0x1BBD6), 2);
}

// The Practice track menu writes the wait correction 15 before its 15-frame waits, which makes
// them 7,230 cycles shorter; the 20-frame wait before the preview starts after the correction
// was cleared.
TEST(OriginalMenuRhythm, ThePracticeTrackMenusWaitsAreShorter) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    holdFor(controller, kNoInput, 0.5);
    // In the original mode choosing and acting are two events, each reported as PageChanged: the
    // press marks the row, and the page behind it opens when the 15-frame wait has run out. Fire
    // may stay down during that wait.
    ASSERT_EQ(holdFor(controller, kFire, 0.1), Action::PageChanged);  // Practice chosen
    ASSERT_EQ(holdFor(controller, kFire, 1.0), Action::PageChanged);  // acted on: division menu
    holdFor(controller, kNoInput, 0.5);
    ASSERT_EQ(holdFor(controller, kFire, 0.1), Action::PageChanged);
    ASSERT_EQ(holdFor(controller, kNoInput, 1.0), Action::PageChanged);
    ASSERT_EQ(controller.phase(), Phase::PracticeTrackMenu);
    // The correction byte is 15 while this menu is open, and the wait shrinks by 7,230 cycles,
    // about a millisecond.
    EXPECT_EQ(image.readByte(0x1BB1B), 15);
    EXPECT_NEAR(controller.waitSeconds(), kFifteenFramesInPhaseTwo, 1e-12);
    holdFor(controller, kNoInput, 0.5);
    ASSERT_EQ(holdFor(controller, kFire, 0.1), Action::PageChanged);
    EXPECT_DOUBLE_EQ(controller.waitSeconds(), kFifteenFramesInPhaseTwo);
    // The wait runs out, the row is acted on, and the wait before the preview begins.
    EXPECT_EQ(controller.advanceCompetitionMenu(kNoInput, 0.33), Action::None);
    // 0.33 s is beyond the shorter wait of 0.3252 s. The time left over is not passed on, so the
    // 20-frame wait stands at its full 0.435 s and the next two calls can bracket its end by a
    // millisecond.
    EXPECT_DOUBLE_EQ(controller.waitSeconds(), kTwentyFrames);
    EXPECT_EQ(controller.advanceCompetitionMenu(kNoInput, kTwentyFrames - 0.001), Action::None);
    EXPECT_EQ(controller.advanceCompetitionMenu(kNoInput, 0.002), Action::ShowTrackPreview);
}

// The preview turns only once every button has been released since it appeared, and a held
// key never repeats.
TEST(OriginalTrackPreview, TurnsOnlyAfterEveryButtonWasReleased) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    // Three fires in the responsive mode lead through the division menu and the track menu to the
    // preview, without the waits of the original mode.
    for (int k = 0; k < 3; ++k) {
        controller.advanceCompetitionMenu(kFire, 0.02);
    }
    ASSERT_EQ(controller.phase(), Phase::TrackPreview);
    controller.setNavigationMode(NavigationMode::Original);
    const std::uint8_t view = image.readByte(0x1BB57);
    // Left is down in the first original frame, before a release was seen, so it must not turn the
    // view. The byte at 0x5D9DA records it as held.
    EXPECT_EQ(controller.advanceCompetitionMenu(kLeft, 0.02), Action::None);
    EXPECT_EQ(image.readByte(0x5D9DA), 4) << "Left is still held from before";
    EXPECT_EQ(controller.advanceCompetitionMenu(kNoInput, 0.02), Action::None);
    EXPECT_EQ(controller.advanceCompetitionMenu(kLeft, 0.02), Action::PreviewViewChanged);
    // The cast matches the wrap of a byte: the sum is an int, and a view of 255 would otherwise be
    // compared with 256.
    EXPECT_EQ(image.readByte(0x1BB57), static_cast<std::uint8_t>(view + 1));
    EXPECT_EQ(holdFor(controller, kLeft, 1.0), Action::None);
    EXPECT_EQ(controller.advanceCompetitionMenu(kNoInput, 0.02), Action::None);
    // Right undoes the step of Left, so the view returns to its first value. Fire needs the same
    // release as the turns before it starts the race.
    EXPECT_EQ(controller.advanceCompetitionMenu(kRight, 0.02), Action::PreviewViewChanged);
    EXPECT_EQ(image.readByte(0x1BB57), view);
    EXPECT_EQ(controller.advanceCompetitionMenu(kNoInput, 0.02), Action::None);
    EXPECT_EQ(controller.advanceCompetitionMenu(kFire, 0.02), Action::StartPracticeRace);
}

// Back belongs to the responsive mode. In the original mode both ways of asking for it, the goBack
// call and the input, leave the phase alone, even when Back is held for longer than the waits.
TEST(OriginalMode, BackIsNotHonoured) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    controller.advanceCompetitionMenu(kFire, 0.02);
    ASSERT_EQ(controller.phase(), Phase::PracticeDivisionMenu);
    controller.setNavigationMode(NavigationMode::Original);
    EXPECT_EQ(controller.goBack(), Action::None);
    EXPECT_EQ(holdFor(controller, kBack, 1.0), Action::None);
    EXPECT_EQ(controller.phase(), Phase::PracticeDivisionMenu);
}

// --- the Hall of Fame page's fire wait ---------------------------------------------------------

TEST(FireWait, NeedsARelease5FramesAndAPress) {
    FireWait wait;
    // A new FireWait first wants fire to be up, so the press that opened the page cannot close it
    // as well, however much time passes.
    EXPECT_FALSE(wait.update(kMenuFire, 1.0));
    EXPECT_EQ(wait.state(), FireWait::State::WaitForRelease);
    EXPECT_FALSE(wait.update(0, 0.5));
    EXPECT_EQ(wait.state(), FireWait::State::Debounce);
    // Five frames: (5 x 154,280 + 18) / 7,093,790. The 0.5 s of the call that saw the release do
    // not count towards them, or the debounce would be over already.
    EXPECT_DOUBLE_EQ(wait.seconds(), 0.10874553658904479);
    EXPECT_FALSE(wait.update(kMenuFire, 0.1));
    EXPECT_EQ(wait.state(), FireWait::State::Debounce) << "fire during the debounce is ignored";
    // 0.1 + 0.01 = 0.11 s passes the limit of about 0.1087 s. The fire held in the call before is
    // not remembered; a press has to be seen from here on.
    EXPECT_FALSE(wait.update(0, 0.01));
    EXPECT_EQ(wait.state(), FireWait::State::WaitForPress);
    EXPECT_TRUE(wait.update(kMenuFire, 0.0));
    EXPECT_TRUE(wait.update(0, 0.0)) << "done stays done";
    // Once done, update keeps answering true without a press, so rearm is needed before the object
    // can be used for another wait.
    wait.rearm();
    EXPECT_EQ(wait.state(), FireWait::State::WaitForRelease);
    EXPECT_EQ(invalidArgumentOf([&] { wait.update(0, -0.001); }),
              "Negative fire-wait elapsed time");
}

// A debounce that runs out in the same call as fire is down completes at once.
TEST(FireWait, ADebounceEndingUnderAPressCompletes) {
    FireWait wait;
    // The release is seen with no time elapsed and starts the debounce. The next call both ends it
    // and finds fire down, so no further frame is needed.
    wait.update(0, 0.0);
    EXPECT_TRUE(wait.update(kMenuFire, 0.2));
}

TEST(OriginalHallOfFame, LeavesOnlyAfterTheFireWait) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    holdFor(controller, kNoInput, 0.5);
    holdFor(controller, kUp, 0.1);
    holdFor(controller, kNoInput, 0.5);
    ASSERT_EQ(holdFor(controller, kFire, 0.1), Action::PageChanged);
    // Fire is still down when the page opens. The page then needs a release and its own five
    // frames, about 0.11 s; the 0.2 s without input below cover both, and the next frame with fire
    // leaves.
    ASSERT_EQ(holdFor(controller, kFire, 1.0), Action::OpenHallOfFame);
    EXPECT_EQ(image.readByte(0x5D724), 66);
    EXPECT_EQ(holdFor(controller, kFire, 1.0), Action::None) << "fire still held";
    EXPECT_EQ(holdFor(controller, kNoInput, 0.2), Action::None);
    EXPECT_EQ(holdFor(controller, kFire, 0.02), Action::BackFromHallOfFame);
    EXPECT_EQ(controller.phase(), Phase::MainMenu);
}

// --- entry points --------------------------------------------------------------------------

TEST(MainMenuRowCount, ThreeRowsHideTheDiskMenu) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    controller.advanceCompetitionMenu(keyNumber(4), 0.02);
    controller.advanceCompetitionMenu(kFire, 0.02);
    ASSERT_EQ(controller.phase(), Phase::DiskMenu);
    // Back from the disk menu lands on row 3, the row that led there. That is the row which
    // disappears when the menu is cut to three.
    controller.advanceCompetitionMenu(kBack, 0.02);
    ASSERT_EQ(image.readByte(0x1BBD6), 3) << "the remembered row";
    // The call has to move the selection along with the count. It sets the row-count byte to 3 - 2
    // = 1 and lowers the selected row from 3 to 2, both in the image and in the row remembered for
    // the continuation. Otherwise the menu would stand on a row it no longer has.
    controller.setMainMenuRowCount(3);
    EXPECT_EQ(image.readByte(0x1BB8D), 1);
    EXPECT_EQ(image.readByte(0x1BBD6), 2);
    EXPECT_EQ(controller.continuation().mainMenuRow, 2);
    EXPECT_EQ(controller.advanceCompetitionMenu(kDown, 0.02), Action::PageChanged);
    EXPECT_EQ(image.readByte(0x1BBD6), 2) << "row 2 is the last";
    // Key 4 names a row that is gone and is no event, while Down on the last row still counts as
    // one.
    EXPECT_EQ(controller.advanceCompetitionMenu(keyNumber(4), 0.02), Action::None);
    EXPECT_EQ(invalidArgumentOf([&] { controller.setMainMenuRowCount(5); }),
              "Invalid main menu row count");
}

// Both calls act in the default original mode without its waits, but they require the main menu.
// After the first startPractice the phase has changed, so either call throws a logic_error.
TEST(StartCompetitionAndPractice, ChooseTheirRowAtOnceFromTheMainMenu) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    image.writeByte(0x1BB1B, 9);
    EXPECT_EQ(controller.startPractice(), Action::PageChanged);
    EXPECT_EQ(controller.phase(), Phase::PracticeDivisionMenu);
    EXPECT_EQ(thrownMessage<std::logic_error>([&] { controller.startCompetition(); }),
              "Competition must start at Main");
    EXPECT_EQ(thrownMessage<std::logic_error>([&] { controller.startPractice(); }),
              "Practice must start at Main");

    // A second image and controller are needed, since the first pair has left the main menu.
    ChipRamImage other = frontEndImage();
    NativeMenuController competition(other);
    EXPECT_EQ(competition.startCompetition(), Action::PageChanged);
    EXPECT_EQ(competition.phase(), Phase::RoundPage);
    EXPECT_TRUE(competition.competition());
    EXPECT_EQ(other.readByte(0x1CA22), 128);
}

// A restored controller must take its state from the continuation and write nothing, because the
// image already holds the bytes that belong to it. A controller built without one starts the main
// menu's wait instead. Here no wait is pending, and reading the continuation back gives the same
// values.
TEST(Continuation, RestoresTheControllerWithoutTouchingTheImage) {
    ChipRamImage image = frontEndImage();
    const NativeMenuContinuation frozen{5, 1, 0, 2, 11, 2, 1, 0, {1, 0, 1, -1}};
    const ChipRamImage before = image;
    NativeMenuController controller(image, frozen);
    EXPECT_TRUE(image == before);
    EXPECT_EQ(controller.continuation(), frozen);
    EXPECT_EQ(controller.subStep(), 3);
    EXPECT_EQ(controller.waitSeconds(), 0.0);
    EXPECT_EQ(controller.phase(), Phase::RoundPage);
    EXPECT_EQ(controller.division(), 2u);
    EXPECT_EQ(controller.league(), 11u);
}

TEST(Continuation, RefusesPhasesDivisionsAndLeaguesOutsideTheOriginalRange) {
    ChipRamImage image = frontEndImage();
    // Each entry breaks one field and leaves the others valid: phase 19, division 4 (the divisions
    // are 0 to 3) and league 5. The three share one message, so the text does not tell which field
    // was wrong.
    for (const NativeMenuContinuation& bad :
         {NativeMenuContinuation{19, 0, 0, 0, 0}, NativeMenuContinuation{0, 0, 0, 4, 0},
          NativeMenuContinuation{0, 0, 0, 0, 5}}) {
        EXPECT_EQ(invalidArgumentOf([&] { NativeMenuController controller(image, bad); }),
                  "Invalid continuation phase");
    }
}

TEST(PracticeTrackSelection, RefusesADamagedDivisionIndex) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    controller.advanceCompetitionMenu(kFire, 0.02);
    controller.advanceCompetitionMenu(kFire, 0.02);
    ASSERT_EQ(controller.phase(), Phase::PracticeTrackMenu);
    // The index is read again from the image when the track is chosen, not kept from the menu's
    // opening. Index 4 would ask for entries 8 and 9, so the choice must fail before a track is
    // looked up. The error is a runtime_error, as the fault lies in the image and not in an
    // argument.
    image.writeByte(0x5EB7C, 4);
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { controller.advanceCompetitionMenu(kFire, 0.02); }),
              "Invalid original Practice track selection");
}

TEST(AdvanceCompetitionMenu, RefusesNegativeTime) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    EXPECT_EQ(invalidArgumentOf([&] { controller.advanceCompetitionMenu(kNoInput, -0.001); }),
              "Negative menu elapsed time");
}

// A Practice race returns to the Practice track menu it was chosen from.
TEST(ResumeAfterRace, PracticeReturnsToTheTrackMenu) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setNavigationMode(NavigationMode::Responsive);
    // The four fires open the division menu, the track menu, the preview and the race, in that
    // order. resumeAfterRace then has to set the page code from 0 back to 16, the row menus'
    // value, as well as the phase.
    for (int k = 0; k < 4; ++k) {
        controller.advanceCompetitionMenu(kFire, 0.02);
    }
    ASSERT_EQ(controller.phase(), Phase::Race);
    controller.resumeAfterRace();
    EXPECT_EQ(controller.phase(), Phase::PracticeTrackMenu);
    EXPECT_EQ(image.readByte(0x57C62), 16);
    EXPECT_EQ(image.readByte(0x5EB7D), 0);
    EXPECT_EQ(image.readByte(0x1BBD6), 0) << "the row of the track raced";
}

// The argument true asks for the disk menu. The original mode ignores it and returns to the main
// menu; the responsive mode follows it, and false leads to the main menu again.
TEST(ReturnFromInterstitial, GoesToTheDiskMenuOnlyWhenResponsive) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.returnFromInterstitial(true);
    EXPECT_EQ(controller.phase(), Phase::MainMenu);
    controller.setNavigationMode(NavigationMode::Responsive);
    controller.returnFromInterstitial(true);
    EXPECT_EQ(controller.phase(), Phase::DiskMenu);
    controller.returnFromInterstitial(false);
    EXPECT_EQ(controller.phase(), Phase::MainMenu);
}

// The row-menu page is drawn from the image's menu bytes and the rows that cannot be chosen.
TEST(MenuView, ReadsTheMenuBytes) {
    ChipRamImage image = frontEndImage();
    NativeMenuController controller(image);
    controller.setHallOfFameRowEnabled(false);
    // The view is a copy of the state at this moment, so it has to be fetched again after each
    // step below.
    NativeMenuView view = controller.menuView();
    EXPECT_EQ(view.menuIdentity, 0u);
    // The last row is the row-count byte plus one: 2 + 1 = 3 here, and 1 + 1 = 2 in the Practice
    // track menu.
    EXPECT_EQ(view.lastRow, 3u);
    EXPECT_EQ(view.selectedRow, 1u);
    // The disabled rows are a bit mask in which bit 0 stands for row 0. The Hall of Fame row
    // belongs to the main menu, so the mask is 0 again in the Practice menus.
    EXPECT_EQ(view.disabledRows, 1u) << "the Hall of Fame row";
    EXPECT_EQ(view.alternateStrings, 0);
    controller.setNavigationMode(NavigationMode::Responsive);
    controller.advanceCompetitionMenu(kFire, 0.02);
    view = controller.menuView();
    EXPECT_EQ(view.menuIdentity, 24u);
    EXPECT_EQ(view.alternateStrings, 1) << "bit 7 of the Practice division menu's style";
    EXPECT_EQ(view.disabledRows, 0u);
    // Up goes from row 3 to row 2, and 2 XOR 3 gives division index 1, which the view reports once
    // fire has opened the track menu.
    controller.advanceCompetitionMenu(kUp, 0.02);
    controller.advanceCompetitionMenu(kFire, 0.02);
    view = controller.menuView();
    EXPECT_EQ(view.menuIdentity, 28u);
    EXPECT_EQ(view.lastRow, 2u);
    EXPECT_EQ(view.practiceDivision, 1u);
    EXPECT_EQ(view.alternateStrings, 0) << "the Practice track menu's style is 64";
    EXPECT_NO_THROW(composeNativeMenuPage(image, view));
}

}  // namespace
}  // namespace tvn

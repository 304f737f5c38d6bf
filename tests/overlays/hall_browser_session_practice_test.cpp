// The Hall browser opened from a career's main menu through the game session, over real Hall
// stores holding boards of known content, and the Practice race against a row's ghost.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fixtures/image_difference.h"
#include "fixtures/temporary_folder.h"
#include "game_files/career_checkpoint.h"
#include "hall_submission_fixtures.h"
#include "hall_test_support.h"
#include "overlays/hall_browser_page.h"
#include "overlays/hall_practice.h"
#include "records/ghost/ghost_track_identity.h"
#include "saved_game_runs.h"

namespace tvn {
namespace {

using fixtures::SavedGameRun;
using Phase = NativeMenuPhase;
namespace ts = runtime::testing_support;

constexpr std::uint32_t kPlayerName = 0x1ED5B;  // 12 bytes, player 0
constexpr std::uint32_t kTrackId = 0x1CA33;
constexpr std::uint32_t kRivals = 12;

// A session with a new career "ANN" at its main menu, and the Original Hall board of the menus'
// track holding twelve lap entries "Rival A" .. "Rival L" of 1:10.01 .. 1:10.12, each with a
// ghost of its own.
class HallBrowserSession : public testing::Test {
protected:
    HallBrowserSession() : run_(root_.path()) {
        NativeGame& game = run_.game();
        runtime::NativeCheckpoint checkpoint;
        checkpoint.image = std::make_unique<ChipRamImage>(game.image());
        game.state().restoreCareerCheckpoint(
            runtime::encodeCareerCheckpoint(game.state().pristineImage(), checkpoint));
        const char name[] = "ANN         ";
        for (std::uint32_t k = 0; k < 12; ++k) {
            game.image().writeByte(kPlayerName + k, static_cast<std::uint8_t>(name[k]));
        }
        game.state().careers().newCareerPending = true;
        game.state().createCareer();
        board_ = ts::lapBoard(game.image().readByte(kTrackId) & 7);
        const runtime::HallCompatibility compatibility{
            runtime::ghostTrackIdentity(game.state().gameData().payload), 1};
        for (std::uint32_t k = 0; k < kRivals; ++k) {
            const auto attempt = static_cast<std::uint8_t>(k + 1);
            const runtime::HallBcdTime time = ts::bcdTime(7001 + k);
            runtime::HallGhost ghost = ts::hallLapGhost(attempt, board_, time);
            ghost.compatibility = compatibility;
            runtime::HallSubmission lap;
            lap.entry = runtime::testing_support::hallEntry(
                board_.track, 0, 0, std::string("Rival ") + static_cast<char>('A' + k), time,
                attempt);
            lap.recording = ts::shared(std::move(ghost));
            game.state().hallStore()->submit(std::move(lap));
        }
        EXPECT_TRUE(game.state().hallStore()->waitUntilIdle());
    }

    // One Enhanced lap entry "Rival E" of 70.5 s with its ghost on the same board.
    void submitEnhancedRival() {
        NativeGame& game = run_.game();
        runtime::EnhancedSubmission lap =
            ts::enhancedWithoutGhost(40, board_, 70'500'000, "Rival E");
        runtime::EnhancedHallGhost ghost = ts::enhancedLapGhost(40, board_, 70'500'000);
        ghost.compatibility = game.state().enhancedBestBook()->compatibility();
        lap.recording = ts::shared(std::move(ghost));
        game.state().enhancedHallStore()->submit(std::move(lap));
        ASSERT_TRUE(game.state().enhancedHallStore()->waitUntilIdle());
    }

    NativeGame& game() { return run_.game(); }
    const HallBrowserModel& model() { return game().hallBrowser().model; }

    // Frames until `done` holds, giving the Hall worker time between them.
    bool waitFor(const std::function<bool()>& done) {
        for (int k = 0; k < 500 && !done(); ++k) {
            run_.script().frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // The career's "Hall of Fame" row, then the board's read.
    void openBrowser() {
        ASSERT_EQ(game().frontEndPhase(), Phase::MainMenu);
        run_.confirm();
        ASSERT_TRUE(game().hallBrowser().open);
        ASSERT_EQ(game().frontEndPhase(), Phase::HallOfFame);
        ASSERT_TRUE(waitFor([&] { return !model().loading; }));
    }

    void focusRows() {
        for (int k = 0; k < 4 && model().focus != HallBrowserFocus::Rows; ++k) {
            run_.down(1);
        }
        ASSERT_EQ(model().focus, HallBrowserFocus::Rows);
    }

    fixtures::TemporaryFolder root_;
    SavedGameRun run_;
    runtime::HallBoardKey board_{};
};

TEST_F(HallBrowserSession, TheBrowserShowsTheBoardOfTheCareersTrackTenRowsAPage) {
    openBrowser();
    EXPECT_EQ(model().board.track, board_.track);
    EXPECT_EQ(model().driverName, "ANN");
    ASSERT_EQ(model().rowCount(), kRivals);
    EXPECT_EQ(model().pageCount(), 2u);
    EXPECT_EQ(model().rowName(0), "Rival A");
    EXPECT_EQ(model().rowTimeText(11), "1:10.12");
    const runtime::NativeMenuImage shown = game().state().composeFrontEndPage();
    EXPECT_EQ(shown.pixels, drawHallBrowserPage(game().image(), model()).pixels)
        << "the browser draws the Hall of Fame phase";
}

TEST_F(HallBrowserSession, PickingALapRacesItsGhostInPracticeAndBackReturnsToTheSameRow) {
    openBrowser();
    focusRows();
    run_.down(2);
    ASSERT_EQ(model().selectedRow, 2u);
    ASSERT_TRUE(model().canRaceSelectedRow());
    const runtime::AttemptIdentity picked = model().rowIdentity(2);
    const ChipRamImage atBrowser = game().image();

    run_.confirm();  // the ghost is pinned, then the Practice preview
    ASSERT_TRUE(waitFor([&] { return game().state().hallChallenge().has_value(); }));
    run_.settle();
    const HallChallengeContinuation& challenge = *game().state().hallChallenge();
    ASSERT_TRUE(challenge.original.has_value());
    EXPECT_FALSE(challenge.enhanced.has_value());
    EXPECT_EQ(challenge.original->pinned->attemptIdentity, picked);
    EXPECT_EQ(challenge.original->driverName, "Rival C");
    ASSERT_NE(challenge.original->ghost, nullptr) << "the lap recorder's target";
    EXPECT_EQ(challenge.original->ghost->lap->samples, challenge.original->pinned->samples);
    EXPECT_FALSE(game().hallBrowser().open);
    EXPECT_EQ(game().frontEndPhase(), Phase::TrackPreview);
    EXPECT_EQ(game().image().readByte(kTrackId), board_.track)
        << "the Practice preview of its track";
    EXPECT_EQ(game().effectiveTimingCategory(), TimingCategory::Original);

    // The preview carries the rival line: the page is the banner over the preview.
    const runtime::NativeMenuImage banner = game().state().hall().composeRivalBanner();
    EXPECT_EQ(hallRivalText(*challenge.original->pinned), "Hall rival: Rival C 1:10.03 Normal");
    std::uint32_t lit = 0;
    for (std::uint32_t y = 191; y <= 198; ++y) {
        for (std::uint32_t x = 7; x < 320; ++x) {
            lit += banner.pixels[y * 320 + x] == 15 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 0u) << "the rival line is drawn on rows 191..198";

    run_.back();  // Back on the preview: the browser again
    EXPECT_FALSE(game().state().hallChallenge().has_value());
    ASSERT_TRUE(game().hallBrowser().open);
    EXPECT_EQ(game().frontEndPhase(), Phase::HallOfFame);
    EXPECT_EQ(fixtures::firstImageDifference(game().image(), atBrowser), "");
    ASSERT_TRUE(waitFor([&] { return !model().loading; }));
    EXPECT_EQ(model().focus, HallBrowserFocus::Rows);
    EXPECT_EQ(model().selectedRow, 2u) << "the same entry is selected again";
}

TEST_F(HallBrowserSession, AnEnhancedGhostIsRacedInEnhancedTiming) {
    submitEnhancedRival();
    game().setTimingCategory(TimingCategory::Enhanced);
    openBrowser();
    ASSERT_EQ(model().timing, kHallTimingEnhanced);
    ASSERT_EQ(model().rowCount(), 1u);
    focusRows();
    ASSERT_TRUE(model().canRaceSelectedRow());
    run_.confirm();
    ASSERT_TRUE(waitFor([&] { return game().state().hallChallenge().has_value(); }));
    run_.settle();
    ASSERT_TRUE(game().state().hallChallenge()->enhanced.has_value());
    EXPECT_EQ(game().state().hallChallenge()->enhanced->driverName, "Rival E");
    EXPECT_EQ(game().effectiveTimingCategory(), TimingCategory::Enhanced);
    EXPECT_EQ(game().liveSession().timingCategory(), 1u);
    EXPECT_EQ(game().frontEndPhase(), Phase::TrackPreview);
    run_.back();
    EXPECT_TRUE(game().hallBrowser().open);
    EXPECT_EQ(game().liveSession().timingCategory(), 1u) << "the setting again";
}

// A pinned Enhanced ghost that no longer fits the session when it arrives (here: the career
// was closed while the ghost was read) is not raced: the browser stays open with a notice.
TEST_F(HallBrowserSession, AnEnhancedGhostThatDoesNotFitKeepsTheBrowserOpenWithANotice) {
    submitEnhancedRival();
    game().setTimingCategory(TimingCategory::Enhanced);
    openBrowser();
    focusRows();
    FrameInput fire;
    fire.menuFlags = kMenuFire;
    run_.script().frame(fire);  // the pin is asked for
    ASSERT_TRUE(game().hallBrowser().reads->waitingForGhost());
    game().state().careers().careerOpen = false;
    ASSERT_TRUE(waitFor([&] { return !game().hallBrowser().reads->waitingForGhost(); }));
    game().state().careers().careerOpen = true;
    EXPECT_FALSE(game().state().hallChallenge().has_value());
    EXPECT_TRUE(game().hallBrowser().open);
    EXPECT_EQ(game().frontEndPhase(), Phase::HallOfFame);
    EXPECT_EQ(game().state().noticeText(), "Enhanced challenge differs from session context");
    EXPECT_GT(game().state().noticeSeconds(), 0.0);
}

TEST_F(HallBrowserSession, BackFromTheBrowserReturnsToTheCareersMainMenu) {
    openBrowser();
    run_.back();
    EXPECT_FALSE(game().hallBrowser().open);
    EXPECT_EQ(game().frontEndPhase(), Phase::MainMenu);
    EXPECT_EQ(game().transitionStep(), TransitionStep::None)
        << "responsive: the menu comes in the same frame";
}

}  // namespace
}  // namespace tvn

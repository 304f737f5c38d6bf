// The careers overlay and the career lifecycle through the game session, over real stores in a
// temporary player-data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/file_system_fake.h"
#include "fixtures/image_difference.h"
#include "fixtures/synthetic_game_data.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "game_files/career_checkpoint.h"
#include "game_session/native_game.h"
#include "game_session/native_game_state.h"
#include "overlays/career_overlay_page.h"
#include "records/ghost/ghost_track_identity.h"
#include "records/hall/hall_index_file.h"

namespace tvn {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using runtime::kCareerPageChooser;
using runtime::kCareerPageClosed;
using runtime::kCareerPageLeaveConfirmation;
using runtime::kCareerPageNotice;
using runtime::kCareerPageSaveFailure;

constexpr std::uint32_t kPlayerName = 0x1ED5B;  // 12 bytes, player 0
// After a checkpoint save the open career's division follows this byte, so changing it gives a
// save something that can be recognised later.
constexpr std::uint32_t kDivision = 0x1C9CE;

// Everything except the menu flags keeps its default. A FrameInput{} between two presses therefore
// stands for the keys being let go.
FrameInput press(std::uint8_t flags) {
    FrameInput input;
    input.menuFlags = flags;
    return input;
}

// A file system that runs a chosen action once, on the first look at a folder of a chosen name:
// the career's save looks at its folder on the session's thread before it queues the write, so
// the action runs inside the frame that saves.
class ActionAtFolderLook final : public fixtures::ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    // Arms the action for one use. The name is that of the last path component, and it must not be
    // empty, because ran() takes an empty name to mean that nothing was armed.
    void atLook(fs::path folderName, std::function<void()> action) {
        const std::lock_guard lock(mutex_);
        folderName_ = std::move(folderName);
        action_ = std::move(action);
    }
    // False before atLook and while the action waits. It turns true when enter() takes the action
    // out, which is just before the action runs.
    bool ran() {
        const std::lock_guard lock(mutex_);
        return !action_ && !folderName_.empty();
    }

private:
    platform::SystemError enter(FileCall call, const fs::path& path, const fs::path*) override {
        std::function<void()> action;
        {
            const std::lock_guard lock(mutex_);
            // Other calls on the folder, and status calls on the files inside it, do not match and
            // leave the action armed.
            if (call == FileCall::Status && action_ && path.filename() == folderName_) {
                action = std::move(action_);
                // A moved-from std::function may hold anything, so it is cleared explicitly: a
                // second look must not run the action again, and ran() tests for the empty state.
                action_ = nullptr;
            }
        }
        // The action runs after the lock is released. It may cause file calls that come back into
        // enter(), and locking the same std::mutex twice on one thread would deadlock.
        if (action) {
            action();
        }
        return 0;
    }

    std::mutex mutex_;  // the writer threads call in too
    fs::path folderName_;
    std::function<void()> action_;
};

// The fixture owns one folder per test, and games made in that test share it. That is how a second
// game stands for the next run of the program: it finds what the first one wrote. A game is a
// local of its test, so it is destroyed before the folder.
class CareerSession : public testing::Test {
protected:
    std::unique_ptr<NativeGame> careersGame(
        platform::FileSystem& fileSystem = platform::systemFileSystem()) {
        auto game = std::make_unique<NativeGame>(fixtures::syntheticGameData(), L"",
                                                 StartMode::Opening, "");
        // The three folder arguments are all the same root, so careers, settings and Hall files
        // end up under one temporary folder.
        game->enterCareersMode(root_.path(), root_.path(), root_.path(), root_ / "settings.ini",
                               fileSystem);
        return game;
    }

    // The end of a one-player opening: the menus at their main menu, player 0 named.
    static void finishOpening(NativeGame& game, const char (&name)[13]) {
        // The game's own image is encoded as a checkpoint and restored, which brings the session
        // to the main menu without playing through the opening. The name is written after the
        // restore, into the image that is then in use.
        runtime::NativeCheckpoint checkpoint;
        checkpoint.image = std::make_unique<ChipRamImage>(game.image());
        game.state().restoreCareerCheckpoint(
            runtime::encodeCareerCheckpoint(game.state().pristineImage(), checkpoint));
        // The array type takes a literal of exactly 12 characters plus its terminating zero, so a
        // name that is not padded to 12 does not compile. The loop leaves the zero out.
        for (std::uint32_t k = 0; k < 12; ++k) {
            game.image().writeByte(kPlayerName + k, static_cast<std::uint8_t>(name[k]));
        }
    }

    std::unique_ptr<NativeGame> gameWithCareer(
        const char (&name)[13], platform::FileSystem& fileSystem = platform::systemFileSystem()) {
        auto game = careersGame(fileSystem);
        finishOpening(*game, name);
        // The opening would have set this flag when the player chose a new career. createCareer
        // clears it once the first save has landed, and leaves it set when that save fails.
        game->state().careers().newCareerPending = true;
        game->state().createCareer();
        return game;
    }

    fs::path careerFile(const NativeGame& game) const {
        // The path is built from the open career, so it must be asked for while the game exists
        // and after the career was created.
        return root_ / "careers" / game.careers().openCareer.folderNameUtf8() / "career.tvn-career";
    }

    fixtures::TemporaryFolder root_;
};

// A game started at the menus is refused, and so is a second call on a game started at the
// opening. The stores appear with the first successful call.
TEST_F(CareerSession, CareersModeStartsOnlyAtTheModeChooser) {
    NativeGame menus(fixtures::syntheticGameData(), L"", StartMode::Menus, "");
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>(
                  [&] { menus.enterCareersMode(root_.path(), root_.path(), root_.path(), {}); }),
              "Careers must start at the mode chooser");
    auto game = careersGame();
    EXPECT_NE(game->state().saveStore(), nullptr);
    EXPECT_NE(game->state().hallStore(), nullptr);
    EXPECT_NE(game->state().enhancedHallStore(), nullptr);
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>(
                  [&] { game->enterCareersMode(root_.path(), root_.path(), root_.path(), {}); }),
              "Careers must start at the mode chooser")
        << "only once";
}

// With no stores there is nothing to write, so a quit and a flush both report success. With no
// page showing, the overlay must return false for fire, which leaves the input to the game
// beneath.
TEST_F(CareerSession, WithoutStoresQuitIsAtOnceAndNothingFails) {
    NativeGame game(fixtures::syntheticGameData(), L"", StartMode::Opening, "");
    EXPECT_TRUE(game.requestQuit());
    EXPECT_TRUE(game.flushSaves(true));
    EXPECT_EQ(game.state().saveFailureTitle(), "");
    FrameResult result;
    EXPECT_FALSE(game.state().careerPages().handleInput(0.0, press(kMenuFire), result));
}

TEST_F(CareerSession, ANewCareerIsSavedOpenedRememberedAndListedInTheNextRun) {
    {
        // The inner scope destroys the first game before the second one starts on the same folder,
        // so what the second knows must have come from disk.
        auto game = gameWithCareer("ANN         ");
        const CareersOverlayState& careers = game->careers();
        EXPECT_TRUE(careers.careerOpen);
        EXPECT_FALSE(careers.newCareerPending);
        EXPECT_FALSE(careers.newCareer.has_value());
        EXPECT_EQ(careers.page, kCareerPageClosed);
        // The image holds the name padded to 12 characters; the entry has it without the trailing
        // blanks.
        EXPECT_EQ(careers.openCareer.name, "ANN");
        EXPECT_FALSE(careers.openCheckpoint.empty());
        EXPECT_EQ(careers.lastUsedFolder, careers.openCareer.folderNameUtf8());
        EXPECT_EQ(game->menuController()->mainMenuRows(), 3);
        EXPECT_TRUE(fs::exists(careerFile(*game)));
        EXPECT_TRUE(game->requestQuit()) << "every write landed";
        EXPECT_EQ(game->careers().quitRequest, 1);
    }
    auto game = careersGame();
    game->state().careerPages().setPage(kCareerPageChooser);
    const runtime::CareerChooser& chooser = game->careers().chooser;
    ASSERT_EQ(chooser.careers.size(), 1u);
    EXPECT_EQ(chooser.careers[0].name, "ANN");
    EXPECT_EQ(chooser.continueName, "ANN");
    EXPECT_EQ(chooser.items.size(), 3u) << "Continue, New Career, Browse Careers";
    EXPECT_EQ(game->state().careerPages().buildPage().pixels.size(), 64'000u);

    // "Continue" opens it at its main menu and closes the overlay.
    FrameResult result;
    // The selection starts at item 0, so fire alone confirms "Continue".
    EXPECT_TRUE(game->state().careerPages().handleInput(0.02, press(kMenuFire), result));
    EXPECT_EQ(game->careers().page, kCareerPageClosed);
    EXPECT_TRUE(game->careers().careerOpen);
    EXPECT_EQ(game->careers().openCareer.name, "ANN");
    ASSERT_NE(game->menuController(), nullptr);
    EXPECT_EQ(game->menuController()->phase(), NativeMenuPhase::MainMenu);
}

TEST_F(CareerSession, AReopenedCareerHoldsTheImageItWasSavedWith) {
    ChipRamImage saved;
    std::string folder;
    {
        auto game = gameWithCareer("BO          ");
        game->image().writeByte(kDivision, 2);
        game->state().saveCareerCheckpoint(false);
        ASSERT_TRUE(game->flushSaves(false));
        // The image is copied after the flush and before the game goes away, as the game owns the
        // original.
        saved = game->image();
        folder = game->careers().openCareer.folderNameUtf8();
        EXPECT_EQ(game->careers().openCareer.division, 2u) << "the standing follows the image";
    }
    auto game = careersGame();
    EXPECT_EQ(game->careers().lastUsedFolder, folder);
    ASSERT_TRUE(game->state().openCareer(folder));
    // Opening always lands on the career's main menu (three rows) over the saved image.
    ChipRamImage expected = saved;
    // The controller is set up on the copy, so whatever it writes to the image while opening the
    // main menu is part of the expectation too. Comparing with the saved image directly would
    // count those bytes as differences.
    NativeMenuController mainMenu(expected);
    mainMenu.setMainMenuRowCount(3);
    EXPECT_EQ(fixtures::firstImageDifference(game->image(), expected), "");
    EXPECT_EQ(game->menuController()->continuation(), mainMenu.continuation());
    EXPECT_EQ(game->careers().openCareer.division, 2u);
}

TEST_F(CareerSession, ADamagedCareerFileOpensFromItsBackupWithTheNotice) {
    std::string folder;
    fs::path file;
    {
        auto game = gameWithCareer("CY          ");
        game->image().writeByte(kDivision, 1);
        game->state().saveCareerCheckpoint(false);  // a second generation: the first is now ".bak1"
        ASSERT_TRUE(game->flushSaves(false));
        folder = game->careers().openCareer.folderNameUtf8();
        file = careerFile(*game);
    }
    ASSERT_TRUE(fs::exists(fs::path(file.string() + ".bak1")));
    std::vector<std::uint8_t> bytes = fixtures::readFileBytes(file);
    // Flipping all bits of the middle byte is certain to change it, whatever it was, and keeps the
    // file's length. at() throws if the file is empty, which would otherwise go unnoticed.
    bytes.at(bytes.size() / 2) ^= 0xFF;
    fixtures::writeFileBytes(file, bytes);

    auto game = careersGame();
    // Opening from the backup counts as success: the call returns true and the career is open,
    // with the notice shown over it. Its return page is therefore the closed overlay and not the
    // chooser.
    ASSERT_TRUE(game->state().openCareer(folder));
    EXPECT_EQ(game->careers().page, kCareerPageNotice);
    EXPECT_EQ(game->careers().noticeText, "Career recovery copy restored");
    EXPECT_EQ(game->careers().noticeReturnPage, kCareerPageClosed);
    EXPECT_TRUE(game->careers().careerOpen);
    FrameResult result;
    EXPECT_TRUE(game->state().careerPages().handleInput(0.02, press(kMenuFire), result));
    EXPECT_EQ(game->careers().page, kCareerPageClosed) << "OK closes the notice";
}

// The careers start's first Hall pass finds the index damaged and writes its backup back: the
// player is told once, over the menus, that the newest records may be gone.
TEST_F(CareerSession, AHallIndexRestoredFromItsBackupRaisesTheNotice) {
    const runtime::HallCompatibility compatibility{
        runtime::ghostTrackIdentity(fixtures::syntheticGameData().payload), 1};
    const runtime::HallOfFame table(compatibility);
    // The main index, path 0, carries number 3 and is cut to half its length; the backup, path 1,
    // is whole and carries number 2. Both have to be on disk before the game is made, because the
    // Hall store reads them when careers mode starts.
    std::vector<std::uint8_t> lost = runtime::writeHallIndex(table, 3);
    lost.resize(lost.size() / 2);
    fixtures::writeFileBytes(runtime::hallIndexPath(root_.path(), 0), lost);
    fixtures::writeFileBytes(runtime::hallIndexPath(root_.path(), 1),
                             runtime::writeHallIndex(table, 2));

    auto game = gameWithCareer("HAL         ");
    // The Hall store works on its own, so the test waits for it to finish. Even then the page is
    // still closed: the notice is raised by the next tick.
    ASSERT_TRUE(game->state().hallStore()->waitUntilIdle());
    EXPECT_EQ(game->careers().page, kCareerPageClosed);
    game->tick(1.0 / 60.0, FrameInput{});
    EXPECT_EQ(game->careers().page, kCareerPageNotice);
    EXPECT_EQ(game->careers().noticeText, "Hall recovery copy restored");
    EXPECT_EQ(game->careers().noticeReturnPage, kCareerPageClosed);
    FrameResult result;
    EXPECT_TRUE(game->state().careerPages().handleInput(0.02, press(kMenuFire), result));
    EXPECT_EQ(game->careers().page, kCareerPageClosed) << "OK closes the notice";
    game->tick(1.0 / 60.0, FrameInput{});
    EXPECT_EQ(game->careers().page, kCareerPageClosed) << "once";
    EXPECT_FALSE(game->state().hasSaveFailures());
}

TEST_F(CareerSession, ACareerDamagedInEveryGenerationIsRefusedAndLeftAsItIs) {
    std::string folder;
    fs::path file;
    {
        auto game = gameWithCareer("DEE         ");
        game->state().saveCareerCheckpoint(false);
        ASSERT_TRUE(game->flushSaves(false));
        folder = game->careers().openCareer.folderNameUtf8();
        file = careerFile(*game);
    }
    std::vector<fs::path> generations;
    // Each file in the career's folder is damaged, not just the current one, so that no backup is
    // left to fall back on.
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
        std::vector<std::uint8_t> bytes = fixtures::readFileBytes(entry.path());
        bytes.at(bytes.size() / 2) ^= 0xFF;
        fixtures::writeFileBytes(entry.path(), bytes);
        generations.push_back(entry.path());
    }
    // With a single file the test would not show that the backups are refused as well.
    ASSERT_GE(generations.size(), 2u);
    std::vector<std::vector<std::uint8_t>> before;
    for (const fs::path& generation : generations) {
        // The bytes are taken after the damage was done, so the comparison at the end shows that
        // refusing a career neither repairs nor rewrites its files.
        before.push_back(fixtures::readFileBytes(generation));
    }

    auto game = careersGame();
    game->state().careerPages().setPage(kCareerPageChooser);
    EXPECT_EQ(game->careers().chooser.continueName, "") << "a damaged career is not continued";
    EXPECT_FALSE(game->state().openCareer(folder));
    EXPECT_EQ(game->careers().page, kCareerPageNotice);
    EXPECT_EQ(game->careers().noticeText, "Career is unavailable");
    // The chooser was showing when the career was refused and no career is open, so OK has to lead
    // back there.
    EXPECT_EQ(game->careers().noticeReturnPage, kCareerPageChooser);
    EXPECT_FALSE(game->careers().careerOpen);
    // Waits for pending writes, so that a late one cannot change a file after it was compared.
    ASSERT_TRUE(game->flushSaves(false));
    for (std::size_t i = 0; i < generations.size(); ++i) {
        EXPECT_EQ(fixtures::readFileBytes(generations[i]), before[i]) << generations[i];
    }
}

TEST_F(CareerSession, AFailedSaveShowsTheFailurePageAndRetryWritesItOnceTheFaultIsGone) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    auto game = gameWithCareer("EVE         ", fileSystem);
    // Writes from creating the career must be finished before the calls are counted; otherwise one
    // of them could use up the failure meant for the next save.
    ASSERT_TRUE(game->flushSaves(false));
    // The call is picked by its running number. If three files have been written so far, the
    // fourth write fails and the fifth goes through again, which is why a single Retry is enough
    // below.
    fileSystem.failCall(FileCall::WriteNewFile, fileSystem.calls(FileCall::WriteNewFile) + 1, 5);
    game->image().writeByte(kDivision, 3);
    game->state().saveCareerCheckpoint(false);
    EXPECT_FALSE(game->flushSaves(false));
    EXPECT_EQ(game->saveStatusText(), "NOT SAVED");

    game->state().raiseSaveFailurePage();  // a quiet moment at the main menu
    EXPECT_EQ(game->careers().page, kCareerPageSaveFailure);
    EXPECT_EQ(game->careers().noticeReturnPage, kCareerPageClosed);
    // The page takes its title from the store's own summary of what failed.
    EXPECT_EQ(game->state().saveFailureTitle(), game->state().saveStore()->failureSummary());

    FrameResult result;
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, press(kMenuFire), result));  // Retry
    EXPECT_EQ(game->careers().page, kCareerPageClosed) << "the retried write landed";
    EXPECT_FALSE(game->state().hasSaveFailures());
    EXPECT_EQ(game->saveStatusText(), "Saved");
}

// The writer thread may refuse a save a frame has just asked for before that frame ends or
// after it: the failure page rises on the next frame either way, so that the frames a player's
// input gives never hang on how soon the writer gets there.
TEST_F(CareerSession, ASaveFailureLearnedWhileAFrameRunsRaisesItsPageOnTheNextFrame) {
    ActionAtFolderLook fileSystem(platform::systemFileSystem());
    auto game = gameWithCareer("IDA         ", fileSystem);
    ASSERT_TRUE(game->flushSaves(false));
    // The refusal of an earlier frame's save (the settings file's, whose failure the career's
    // own write cannot clear) reaches the store while the frame runs.
    fileSystem.atLook(careerFile(*game).parent_path().filename(), [&] {
        game->state().saveStore()->recordFailure(game->state().saveStore()->settingsPath(),
                                                 "Disk full");
    });

    // The second row of the main menu, then fire: the frame that goes on to its page saves the
    // career (the first row's page opens with a fade, which keeps the failure page away).
    for (int frame = 0; frame < 40; ++frame) {
        // Down is held for six frames and then let go for the remaining 34, so the fire that
        // follows is a press of its own on a settled menu.
        game->tick(1.0 / 60.0, frame < 6 ? press(kMenuDown) : FrameInput{});
    }
    const NativeMenuPhase mainMenu = game->frontEndPhase();
    // If the action had run already, the failure would have been known before the frame under test
    // and the rest would prove nothing.
    ASSERT_FALSE(fileSystem.ran());
    // The loop ends with the frame in which the phase changes; 120 frames is the limit if it does
    // not.
    for (int frame = 0; frame < 120 && game->frontEndPhase() == mainMenu; ++frame) {
        game->tick(1.0 / 60.0, frame < 6 ? press(kMenuFire) : FrameInput{});
        // Checked in each frame: the action must run in the very frame that changes the page,
        // neither earlier nor later.
        ASSERT_EQ(fileSystem.ran(), game->frontEndPhase() != mainMenu)
            << "frame " << frame << ": the save looks at the folder as the page changes";
    }
    ASSERT_NE(game->frontEndPhase(), mainMenu);
    // A running transition would keep the failure page away by itself, so it has to be ruled out
    // before the closed page means anything.
    ASSERT_EQ(game->transitionStep(), TransitionStep::None);
    EXPECT_TRUE(game->state().hasSaveFailures());
    EXPECT_EQ(game->careers().page, kCareerPageClosed)
        << "the failure came while the frame ran: its page waits for the next";

    game->tick(1.0 / 60.0, FrameInput{});
    EXPECT_EQ(game->careers().page, kCareerPageSaveFailure);
    EXPECT_EQ(game->careers().noticeReturnPage, kCareerPageClosed);
}

TEST_F(CareerSession, QuittingWithAnUnsavedCareerAsksAndLeaveUnsavedLetsTheWindowClose) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    auto game = gameWithCareer("FAY         ", fileSystem);
    ASSERT_TRUE(game->flushSaves(false));
    // Every write from now on fails, the retries of the quit's flush included.
    for (std::uint32_t n = 1; n <= 8; ++n) {
        fileSystem.failCall(FileCall::WriteNewFile, fileSystem.calls(FileCall::WriteNewFile) + n,
                            5);
    }
    EXPECT_FALSE(game->requestQuit());
    // A failed quit leaves quitRequest at 0 and shows the page in its place. Asking again while
    // the page is up must give the same answer.
    EXPECT_EQ(game->careers().page, kCareerPageLeaveConfirmation);
    EXPECT_EQ(game->careers().quitRequest, 0);
    EXPECT_FALSE(game->requestQuit()) << "the page keeps asking";

    // Cancel goes back to the page that showed before (none).
    FrameResult result;
    FrameInput down = press(kMenuDown);
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, down, result));
    // A frame without keys comes between the two presses, because a key still held from the frame
    // before is not a new press. The selection goes from 0, Retry, to 1 and then to 2, Cancel.
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, FrameInput{}, result));
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, down, result));
    EXPECT_EQ(game->careers().selectedItem, 2u);
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, press(kMenuFire), result));
    EXPECT_EQ(game->careers().page, kCareerPageClosed);
    EXPECT_EQ(game->careers().pendingAction, 0u);

    EXPECT_FALSE(game->requestQuit());
    ASSERT_EQ(game->careers().page, kCareerPageLeaveConfirmation);
    // The last input was the fire that confirmed Cancel, so the keys are let go before down is
    // pressed again.
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, FrameInput{}, result));
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, down, result));
    EXPECT_EQ(game->careers().selectedItem, 1u);
    ASSERT_TRUE(
        game->state().careerPages().handleInput(0.02, press(kMenuFire), result));  // Leave unsaved
    EXPECT_EQ(game->careers().quitRequest, 1) << "the window may close";
    // Leaving unsaved also drops the recorded failures, so nothing is left to stop the window from
    // closing.
    EXPECT_FALSE(game->state().saveStore()->hasFailures());
}

TEST_F(CareerSession, AFailedFirstSaveKeepsTheCareerPendingUntilRetryLandsIt) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    auto game = careersGame(fileSystem);
    // Starting careers mode can write files of its own; they must land before the failing call is
    // numbered, or the fault would miss the career's first save.
    ASSERT_TRUE(game->flushSaves(false));
    finishOpening(*game, "GUS         ");
    game->state().careers().newCareerPending = true;
    fileSystem.failCall(FileCall::WriteNewFile, fileSystem.calls(FileCall::WriteNewFile) + 1, 5);
    // No flush is needed before the checks: createCareer knows how the first save went by the time
    // it returns, and shows the creation page on failure.
    game->state().createCareer();
    EXPECT_EQ(game->careers().page, runtime::kCareerPageCreationFailed);
    // The unsaved career is kept in newCareer and the pending flag stays set, which gives Retry
    // something to write. No career counts as open until that write lands.
    EXPECT_TRUE(game->careers().newCareer.has_value());
    EXPECT_TRUE(game->state().careers().newCareerPending);
    EXPECT_FALSE(game->careers().careerOpen);
    game->state().raiseSaveFailurePage();
    EXPECT_EQ(game->careers().page, runtime::kCareerPageCreationFailed)
        << "no failure page over a career being created";

    FrameResult result;
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, press(kMenuFire), result));  // Retry
    EXPECT_EQ(game->careers().page, kCareerPageClosed);
    EXPECT_TRUE(game->careers().careerOpen);
    EXPECT_EQ(game->careers().openCareer.name, "GUS");
    EXPECT_FALSE(game->state().careers().newCareerPending);
    EXPECT_EQ(game->state().saveStore()->lastCareerSelection(),
              game->careers().openCareer.folderNameUtf8());
}

TEST_F(CareerSession, ContinuingWithoutSavingLastsUntilTheFailuresAreGone) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    auto game = gameWithCareer("HAL         ", fileSystem);
    ASSERT_TRUE(game->flushSaves(false));
    // The count is read when the lambda is called, so each use fails the write that comes next at
    // that moment.
    const auto failNextWrite = [&] {
        fileSystem.failCall(FileCall::WriteNewFile, fileSystem.calls(FileCall::WriteNewFile) + 1,
                            5);
    };
    failNextWrite();
    game->state().saveCareerCheckpoint(false);
    ASSERT_FALSE(game->flushSaves(false));
    game->state().raiseSaveFailurePage();
    ASSERT_EQ(game->careers().page, kCareerPageSaveFailure);

    FrameResult result;
    FrameInput down = press(kMenuDown);
    ASSERT_TRUE(game->state().careerPages().handleInput(0.02, down, result));
    // Down is still held from the frame before, so it is no new press: the selection stays on item
    // 1 and fire confirms it.
    ASSERT_TRUE(
        game->state().careerPages().handleInput(0.02, press(kMenuFire | kMenuDown), result));
    EXPECT_EQ(game->careers().page, kCareerPageClosed) << "Continue without saving";
    EXPECT_TRUE(game->careers().continueWithoutSaving);
    game->state().raiseSaveFailurePage();
    EXPECT_EQ(game->careers().page, kCareerPageClosed) << "accepted: not asked again";

    // The one armed failure has been used up, so this flush gets its writes through and reports
    // success.
    EXPECT_TRUE(game->flushSaves(true)) << "a later write succeeds";
    game->state().raiseSaveFailurePage();
    // The flag is checked after raiseSaveFailurePage has run with no failures left. Clearing it is
    // what lets the next failure show its page again; if it stayed set, later failures would pass
    // unseen.
    EXPECT_FALSE(game->careers().continueWithoutSaving);

    failNextWrite();
    game->state().saveCareerCheckpoint(false);
    ASSERT_FALSE(game->flushSaves(false));
    game->state().raiseSaveFailurePage();
    EXPECT_EQ(game->careers().page, kCareerPageSaveFailure) << "a new failure asks again";
}

}  // namespace
}  // namespace tvn

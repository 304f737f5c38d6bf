// A saved three-player championship played through the game session by scripted input, over
// real stores in a player-data folder that outlives each run.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fnv1a64.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/image_difference.h"
#include "fixtures/temporary_folder.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_saved_game.h"
#include "overlays/career_overlay_page.h"
#include "overlays/multiplayer_overlay_pages.h"
#include "saved_game_runs.h"

namespace tvn {
namespace {

namespace fs = std::filesystem;
using fixtures::SavedGameRun;
using fixtures::ScriptedFrame;
using Page = MultiplayerOverlayPage;
using Phase = NativeMenuPhase;

constexpr std::uint32_t kAdditionalLocalPlayers = 0x5EB76;

fs::path gameFile(const NativeGame& game) {
    return game.multiplayer().openGame.folder / "game.tvn-multiplayer";
}

// The frames of one fixture from its round page: the preview, a short race the player leaves,
// and the pages after it up to the next round page.
std::vector<ScriptedFrame> playFixture(SavedGameRun& run) {
    const std::size_t first = run.script().frames().size();
    run.confirm();
    run.confirm();
    EXPECT_EQ(run.game().frontEndPhase(), Phase::Race);
    run.raceAndLeave();
    EXPECT_TRUE(run.confirmUntil(Phase::RoundPage));
    const auto& frames = run.script().frames();
    return {frames.begin() + static_cast<std::ptrdiff_t>(first), frames.end()};
}

class MultiplayerSession : public testing::Test {
protected:
    fixtures::TemporaryFolder root_;
};

TEST_F(MultiplayerSession, ANewChampionshipIsNamedSetUpCreatedAndSaved) {
    SavedGameRun run(root_.path());
    std::string why;
    ASSERT_TRUE(fixtures::createThreePlayerGame(run, "CUP", why)) << why;
    const MultiplayerOverlayState& mp = run.game().multiplayer();
    EXPECT_TRUE(mp.gameOpen);
    EXPECT_FALSE(mp.newGamePending);
    EXPECT_EQ(mp.openGame.name, "cup") << "typed without Shift";
    EXPECT_EQ(mp.openGame.playerCount, 3u);
    EXPECT_EQ(run.game().image().readByte(kAdditionalLocalPlayers), 2);
    EXPECT_TRUE(fs::exists(gameFile(run.game())));
    EXPECT_EQ(mp.lastUsedFolder, mp.openGame.folderNameUtf8());
    EXPECT_EQ(multiplayerEntryStatusText(mp.openGame), "3P D4 Normal C0 ready");
    EXPECT_FALSE(run.game().careers().careerOpen) << "a new game drops the open career";
}

// Run 1 starts the championship, plays a fixture (the game is written as the pages change),
// goes back to the game menu (written again) and resumes; run 2 continues the game saved then
// from the chooser. From the resume on, both play the same fixture frame for frame.
TEST_F(MultiplayerSession, ARoundPlayedSavedAndReopenedResumesIdentically) {
    std::vector<ScriptedFrame> first;
    ChipRamImage resumed;
    std::string folder;
    fs::path gameFolder;
    {
        SavedGameRun run(root_.path());
        std::string why;
        ASSERT_TRUE(fixtures::createThreePlayerGame(run, "CUP", why)) << why;
        NativeGame& game = run.game();
        run.confirm();  // "Start Championship"
        EXPECT_EQ(game.multiplayer().page, Page::Closed);
        EXPECT_TRUE(game.multiplayer().championshipRunning);
        ASSERT_EQ(game.frontEndPhase(), Phase::RoundPage);
        playFixture(run);
        ASSERT_EQ(game.frontEndPhase(), Phase::RoundPage);
        ASSERT_TRUE(game.flushSaves(false));
        EXPECT_EQ(multiplayerEntryStatusText(game.multiplayer().openGame),
                  "3P D4 Normal C1 R2/6 ready");

        run.back();  // Back in a championship: written, and the game menu shows
        ASSERT_EQ(game.multiplayer().page, Page::GameMenu);
        ASSERT_TRUE(game.flushSaves(false));
        folder = game.multiplayer().openGame.folderNameUtf8();
        // What the player leaves on disk here; run 1 goes on (and writes on) to give the
        // frames to compare.
        fs::copy(game.multiplayer().openGame.folder, root_ / "kept", fs::copy_options::recursive);
        run.confirm();  // "Resume Championship"
        ASSERT_EQ(game.multiplayer().page, Page::Closed);
        ASSERT_EQ(game.frontEndPhase(), Phase::RoundPage);
        resumed = game.image();
        first = playFixture(run);
        gameFolder = game.multiplayer().openGame.folder;
    }
    // The game's files go back to what run 1 left at the game menu.
    for (const fs::directory_entry& written : fs::directory_iterator(gameFolder)) {
        fs::permissions(written.path(), fs::perms::owner_write, fs::perm_options::add);
        fs::remove(written.path());
    }
    for (const fs::directory_entry& kept : fs::directory_iterator(root_ / "kept")) {
        fs::copy_file(kept.path(), gameFolder / kept.path().filename());
    }
    SavedGameRun run(root_.path());
    NativeGame& game = run.game();
    EXPECT_EQ(game.multiplayer().lastUsedFolder, folder);
    run.down(1);
    run.confirm();  // several players: the chooser, "Continue" first
    ASSERT_EQ(game.multiplayer().page, Page::Chooser);
    ASSERT_EQ(game.multiplayer().chooserItems.at(0), MultiplayerChooserItem::Continue);
    run.confirm();
    ASSERT_EQ(game.multiplayer().page, Page::GameMenu);
    EXPECT_TRUE(game.multiplayer().championshipRunning) << "\"Resume Championship\"";
    EXPECT_EQ(game.multiplayer().openGame.name, "cup");
    run.confirm();
    ASSERT_EQ(game.frontEndPhase(), Phase::RoundPage);
    EXPECT_EQ(fixtures::firstImageDifference(game.image(), resumed), "");
    const std::vector<ScriptedFrame> second = playFixture(run);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        ASSERT_EQ(second[k], first[k]) << "frame " << k << " of the fixture";
    }
}

// Fire on the round page with F1 held gives up the rest of the half. The round page that
// follows names the next half's fixture, while the track loaded for the fixture's preview
// (looked at, then left for the game menu and resumed) is an earlier one: the game must still be
// written at every page on the way, and its checkpoint must not claim the earlier track as the next
// race's.
TEST_F(MultiplayerSession, AHalfGivenUpAfterAPreviewIsSavedAtEveryPageToTheNextRound) {
    constexpr std::uint8_t kF1 = 0x50;
    SavedGameRun run(root_.path());
    NativeGame& game = run.game();
    std::string why;
    ASSERT_TRUE(fixtures::createThreePlayerGame(run, "CUP", why)) << why;
    run.confirm();  // "Start Championship"
    ASSERT_EQ(game.frontEndPhase(), Phase::RoundPage);
    run.confirm();  // the preview loads the fixture's track
    ASSERT_EQ(game.frontEndPhase(), Phase::TrackPreview);
    const std::uint8_t previewed = game.image().readByte(track_address::kTrackId);
    run.back();  // to the game menu, the championship written
    ASSERT_EQ(game.multiplayer().page, Page::GameMenu);
    run.confirm();  // "Resume Championship"
    ASSERT_EQ(game.frontEndPhase(), Phase::RoundPage);
    ASSERT_EQ(game.image().readByte(track_address::kTrackId), previewed);

    FrameInput f1Down;
    f1Down.typedKeys.push_back({kF1, 1});
    run.script().frame(f1Down);
    ASSERT_NO_THROW(run.confirm());
    FrameInput f1Up;
    f1Up.typedKeys.push_back({kF1, 0});
    ASSERT_NO_THROW(run.script().frame(f1Up));
    ASSERT_EQ(game.frontEndPhase(), Phase::LocalHalfEndPage);
    bool reached = false;
    ASSERT_NO_THROW(reached = run.confirmUntil(Phase::RoundPage));
    ASSERT_TRUE(reached);
    const std::uint8_t next = game.image().readByte(track_address::kTrackId);
    ASSERT_NE(next, previewed) << "the next half must open on another track for the case to hold";

    ASSERT_TRUE(game.flushSaves(false));
    const runtime::SavedGameRead read =
        game.state().multiplayerStore()->loadGame(game.multiplayer().openGame.folderNameUtf8());
    ASSERT_EQ(read.state, runtime::SavedGameFileState::Valid);
    const ChipRamImage& base = game.state().multiplayerStore()->baseImage();
    const runtime::NativeMultiplayerCheckpoint saved = runtime::decodeMultiplayerCheckpoint(
        base, runtime::readMultiplayerSavedGame(base, read.payload).checkpoint);
    EXPECT_EQ(saved.continuation.phase, static_cast<std::uint32_t>(Phase::RoundPage));
    EXPECT_FALSE(saved.trackLoaded) << "the next round's track is not loaded yet";
}

TEST_F(MultiplayerSession, AGameDamagedBetweenRunsOpensFromItsBackupWithTheNotice) {
    fs::path file;
    {
        SavedGameRun run(root_.path());
        std::string why;
        ASSERT_TRUE(fixtures::createThreePlayerGame(run, "CUP", why)) << why;
        run.confirm();  // "Start Championship" writes a second generation
        ASSERT_TRUE(run.game().flushSaves(false));
        file = gameFile(run.game());
    }
    ASSERT_TRUE(fs::exists(fs::path(file.string() + ".bak1")));
    std::vector<std::uint8_t> bytes = fixtures::readFileBytes(file);
    bytes.at(bytes.size() / 2) ^= 0xFF;
    fixtures::writeFileBytes(file, bytes);

    SavedGameRun run(root_.path());
    NativeGame& game = run.game();
    run.down(1);
    run.confirm();
    ASSERT_EQ(game.multiplayer().page, Page::Chooser);
    ASSERT_EQ(game.multiplayer().chooserItems.at(0), MultiplayerChooserItem::Continue)
        << "a recovered game can be continued";
    run.confirm();
    ASSERT_EQ(game.multiplayer().page, Page::Notice);
    EXPECT_EQ(game.multiplayer().noticeText, "Game recovery copy restored");
    EXPECT_TRUE(game.multiplayer().gameOpen);
    EXPECT_FALSE(game.multiplayer().championshipRunning) << "the backup is the first save";
    run.confirm();  // OK
    EXPECT_EQ(game.multiplayer().page, Page::GameMenu);
    // Opening wrote the game again: the main file reads as it should now.
    ASSERT_TRUE(game.flushSaves(false));
    EXPECT_EQ(game.state()
                  .multiplayerStore()
                  ->loadGame(game.multiplayer().openGame.folderNameUtf8())
                  .state,
              runtime::SavedGameFileState::Valid);
}

// A practice that reaches its end while a write failure has not been answered: the save-failure
// page asks instead of the program ending, and the practice ends once the player chose.
TEST_F(MultiplayerSession, APracticeEndingOverAFailedWriteAsksAboutTheSaves) {
    fixtures::FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    SavedGameRun run(root_.path(), fileSystem);
    NativeGame& game = run.game();
    std::string why;
    ASSERT_TRUE(fixtures::createThreePlayerGame(run, "CUP", why)) << why;
    const std::vector<std::uint8_t> saved = game.multiplayer().checkpoint;
    run.down(1);
    run.confirm();  // "Practise"
    ASSERT_EQ(game.multiplayer().page, Page::Closed);
    ASSERT_TRUE(game.multiplayer().practiceRun);
    ASSERT_NE(game.frontEndPhase(), Phase::MainMenu);

    fileSystem.failCall(fixtures::FileCall::WriteNewFile,
                        fileSystem.calls(fixtures::FileCall::WriteNewFile) + 1, 5);
    const runtime::SavedGameEntry& open = game.multiplayer().openGame;
    game.state().multiplayerStore()->saveGame(open.identity, open.name, open.savedTime, saved,
                                              open.folder);
    ASSERT_FALSE(game.flushSaves(false));

    ASSERT_NO_THROW(game.state().multiplayerGames().returnToGameMenu());
    EXPECT_EQ(game.careers().page, runtime::kCareerPageSaveFailure);
    EXPECT_EQ(game.careers().noticeReturnPage, runtime::kCareerPageClosed);
    EXPECT_TRUE(game.multiplayer().practiceRun) << "the practice waits for the answer";
    EXPECT_EQ(game.multiplayer().page, Page::Closed);

    run.down(1);
    run.confirm();  // "Continue without saving"
    EXPECT_TRUE(game.careers().continueWithoutSaving);
    EXPECT_EQ(game.careers().page, runtime::kCareerPageClosed);
    game.state().multiplayerGames().returnToGameMenu();
    EXPECT_FALSE(game.multiplayer().practiceRun);
    EXPECT_EQ(game.multiplayer().page, Page::GameMenu);
    EXPECT_EQ(fixtures::firstImageDifference(
                  game.image(),
                  *runtime::decodeMultiplayerCheckpoint(game.state().pristineImage(), saved).image),
              "")
        << "the practice left no trace";
}

}  // namespace
}  // namespace tvn

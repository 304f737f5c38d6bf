// A saved three-player championship played through the game session by scripted input, over
// real stores in a player-data folder that outlives each run.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "saved_game_runs.h"

namespace tvn {
namespace {

namespace fs = std::filesystem;
using fixtures::SavedGameRun;
using Page = MultiplayerOverlayPage;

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
    EXPECT_EQ(mp.openGame.name, "cup") << "typed without Shift";
    EXPECT_EQ(mp.openGame.playerCount, 3u);
    EXPECT_TRUE(fs::exists(mp.openGame.folder / "game.tvn-multiplayer"));
    EXPECT_EQ(mp.lastUsedFolder, mp.openGame.folderNameUtf8());
}

}  // namespace
}  // namespace tvn

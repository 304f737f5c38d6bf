// Opening a saved multiplayer game from its store (from memory, from the file, from a recovery
// copy after the file was damaged between runs, and the refusals), and the checkpoints kept at
// the page before the track preview.
#include "overlays/multiplayer_game_steps.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_envelope.h"
#include "game_files/multiplayer_game_files.h"
#include "native_states.h"
#include "records/enhanced/enhanced_best_payload_reader.h"

namespace tvn {
namespace {

namespace fs = std::filesystem;
using runtime::MultiplayerSaveStore;
using runtime::SaveStore;

const std::string kIdentity = "00112233445566778899aabbccddeeff";
// The folder name is the game's name, a hyphen and the first eight digits of the identity. The
// tests look games up by this name alone, while folder_ holds the path that saveGame returned.
const std::string kFolder = "Friday Cup-00112233";

// Each test works in a temporary folder of its own. The members are destroyed in reverse order, so
// games_ goes before the saves_ it refers to, and both go before root_.
class MultiplayerGameStepsTest : public ::testing::Test {
protected:
    MultiplayerGameStepsTest() { makeStores(); }

    // Stands for a new run of the program: both stores are replaced while the files under root_
    // stay, so later reads cannot draw on what the old stores held in memory.
    void makeStores() {
        // games_ was built on *saves_ and must go first. Both are released before the new
        // SaveStore is made, so two stores never work on the same folder at once.
        games_.reset();
        saves_.reset();
        saves_ =
            std::make_unique<SaveStore>(runtime::recordFileServices(platform::systemFileSystem()),
                                        root_.path(), runtime::SavedPayloadValidator{});
        games_ = std::make_unique<MultiplayerSaveStore>(*saves_, base_);
    }
    std::vector<std::uint8_t> roundPage() const {
        return runtime::encodeMultiplayerCheckpoint(base_,
                                                    test_states::championshipAtRoundPage(base_));
    }
    std::vector<std::uint8_t> mainMenu() const {
        return runtime::encodeMultiplayerCheckpoint(base_, test_states::multiplayerMainMenu(base_));
    }
    // The first call passes an empty folder_. Later calls pass back the path that was returned, so
    // a second save goes to the same game and leaves the first as its previous generation.
    void save(const std::vector<std::uint8_t>& checkpoint, std::uint64_t time) {
        folder_ = games_->saveGame(kIdentity, "Friday Cup", time, checkpoint, folder_);
        // The wait ends pending writes before a test damages or reads the file. A failed ASSERT
        // leaves only this helper, so the calling test would still run on.
        ASSERT_TRUE(saves_->waitUntilIdle()) << saves_->failureSummary();
    }
    fs::path gameFile() const { return folder_ / runtime::kMultiplayerGameFileName; }

    fixtures::TemporaryFolder root_;
    ChipRamImage base_ = test_states::championshipBase(3);
    std::unique_ptr<SaveStore> saves_;
    std::unique_ptr<MultiplayerSaveStore> games_;
    fs::path folder_;
};

TEST_F(MultiplayerGameStepsTest, AGameOpensFromItsFileWithItsListEntry) {
    save(roundPage(), 1'000);
    makeStores();
    const MultiplayerGameToOpen opened = readMultiplayerGameToOpen(*games_, kFolder, std::nullopt);
    EXPECT_FALSE(opened.recovered);
    EXPECT_TRUE(opened.championshipRunning);
    EXPECT_EQ(opened.game.checkpoint, roundPage());
    EXPECT_EQ(opened.game.entry.name, "Friday Cup");
    EXPECT_EQ(opened.game.entry.folder, folder_);
    EXPECT_EQ(opened.game.entry.playerCount, 3u);
}

TEST_F(MultiplayerGameStepsTest, AGameDamagedBetweenRunsOpensFromItsBackupAsRecovered) {
    // The two saves hold different checkpoints, so the result shows which generation was opened:
    // the main menu from the backup, with no championship running, or the round page from the
    // newest file.
    save(mainMenu(), 1'000);
    save(roundPage(), 2'000);
    // Five bytes end well before the hash field at bytes 12 to 19, so the file cannot be read as a
    // game.
    fixtures::writeFileBytes(gameFile(), std::vector<std::uint8_t>{'T', 'V', 'M', 'G', 0xFF});
    makeStores();
    const MultiplayerGameToOpen opened = readMultiplayerGameToOpen(*games_, kFolder, std::nullopt);
    EXPECT_TRUE(opened.recovered);
    EXPECT_EQ(opened.game.checkpoint, mainMenu()) << "the previous generation";
    EXPECT_FALSE(opened.championshipRunning);
}

TEST_F(MultiplayerGameStepsTest, TheGameAlreadyOpenGoesOnFromMemoryYetItsFileIsRead) {
    save(mainMenu(), 1'000);
    save(mainMenu(), 2'000);
    fixtures::writeFileBytes(gameFile(), std::vector<std::uint8_t>{0});
    // The open game holds the round page, while both generations on disk hold the main menu, so
    // the checkpoint that comes back tells memory from file. The stores are not remade here, as
    // the game is still open in the same run.
    HeldMultiplayerGame open{games_->entries().at(0), roundPage()};
    const MultiplayerGameToOpen opened = readMultiplayerGameToOpen(*games_, kFolder, open);
    EXPECT_EQ(opened.game.checkpoint, roundPage());
    EXPECT_TRUE(opened.championshipRunning);
    EXPECT_TRUE(opened.recovered) << "the read of the file still counts";

    // An open game without checkpoint bytes is read from its file.
    open.checkpoint.clear();
    // With the bytes cleared there is nothing to go on with in memory. The damaged file then leads
    // to the backup from the first save.
    EXPECT_EQ(readMultiplayerGameToOpen(*games_, kFolder, open).game.checkpoint, mainMenu());
}

TEST_F(MultiplayerGameStepsTest, UnreadableGamesAreRefused) {
    EXPECT_EQ(fixtures::runtimeErrorOf(
                  [&] { readMultiplayerGameToOpen(*games_, "Nobody-12345678", std::nullopt); }),
              "Saved game is unavailable");

    // One save leaves no earlier generation, so damage to the file leaves no copy to recover.
    save(mainMenu(), 1'000);
    fixtures::writeFileBytes(gameFile(), std::vector<std::uint8_t>{0});
    makeStores();
    EXPECT_EQ(fixtures::runtimeErrorOf(
                  [&] { readMultiplayerGameToOpen(*games_, kFolder, std::nullopt); }),
              "Saved game is unavailable");

    // A game file of a later version, its whole-file hash made right for it.
    save(mainMenu(), 2'000);
    std::vector<std::uint8_t> later = fixtures::readFileBytes(gameFile());
    later[4] = 0x7F;  // the version field
    // The hash is taken after the version byte has changed and stored lowest byte first, from byte
    // 12 (k = 0) to byte 19 (k = 7). With the old hash the file would count as damaged, and the
    // test could not show the separate message for its version.
    const std::uint64_t hash = runtime::wholeMultiplayerEnvelopeHash(later);
    for (std::size_t k = 0; k < 8; ++k) {
        later[12 + k] = static_cast<std::uint8_t>(hash >> (8 * k));
    }
    fixtures::writeFileBytes(gameFile(), later);
    makeStores();
    EXPECT_EQ(fixtures::runtimeErrorOf(
                  [&] { readMultiplayerGameToOpen(*games_, kFolder, std::nullopt); }),
              "Unsupported game version");
}

TEST(MultiplayerCheckpointPhasesTest, APreviewIsKeptAtThePageBeforeIt) {
    const ChipRamImage base = test_states::championshipBase(2);
    runtime::NativeMultiplayerCheckpoint state = test_states::championshipAtRoundPage(base);
    // Phase 3 is moved on to phase 5 and the page byte to 17, so a checkpoint taken in the preview
    // reopens on the page before it.
    state.continuation.phase = 3;
    holdMultiplayerStateBeforePreview(state);
    EXPECT_EQ(state.continuation.phase, 5u);
    EXPECT_EQ(state.image->readByte(359'522), 17);

    // Phase 6 is left as it is. The page byte is set to 9 so that a stray write of 17 would show.
    state.continuation.phase = 6;
    state.image->writeByte(359'522, 9);
    holdMultiplayerStateBeforePreview(state);
    EXPECT_EQ(state.continuation.phase, 6u);
    EXPECT_EQ(state.image->readByte(359'522), 9);
}

TEST(MultiplayerCheckpointPhasesTest, ThePreRaceStateRecordsTheImagesTrackAsLoaded) {
    const ChipRamImage base = test_states::championshipBase(2);
    runtime::NativeMultiplayerCheckpoint state = test_states::championshipAtRoundPage(base);
    // The track and league are written into the image before the call because loadedTrack and
    // loadedLeague are taken from these bytes. Phase 4 becomes 5 with page 17, the same place
    // where a held preview ends up.
    state.image->writeByte(117'299, 6);
    state.image->writeByte(117'200, 11);
    state.continuation.phase = 4;
    makePreRaceMultiplayerState(state);
    EXPECT_EQ(state.continuation.phase, 5u);
    EXPECT_EQ(state.image->readByte(359'522), 17);
    EXPECT_TRUE(state.trackLoaded);
    EXPECT_EQ(state.loadedTrack, 6u);
    EXPECT_EQ(state.loadedLeague, 11u);
}

}  // namespace
}  // namespace tvn

// The multiplayer save store: games written as custom jobs of the careers save store, their
// generations, the unreadable, unsupported and foreign generations that the commit sets aside
// or refuses, the last-used game line, list entries, and a save interrupted at every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>

#include "common/fnv1a64.h"
#include "common/image_map/season_addresses.h"
#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_envelope.h"
#include "game_files/multiplayer_game_files.h"
#include "game_files/multiplayer_save_store.h"
#include "memory_file_system.h"
#include "native_states.h"
#include "platform/paths.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "storage/generation_files.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using test_states::Bytes;
using testing_support::MemoryFileSystem;
using State = SavedGameFileState;

// The first eight digits of an identity end the name of the folder a new game gets: "Friday Cup"
// with this one is saved in "Friday Cup-00112233".
const std::string kIdentity = "00112233445566778899aabbccddeeff";
const std::string kOtherIdentity = "ffeeddccbbaa99887766554433221100";

// Saves run as jobs of the shared store, so a test has to call waitUntilIdle() before it looks at
// the files or the failures. The helpers that read files go straight to the disk and not through
// the store under test.
class MultiplayerSaveStoreTest : public testing::Test {
protected:
    MultiplayerSaveStoreTest() { makeStores(); }

    // The multiplayer store is built on a reference to the careers store and must go first. Its
    // end still reaches into that store, since it makes it forget the multiplayer failures.
    // Calling this again in a test acts like a restart of the program: only what is on disk
    // carries over.
    void makeStores(platform::FileSystem& fileSystem = platform::systemFileSystem()) {
        games_.reset();
        saves_.reset();
        saves_ = std::make_unique<SaveStore>(recordFileServices(fileSystem), root_.path(),
                                             SavedPayloadValidator{});
        games_ = std::make_unique<MultiplayerSaveStore>(*saves_, base_);
    }
    // The rounds played are written into the image before encoding, so a test picks the round a
    // list entry should show. Encoding needs the same base_ that the store was built with, or the
    // store would take the checkpoint for one of another asset pack.
    Bytes checkpoint(std::uint8_t roundsPlayed = 1) const {
        NativeMultiplayerCheckpoint state = test_states::championshipAtRoundPage(base_);
        state.image->writeByte(season_address::kRoundsPlayed, roundsPlayed);
        return encodeMultiplayerCheckpoint(base_, state);
    }
    // An empty folder asks for a new game, whose folder the store names and returns; a given
    // folder saves over that game. The saved time follows the rounds played, so save(folder, 2) is
    // stamped 1'002 and can be told from the first save's 1'001.
    fs::path save(const fs::path& folder = {}, std::uint8_t roundsPlayed = 1,
                  const std::string& identity = kIdentity) {
        return games_->saveGame(identity, "Friday Cup", 1'000 + roundsPlayed,
                                checkpoint(roundsPlayed), folder);
    }
    fs::path gameFolder() const { return root_ / "multiplayer" / "Friday Cup-00112233"; }
    fs::path gameFile() const { return gameFolder() / kMultiplayerGameFileName; }
    // Index 0 is the game file itself, 1 and 2 are its .bak1 and .bak2. It reads through the
    // system file system even when the stores were made on another one.
    SavedGameRead generation(std::uint32_t index) const {
        return readMultiplayerGenerationFile(platform::systemFileSystem(), base_,
                                             generationPath(gameFile(), index), true);
    }
    // A whole game file of `identity` with generation number `number`.
    Bytes gameFileBytes(std::uint64_t number, const std::string& identity = kIdentity) const {
        // The number stands in the file as given here. A commit picks its own number, so this is
        // the way to plant a file with a chosen one.
        return encodeMultiplayerSavedGame(
            base_, MultiplayerSavedGameMetadata{identity, "Friday Cup", 5, number, checkpoint()});
    }
    std::vector<std::string> filesInGameFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(gameFolder())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order. Sorting also puts the plain game file ahead of
        // its backups and set-aside files, whose names are longer versions of its own.
        std::ranges::sort(names);
        return names;
    }
    // Saves the game folder as generation 1 and returns the one name left beside the game file
    // (empty, after a failure, when there is not exactly one).
    std::string saveAndNameWhatWasSetAside() {
        // The folder is given, so the save meets whatever the test planted there. It must come out
        // as generation 1: what was set aside does not count towards the numbering, not even a
        // damaged file that was once generation 4.
        save(gameFolder());
        EXPECT_TRUE(saves_->waitUntilIdle()) << saves_->failureSummary();
        EXPECT_EQ(generation(0).generationNumber, 1u);
        const std::vector<std::string> names = filesInGameFolder();
        // The size is tested first, so that names[0] is not read from an empty list. A function
        // that returns a value cannot use the ASSERT macros, hence the added failure and the empty
        // name.
        if (names.size() != 2 || names[0] != kMultiplayerGameFileName) {
            ADD_FAILURE() << "not the game file and one other: " << testing::PrintToString(names);
            return {};
        }
        return names[1];
    }

    // Members are destroyed from the last to the first: the multiplayer store goes before the
    // careers store it refers to, and the folder goes when both are done with it.
    fixtures::TemporaryFolder root_;
    // Three players, which the list entries below report. A base made for two players serves as
    // the other asset pack.
    ChipRamImage base_ = test_states::championshipBase(3);
    std::unique_ptr<SaveStore> saves_;
    std::unique_ptr<MultiplayerSaveStore> games_;
};

TEST_F(MultiplayerSaveStoreTest, SavesNumberTheirGenerationsAndKeepTheOldOneByteForByte) {
    const fs::path folder = save();
    EXPECT_EQ(folder, gameFolder());
    ASSERT_TRUE(saves_->waitUntilIdle()) << saves_->failureSummary();
    const SavedGameRead first = generation(0);
    ASSERT_EQ(first.state, State::Valid);
    EXPECT_EQ(first.generationNumber, 1u);

    // The second save gets the folder the first one returned, so it replaces that game instead of
    // starting another. The old file moves to .bak1 and .bak2 stays missing, as there are only two
    // generations so far.
    EXPECT_EQ(save(folder, 2), folder);
    ASSERT_TRUE(saves_->waitUntilIdle()) << saves_->failureSummary();
    EXPECT_EQ(generation(0).generationNumber, 2u);
    EXPECT_EQ(generation(1), first) << ".bak1 holds generation 1 byte for byte";
    EXPECT_EQ(generation(2).state, State::Missing);

    const SavedGameRead loaded = games_->loadGame("Friday Cup-00112233");
    EXPECT_EQ(loaded.state, State::Valid);
    // The payload of a read is the complete file, envelope included, and can be compared with the
    // bytes on disk.
    EXPECT_EQ(loaded.payload, fixtures::readFileBytes(gameFile()));
    EXPECT_EQ(decodeMultiplayerMetadata(loaded.payload).savedTime, 1'002u);
    // A folder that does not exist is an ordinary answer, Missing, and not an exception.
    EXPECT_EQ(games_->loadGame("Nobody-12345678").state, State::Missing);

    const std::vector<SavedGameEntry> entries = games_->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].folder, folder);
    EXPECT_EQ(entries[0].playerCount, 3u);
    EXPECT_EQ(entries[0].round, 3u) << "two rounds played, the third next";

    // A new store finds the game on disk.
    makeStores();
    ASSERT_EQ(games_->entries().size(), 1u);
    EXPECT_EQ(games_->entries()[0].name, "Friday Cup");
}

TEST_F(MultiplayerSaveStoreTest, ListEntriesCountTheRoundsOfAChampionship) {
    // An entry can be made from a checkpoint alone, with no file and without joining the store's
    // list. The round shown is the one to play next: two played gives 3.
    const SavedGameEntry entry = games_->makeEntry(kIdentity, "Cup", 7, checkpoint(2));
    EXPECT_EQ(entry.division, 0u);
    EXPECT_EQ(entry.league, 0u);
    EXPECT_EQ(entry.playerCount, 3u);
    EXPECT_EQ(entry.championshipNumber, 1u);
    EXPECT_EQ(entry.round, 3u);
    EXPECT_TRUE(entry.championshipRunning);
    EXPECT_FALSE(entry.report) << "the round page is no report";
    EXPECT_FALSE(entry.finish);
    // Six rounds played would give 7, but three players have 2 * 3 = 6 rounds, so the last round
    // stays on show.
    EXPECT_EQ(games_->makeEntry(kIdentity, "Cup", 7, checkpoint(6)).round, 6u)
        << "limited to twice the players";

    NativeMultiplayerCheckpoint finish = test_states::championshipAtFinish(base_);
    const SavedGameEntry atFinish =
        games_->makeEntry(kIdentity, "Cup", 7, encodeMultiplayerCheckpoint(base_, finish));
    EXPECT_TRUE(atFinish.report);
    EXPECT_TRUE(atFinish.finish);
    // At the main menu no championship is running, and the round is 0 instead of the usual rounds
    // played plus one.
    const SavedGameEntry menu = games_->makeEntry(
        kIdentity, "Cup", 7,
        encodeMultiplayerCheckpoint(base_, test_states::multiplayerMainMenu(base_)));
    EXPECT_EQ(menu.round, 0u);
    EXPECT_FALSE(menu.championshipRunning);

    // Metadata that reads around a checkpoint of another asset pack: names only.
    const ChipRamImage otherBase = test_states::championshipBase(2);
    const Bytes foreign = encodeMultiplayerSavedGame(
        otherBase, MultiplayerSavedGameMetadata{
                       kIdentity, "Old Cup", 9, 4,
                       encodeMultiplayerCheckpoint(
                           otherBase, test_states::championshipAtRoundPage(otherBase))});
    // The name and the saved time come from the metadata, which does not depend on the asset pack.
    // Everything that has to be read from the checkpoint stays 0, the player count too, though the
    // foreign game has two players.
    const SavedGameEntry names = games_->makeEntryFromFile(foreign);
    EXPECT_EQ(names.name, "Old Cup");
    EXPECT_EQ(names.savedTime, 9u);
    EXPECT_EQ(names.playerCount, 0u);
    EXPECT_EQ(names.division, 0u);
    EXPECT_EQ(names.round, 0u);
    fs::create_directories(root_ / "multiplayer" / "Old Cup-00112233");
    fixtures::writeFileBytes(root_ / "multiplayer" / "Old Cup-00112233" / kMultiplayerGameFileName,
                             foreign);
    // The file was written behind the store's back, so the list learns of it only by a new scan.
    // The game is then listed as Unsupported under its name and is not hidden.
    games_->library().scan();
    ASSERT_EQ(games_->entries().size(), 1u);
    EXPECT_EQ(games_->entries()[0].state, State::Unsupported);
    EXPECT_EQ(games_->entries()[0].name, "Old Cup");
}

TEST_F(MultiplayerSaveStoreTest, AnUnreadableGenerationIsSetAsideBeforeTheSave) {
    fs::create_directories(gameFolder());
    Bytes truncated = gameFileBytes(4);
    // Cutting off the last nine bytes breaks the envelope, so the file can no longer be read as a
    // generation of this game.
    truncated.resize(truncated.size() - 9);
    fixtures::writeFileBytes(gameFile(), truncated);
    const std::string aside = saveAndNameWhatWasSetAside();
    const std::string prefix = std::string(kMultiplayerGameFileName) + ".damaged-";
    ASSERT_TRUE(aside.starts_with(prefix)) << aside;
    // What follows the prefix is a time in nanoseconds, so only digits may stand there.
    const std::string nanoseconds = aside.substr(prefix.size());
    EXPECT_FALSE(nanoseconds.empty());
    EXPECT_TRUE(std::ranges::all_of(nanoseconds, [](char c) { return c >= '0' && c <= '9'; }))
        << aside;
    // Setting aside is a plain move: the damaged bytes stay as they were, for a player who wants
    // to rescue them.
    EXPECT_EQ(fixtures::readFileBytes(gameFolder() / aside), truncated);
}

// A folder where the game file's temporary belongs is moved aside like an unreadable
// generation, and what a killed write left goes with the save.
TEST_F(MultiplayerSaveStoreTest, WhatStandsInTheWayOfTheSaveIsClearedAway) {
    // This makes the game folder too, as the parent of the folder that blocks the temporary's
    // name.
    fs::create_directories(gameFolder() / (std::string(kMultiplayerGameFileName) + ".tmp"));
    fixtures::writeFileText(gameFolder() / (std::string(kMultiplayerGameFileName) + ".bak1.tmp"),
                            "half written");
    // The helper accepts exactly one name beside the game file. The half-written .bak1.tmp must
    // therefore be gone, while the folder is kept under a new name.
    const std::string aside = saveAndNameWhatWasSetAside();
    EXPECT_TRUE(aside.starts_with(std::string(kMultiplayerGameFileName) + ".tmp.damaged-"))
        << aside;
    EXPECT_TRUE(fs::is_directory(gameFolder() / aside));
}

TEST_F(MultiplayerSaveStoreTest, UnsupportedForeignAndExhaustedGenerationsRefuseTheSave) {
    // Another release's file: version 2, its hash over the whole file but the hash.
    Bytes newerVersion = gameFileBytes(3);
    // Byte 4 holds the version. Changing it spoils the stored hash, which is why the hash is
    // worked out anew below: with a wrong hash the file would count as damaged and be set aside,
    // and the refusal would not be tested.
    newerVersion[4] = 2;
    const std::uint64_t newerHash =
        fnv1a64Continued(fnv1a64(std::span(newerVersion).first(12)),
                         std::span(newerVersion).subspan(kMultiplayerEnvelopeHeaderSize));
    for (std::size_t k = 0; k < 8; ++k) {
        // The hash is stored in bytes 12 to 19, lowest byte first; byte 13, for example, takes
        // bits 8 to 15.
        newerVersion[12 + k] = static_cast<std::uint8_t>(newerHash >> (8 * k));
    }
    struct Case {
        const char* name;
        std::uint32_t index;
        Bytes content;
        const char* failure;
    };
    // Each case plants a single generation and leaves the other two missing. One such file is
    // enough to refuse the save, even as .bak2 with no game file in front of it. The last case
    // holds the highest 64-bit number, after which the next would wrap round to 0.
    const Case cases[] = {
        {".bak2 of another version", 2, newerVersion,
         "An unsupported multiplayer generation is preserved"},
        {"a main file of another asset pack", 0,
         encodeMultiplayerSavedGame(
             test_states::championshipBase(2),
             MultiplayerSavedGameMetadata{
                 kIdentity, "Cup", 1, 1,
                 encodeMultiplayerCheckpoint(
                     test_states::championshipBase(2),
                     test_states::championshipAtRoundPage(test_states::championshipBase(2)))}),
         "An unsupported multiplayer generation is preserved"},
        {".bak1 of another game", 1, gameFileBytes(3, kOtherIdentity),
         "Multiplayer saved-game ownership differs"},
        {"the last generation number", 0, gameFileBytes(~0ull),
         "Multiplayer save generation exhausted"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(gameFolder());
        fs::create_directories(gameFolder());
        fixtures::writeFileBytes(generationPath(gameFile(), test.index), test.content);
        // All cases share one store, so the failure of the case before is dropped and the checks
        // below see only this save's.
        saves_->clearFailures();
        save(gameFolder());
        EXPECT_FALSE(saves_->waitUntilIdle());
        // The failure is filed under the game file's path, whichever generation caused it.
        EXPECT_EQ(saves_->failureTexts().at(gameFile()), test.failure);
        EXPECT_EQ(saves_->failureSummary(), "Multiplayer game not saved");
        // A refused save leaves no trace: the planted file keeps its name and its bytes, and
        // neither a temporary nor a new generation appears beside it.
        EXPECT_EQ(
            filesInGameFolder(),
            std::vector<std::string>{generationPath(gameFile(), test.index).filename().string()});
        EXPECT_EQ(fixtures::readFileBytes(generationPath(gameFile(), test.index)), test.content);
    }
}

TEST_F(MultiplayerSaveStoreTest, LinkedGameFilesAreNotFollowed) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    makeStores(fileSystem);
    fs::create_directories(gameFolder());
    // Nothing is really at .bak2; the file system only reports a link there. The save must stop at
    // that report although .bak2 is not the file it was asked to write, so the game file is not
    // created either.
    fileSystem.reportAsLink(platform::toExtendedLengthPath(generationPath(gameFile(), 2)));
    save(gameFolder());
    EXPECT_FALSE(saves_->waitUntilIdle());
    EXPECT_EQ(saves_->failureTexts().at(gameFile()), "Saved-game file links are not followed");
    EXPECT_FALSE(fs::exists(gameFile()));
}

// Bad arguments throw from saveGame itself, on the caller's side, unlike the refusals above, which
// show up later as failures of a job. The store is therefore idle straight afterwards, with no
// failure recorded.
TEST_F(MultiplayerSaveStoreTest, NothingIsQueuedForABadGame) {
    EXPECT_EQ(
        fixtures::runtimeErrorOf([&] { games_->saveGame(kIdentity, "   ", 1, checkpoint(), {}); }),
        "Invalid multiplayer saved-game metadata");
    EXPECT_EQ(fixtures::runtimeErrorOf([&] {
                  games_->saveGame(kIdentity, "Cup", 1, Bytes{1, 2, 3}, {});
              }),
              "Invalid multiplayer checkpoint size");
    EXPECT_EQ(fixtures::invalidArgumentOf([&] {
                  games_->saveGame(kIdentity, "Cup", 1, checkpoint(), root_ / "elsewhere" / "x");
              }),
              "Invalid saved-game folder");
    EXPECT_FALSE(saves_->isBusy());
    EXPECT_TRUE(saves_->waitUntilIdle());
}

TEST_F(MultiplayerSaveStoreTest, TheLastUsedGameLine) {
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { games_->saveLastGame("."); }),
              "Invalid multiplayer selection");
    games_->saveLastGame("Friday Cup-00112233");
    ASSERT_TRUE(saves_->waitUntilIdle());
    EXPECT_EQ(games_->lastGameSelection(), "Friday Cup-00112233");
    // The careers' selection shares this file, and its line is written even when it is empty.
    EXPECT_EQ(
        fixtures::readFileText(root_ / "settings.ini"),
        "TVN selections 1\nlast-career-folder=\nlast-multiplayer-folder=Friday Cup-00112233\n");
    // An empty name is allowed and clears the selection, whereas "." is rejected because it could
    // not name a game's folder.
    games_->saveLastGame("");
    ASSERT_TRUE(saves_->waitUntilIdle());
    EXPECT_EQ(games_->lastGameSelection(), "");

    fixtures::writeFileText(root_ / "settings.ini", "not ours\n");
    games_->saveLastGame("Friday Cup-00112233");
    EXPECT_FALSE(saves_->waitUntilIdle());
    // The selection has a failure entry of its own, apart from any game file's, so the summary can
    // speak of the settings alone.
    EXPECT_EQ(saves_->failureTexts().at(root_ / ".multiplayer-preference"),
              "Cannot save last-used multiplayer preference");
    EXPECT_EQ(saves_->failureSummary(), "Settings.ini selections unsaved")
        << "the game itself was not what failed";
    EXPECT_EQ(fixtures::readFileText(root_ / "settings.ini"), "not ours\n");
    // The player's retry keeps that file under another name and writes the line.
    saves_->retryFailed();
    EXPECT_TRUE(saves_->waitUntilIdle());
    EXPECT_EQ(games_->lastGameSelection(), "Friday Cup-00112233");

    // The retry has just put a good file in place, so a foreign one is planted again to have a
    // failure pending when the store goes away.
    fixtures::writeFileText(root_ / "settings.ini", "not ours\n");
    games_->saveLastGame("");
    EXPECT_FALSE(saves_->waitUntilIdle());
    // Leaving the store forgets its failures, so that nothing retries a store that is gone.
    games_.reset();
    EXPECT_FALSE(saves_->hasFailures());
}

TEST_F(MultiplayerSaveStoreTest, CancellingANewGameRemovesItAndRestoresTheSelection) {
    // The selection is only a line of text: no game of this name exists on disk, and the list at
    // the end is empty.
    games_->saveLastGame("Earlier-11111111");
    ASSERT_TRUE(saves_->waitUntilIdle());
    SavedGameEntry entry;
    entry.identity = kIdentity;
    entry.name = "Friday Cup";
    entry.folder = save();
    games_->saveLastGame("Friday Cup-00112233");
    ASSERT_TRUE(saves_->waitUntilIdle());
    ASSERT_TRUE(fs::exists(gameFile()));
    // No wait follows this call: by the time it returns, the folder has to be gone and the old
    // selection back.
    games_->cancelNewGame(entry, "Earlier-11111111");
    EXPECT_FALSE(fs::exists(gameFolder()));
    EXPECT_EQ(games_->lastGameSelection(), "Earlier-11111111");
    EXPECT_TRUE(games_->entries().empty());
}

// A multiplayer save interrupted at every mutating call, from every starting state of the
// three generations: reading the game afterwards gives what it gave before or the new game,
// never an older generation.
TEST(MultiplayerSaveCrash, EveryInterruptedSaveLeavesTheOldOrTheNewGame) {
    // The numeric values appear in the trace: "012" means the game file is missing, .bak1 is valid
    // and .bak2 is damaged.
    enum class Content { Missing, Valid, Damaged };
    fixtures::TemporaryFolder root;  // only names the files; they live in memory
    const fs::path path = root / "multiplayer" / "Cup-00112233" / kMultiplayerGameFileName;
    const ChipRamImage base = test_states::championshipBase();
    const Bytes checkpoint =
        encodeMultiplayerCheckpoint(base, test_states::championshipAtRoundPage(base));
    const auto metadata = [&](std::uint64_t savedTime, std::uint64_t number) {
        return MultiplayerSavedGameMetadata{kIdentity, "Cup", savedTime, number, checkpoint};
    };
    // Generation i holds number 7 - i, as the commit writes older generations.
    std::array<Bytes, 3> stored;
    for (std::uint32_t index = 0; index < 3; ++index) {
        // The saved time equals the index, 0 to 2, and the new game uses 99, so each payload shows
        // which save it came from.
        stored[index] = encodeMultiplayerSavedGame(base, metadata(index, 7 - index));
    }
    const Content all[] = {Content::Missing, Content::Valid, Content::Damaged};
    std::uint32_t crashes = 0;
    for (const Content main : all) {
        for (const Content bak1 : all) {
            for (const Content bak2 : all) {
                const Content contents[3] = {main, bak1, bak2};
                SCOPED_TRACE(std::to_string(static_cast<int>(main)) +
                             std::to_string(static_cast<int>(bak1)) +
                             std::to_string(static_cast<int>(bak2)));
                const auto setUp = [&](MemoryFileSystem& files) {
                    for (std::uint32_t index = 0; index < 3; ++index) {
                        if (contents[index] == Content::Missing) {
                            continue;
                        }
                        Bytes file = stored[index];
                        if (contents[index] == Content::Damaged) {
                            // Flipping one bit of the last byte is enough, because the envelope's
                            // hash covers the whole file.
                            file.back() ^= 1;
                        }
                        files.putFile(generationPath(path, index), std::move(file));
                    }
                };
                MemoryFileSystem before;
                setUp(before);
                // The old game has to be read before the commit below, which changes these same
                // files.
                const SavedGameRead oldRead = readMultiplayerFileWithRecovery(before, base, path);
                // No fault is set here. This run shows what a finished save leaves and counts its
                // mutating calls, which sets how many crash points the loop below tries.
                FaultInjectingFileSystem counting(before);
                std::string failure;
                // The number 1 given here does not become the new generation's number; the commit
                // works that out from the files it finds.
                ASSERT_TRUE(commitMultiplayerSave(counting, base, path, metadata(99, 1), failure))
                    << failure;
                const SavedGameRead newRead = readMultiplayerFileWithRecovery(before, base, path);
                ASSERT_EQ(newRead.state, State::Valid);
                EXPECT_EQ(decodeMultiplayerMetadata(newRead.payload).savedTime, 99u);
                for (std::uint32_t k = 1; k <= counting.mutatingCalls(); ++k) {
                    SCOPED_TRACE("crash at mutating call " + std::to_string(k));
                    // Every crash starts from a fresh copy of the same state, so the commit
                    // repeats the counted calls and call k is certain to be reached.
                    MemoryFileSystem files;
                    setUp(files);
                    FaultInjectingFileSystem crashing(files);
                    crashing.crashAtMutatingCall(k);
                    EXPECT_FALSE(
                        commitMultiplayerSave(crashing, base, path, metadata(99, 1), failure));
                    ++crashes;
                    // The read goes to the files beneath the crashing wrapper, as a restarted
                    // program would find them.
                    const SavedGameRead after = readMultiplayerFileWithRecovery(files, base, path);
                    const auto usable = [](const SavedGameRead& read) {
                        return read.state == State::Valid || read.state == State::Recovered;
                    };
                    // Usability is compared instead of the exact state, because an old game that
                    // was Valid may now be Recovered from a backup. If nothing was readable
                    // before, nothing readable is also accepted. With generations 7, 6 and 5 all
                    // valid, reading 6 afterwards matches neither side and fails.
                    EXPECT_TRUE(
                        (usable(after) == usable(oldRead) && after.payload == oldRead.payload) ||
                        (usable(after) && after.payload == newRead.payload))
                        << "state " << static_cast<int>(after.state) << ", generation "
                        << after.generationNumber << "; before generation "
                        << oldRead.generationNumber;
                }
            }
        }
    }
    // If the counter stopped counting, the inner loop would never run and the test would pass
    // without one crash. The 27 starting states must give at least 60 between them, a little over
    // two each.
    EXPECT_GE(crashes, 60u);
}

}  // namespace
}  // namespace tvn::runtime

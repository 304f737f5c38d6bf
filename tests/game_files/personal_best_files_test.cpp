// The personal-best files of the current career: their paths, saving and loading through the
// save store, files of another version or track data that block every write, the Enhanced best
// chosen among the generations, and clearing (also interrupted at every call).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "game_files/personal_best_files.h"
#include "memory_file_system.h"
#include "platform/error_text.h"
#include "platform/paths.h"
#include "record_fixtures.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "records/ghost/ghost_lap_file.h"
#include "storage/save_commit.h"
#include "storage/saved_file_envelope.h"
#include "storage/unsupported_enhanced_records.h"
#include "store_test_support.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using testing_support::MemoryFileSystem;
using testing_support::WriterGate;
using Bytes = std::vector<std::uint8_t>;
using State = SavedGameFileState;

// The owner is the identity that makeStoreWithCareer gives its career, so these keys belong to the
// selected career. League 0 appears as "normal" in file names and league 1 as "super".
PersonalBestKey key(std::uint32_t track = 3, std::uint8_t league = 0) {
    return PersonalBestKey{test_records::kOwner, track, league};
}

// The total is in microseconds, so 61'000'000 is 61 seconds. A rulesId other than 1 gives a record
// that does not match test_records::compatibility(), which the tests use to get an Unsupported
// file.
EnhancedBest enhancedBest(std::int64_t total, std::uint32_t rulesId = 1) {
    EnhancedBest best;
    best.compatibility = test_records::compatibility();
    best.compatibility.rulesId = rulesId;
    best.key = key();
    best.time = test_records::rankableTime(total);
    return best;
}

// A missing file gives empty bytes, so a before-and-after comparison also notices a file that has
// vanished.
Bytes snapshotFile(const fs::path& path) {
    return fs::exists(path) ? fixtures::readFileBytes(path) : Bytes{};
}

class PersonalBestFilesTest : public testing::Test {
protected:
    // Replaces any earlier store of the test. No career is selected yet, so loads report Missing
    // and saves throw until setCurrentCareer is called.
    SaveStore& makeStore(platform::FileSystem& fileSystem = platform::systemFileSystem()) {
        store_ = std::make_unique<SaveStore>(recordFileServices(fileSystem), root_.path(),
                                             SavedPayloadValidator{});
        return *store_;
    }
    // The career's folder must be the one careerFolder() returns, since originalFolder() and
    // enhancedFolder() build the expected paths from it.
    SaveStore& makeStoreWithCareer(
        platform::FileSystem& fileSystem = platform::systemFileSystem()) {
        SaveStore& store = makeStore(fileSystem);
        SavedGameEntry career;
        career.identity = test_records::kOwner;
        career.name = "Ann";
        career.folder = careerFolder();
        store.setCurrentCareer(career);
        return store;
    }
    fs::path careerFolder() const { return root_ / "careers" / "Ann-01234567"; }
    fs::path originalFolder() const { return careerFolder() / "personal-bests" / "original"; }
    fs::path enhancedFolder() const { return careerFolder() / "personal-bests" / "enhanced"; }
    // Puts a generation on disk without going through the store, so a test can choose its number
    // and payload freely, including payloads a save would not write. Index 0 is the main file and
    // 1 and 2 are its backups.
    void putGeneration(const fs::path& path, std::uint32_t index, std::uint32_t kind,
                       std::uint64_t number, const Bytes& payload) {
        fs::create_directories(path.parent_path());
        fixtures::writeFileBytes(generationPath(path, index),
                                 buildSavedFileEnvelope(kind, number, payload));
    }

    fixtures::TemporaryFolder root_;
    // Declared after root_, so it is destroyed first: the store is gone before the temporary
    // folder is removed.
    std::unique_ptr<SaveStore> store_;
};

TEST_F(PersonalBestFilesTest, PathsNameTheTrackAndLeagueInTheCareerFolder) {
    SaveStore& store = makeStoreWithCareer();
    EXPECT_EQ(ghostPath(store, key(7, 0)), originalFolder() / "7-normal.tvn-ghost");
    EXPECT_EQ(ghostPath(store, key(3, 1)), originalFolder() / "3-super.tvn-ghost");
    EXPECT_EQ(enhancedBestPath(store, key(0, 1)), enhancedFolder() / "0-super.tvn-ebest");
    // Track 8 is one past track 7, which was accepted above. Both path functions reject it, each
    // with its own message.
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { ghostPath(store, key(8)); }),
              "Invalid ghost identity");
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { enhancedBestPath(store, key(8)); }),
              "Invalid Enhanced record");
    PersonalBestKey upper = key();
    // An owner with an upper-case letter is refused before any path is built from it.
    upper.owner[0] = 'A';
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { ghostPath(store, upper); }),
              "Invalid ghost identity");
}

TEST_F(PersonalBestFilesTest, WithoutASelectedCareerLoadsAreMissingAndSavesThrow) {
    SaveStore& store = makeStore();
    // A load without a career is an ordinary "nothing there", while a save has nowhere to go and
    // must say so by throwing.
    EXPECT_EQ(loadGhost(store, key(), test_records::kTrackIdentity).state, State::Missing);
    EXPECT_EQ(loadEnhancedBest(store, key(), test_records::compatibility()).state, State::Missing);
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { saveGhost(store, test_records::ghostLap(3)); }),
              "No selected career folder");
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { saveEnhancedBest(store, enhancedBest(60'000'000)); }),
              "No selected career folder");
    // The saves threw in the calling thread, so no job may have been left in the queue.
    EXPECT_FALSE(store.isBusy());
    // The compatibility is checked before the path.
    EnhancedCompatibility otherTiming = test_records::compatibility();
    // With no career selected, a path check made first would have ended in Missing; the exception
    // shows that the timing method is looked at earlier.
    otherTiming.timingMethod = 2;
    EXPECT_EQ(fixtures::thrownMessage<UnsupportedEnhancedRecords>(
                  [&] { loadEnhancedBest(store, key(), otherTiming); }),
              "Unsupported Enhanced timing method");
}

TEST_F(PersonalBestFilesTest, LinkedPersonalBestFoldersAreNotFollowed) {
    // Both the parent folder and the folder of the ghosts itself are tried, so a check of the last
    // folder alone would fail the first round.
    for (const fs::path& link : {careerFolder() / "personal-bests", originalFolder()}) {
        SCOPED_TRACE(link.string());
        fs::create_directories(originalFolder());
        FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
        // The folders on disk are real ones; only the wrapped file system reports the chosen one
        // as a link, so the test needs no right to create links.
        fileSystem.reportAsLink(platform::toExtendedLengthPath(link));
        SaveStore& store = makeStoreWithCareer(fileSystem);
        // The refusal reaches the caller directly as an exception, for the save as well as the
        // load, and is not left for the writer to record.
        EXPECT_EQ(fixtures::runtimeErrorOf([&] { saveGhost(store, test_records::ghostLap(3)); }),
                  "Personal-best folder links are not followed");
        EXPECT_EQ(fixtures::runtimeErrorOf(
                      [&] { loadGhost(store, key(), test_records::kTrackIdentity); }),
                  "Personal-best folder links are not followed");
        // The store was built over this round's fileSystem, so it has to go before that object
        // leaves scope.
        store_.reset();
    }
}

TEST_F(PersonalBestFilesTest, SavedBestsLoadBack) {
    SaveStore& store = makeStoreWithCareer();
    const GhostLap lap = test_records::ghostLap(3);
    saveGhost(store, lap);
    saveEnhancedBest(store, enhancedBest(61'000'000));
    // Saves are only queued by the calls above; without this wait the loads could run before the
    // files exist.
    ASSERT_TRUE(store.waitUntilIdle()) << store.failureSummary();
    const SavedGameRead ghost = loadGhost(store, lap.key(), lap.trackIdentity);
    EXPECT_EQ(ghost.state, State::Valid);
    EXPECT_EQ(ghost.payload, writeGhostLap(lap));
    // The first save into an empty place is numbered 1.
    EXPECT_EQ(ghost.generationNumber, 1u);
    const SavedGameRead best = loadEnhancedBest(store, key(), test_records::compatibility());
    EXPECT_EQ(best.state, State::Valid);
    EXPECT_EQ(best.payload, writeEnhancedBest(enhancedBest(61'000'000)));
    // A worse record does not replace the stored one.
    saveEnhancedBest(store, enhancedBest(62'000'000));
    // Keeping the stored best counts as success, not as a failed job: 62 seconds against 61 leaves
    // the store idle without failures.
    ASSERT_TRUE(store.waitUntilIdle());
    // The payload is decoded here because the check is about which time survived.
    EXPECT_EQ(
        readEnhancedBest(loadEnhancedBest(store, key(), test_records::compatibility()).payload)
            .time.total,
        61'000'000);
}

// A file of another version or track data is Unsupported: it loads as such, and every write of
// its key fails and leaves it byte for byte as it was, until the player clears it.
TEST_F(PersonalBestFilesTest, UnsupportedFilesBlockEveryWriteAndStayAsTheyWere) {
    GhostLap otherData = test_records::ghostLap(3);
    // The lap stays readable and keeps its key; only the identity of the track data differs from
    // the one the load asks for.
    otherData.trackIdentity = test_records::kTrackIdentity + 1;
    Bytes newerFormat = writeGhostLap(test_records::ghostLap(3));
    newerFormat[4] = 2;  // format version 2
    Bytes newerEnhanced = writeEnhancedBest(enhancedBest(50'000'000));
    newerEnhanced[4] = 2;  // the version is read before the checksum
    // The ghost flag picks the ghost or the Enhanced functions for each step below, so both kinds
    // go through the same sequence.
    struct Case {
        const char* name;
        bool ghost;
        Bytes payload;
    };
    const Case cases[] = {
        {"ghost of other track data", true, writeGhostLap(otherData)},
        {"ghost of a newer format", true, newerFormat},
        {"Enhanced best of other rules", false, writeEnhancedBest(enhancedBest(50'000'000, 2))},
        {"Enhanced best of a newer format", false, newerEnhanced},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SaveStore& store = makeStoreWithCareer();
        const fs::path path = test.ghost ? ghostPath(store, key()) : enhancedBestPath(store, key());
        // Only the main file is created, with number 4, so a file at index 1 later on could only
        // come from the save under test.
        putGeneration(path, 0, test.ghost ? kGhostFileKind : kEnhancedBestFileKind, 4,
                      test.payload);
        const Bytes before = snapshotFile(path);
        const SavedGameRead read =
            test.ghost ? loadGhost(store, key(), test_records::kTrackIdentity)
                       : loadEnhancedBest(store, key(), test_records::compatibility());
        EXPECT_EQ(read.state, State::Unsupported);
        if (test.ghost) {
            saveGhost(store, test_records::ghostLap(3));
        } else {
            // 40 seconds would beat the stored 50, so the save cannot be turned down for being
            // slower; what stops it is the unsupported file.
            saveEnhancedBest(store, enhancedBest(40'000'000));
        }
        EXPECT_FALSE(store.waitUntilIdle());
        EXPECT_EQ(store.failureTexts().at(path), "Save belongs to an unsupported version");
        EXPECT_EQ(snapshotFile(path), before);
        // The blocked save must not even have moved the old file to a backup.
        EXPECT_FALSE(fs::exists(generationPath(path, 1)));
        EXPECT_TRUE(test.ghost ? store.hasFailedGhostWrite() : store.hasFailedEnhancedBestWrite());

        // Clearing is the way out of the block: it deletes the unsupported file and also drops the
        // failure recorded for its path. It also leaves the path free for the next case, which may
        // use the same one.
        EXPECT_TRUE(test.ghost ? clearGhost(store, key()) : clearEnhancedBest(store, key()));
        EXPECT_FALSE(store.hasFailures());
        EXPECT_FALSE(fs::exists(path));
        store_.reset();
    }
}

TEST_F(PersonalBestFilesTest, TheBestEnhancedTimeAmongTheGenerationsIsLoaded) {
    SaveStore& store = makeStoreWithCareer();
    const fs::path path = enhancedBestPath(store, key());
    // Numbers fall as the index rises: index 0 gets 9, index 1 gets 8 and index 2 gets 7, so the
    // number in a result tells which file was chosen.
    const auto put = [&](std::uint32_t index, std::int64_t total) {
        putGeneration(path, index, kEnhancedBestFileKind, 9 - index,
                      writeEnhancedBest(enhancedBest(total)));
    };
    const auto load = [&] { return loadEnhancedBest(store, key(), test_records::compatibility()); };
    // 59.9996 s rounds to 60,000 ms, 59.9994 s to 59,999 ms.
    put(0, 59'999'600);
    // The backup wins by a single millisecond after rounding, 59,999 against 60,000. The result is
    // Recovered although the main file is intact, because it came from a backup.
    put(1, 59'999'400);
    SavedGameRead read = load();
    EXPECT_EQ(read.state, State::Recovered);
    EXPECT_EQ(read.generationNumber, 8u);
    // Equal rounded times: the earlier generation stays.
    put(1, 59'999'500);
    EXPECT_EQ(load().state, State::Valid);
    // Ten seconds in the oldest generation beats both others, so the search may not stop at the
    // first usable file.
    put(2, 10'000'000);
    read = load();
    EXPECT_EQ(read.state, State::Recovered);
    EXPECT_EQ(read.generationNumber, 7u);
    // An Unsupported generation is returned whatever was found before it.
    putGeneration(path, 1, kEnhancedBestFileKind, 8, writeEnhancedBest(enhancedBest(1, 2)));
    read = load();
    EXPECT_EQ(read.state, State::Unsupported);
    EXPECT_EQ(read.generationNumber, 8u);
    // Only damage left: Damaged.
    fs::remove(generationPath(path, 1));
    fs::remove(generationPath(path, 2));
    Bytes damaged = snapshotFile(path);
    // One flipped bit in the last byte is enough to make the content fail its check.
    damaged.back() ^= 1;
    fixtures::writeFileBytes(path, damaged);
    EXPECT_EQ(load().state, State::Damaged);
}

TEST_F(PersonalBestFilesTest, ClearingRemovesTheGenerationsAndPreservedCopiesOnly) {
    SaveStore& store = makeStoreWithCareer();
    // Nothing to delete counts as cleared, so callers need not check for the folder first.
    EXPECT_TRUE(clearGhost(store, key())) << "a personal best whose folder does not exist";
    const fs::path path = ghostPath(store, key(3, 1));
    // The lap inside is the one other tests store under the Normal league, while the file name
    // says Super. The clear goes by name and does not care what the payload holds.
    const Bytes payload = writeGhostLap(test_records::ghostLap(3));
    putGeneration(path, 0, kGhostFileKind, 3, payload);
    putGeneration(path, 1, kGhostFileKind, 2, payload);
    // The name of a preserved copy, a backup set aside with two numbers after "damaged-"; it
    // belongs to the best and must go with it, as must the .tmp file on the next line.
    fixtures::writeFileBytes(originalFolder() / "3-super.tvn-ghost.bak2.damaged-123-4", Bytes{1});
    fixtures::writeFileBytes(originalFolder() / "3-super.tvn-ghost.tmp", Bytes{2});
    // Another track's ghost in the same folder must survive.
    fixtures::writeFileBytes(originalFolder() / "4-super.tvn-ghost", Bytes{3});
    // This name has no numbers after "damaged", so it does not count as a preserved copy and
    // stays.
    fixtures::writeFileBytes(originalFolder() / "3-super.tvn-ghost.damaged", Bytes{4});
    // A folder stays too, even though its name begins like a preserved copy's.
    fs::create_directories(originalFolder() / "3-super.tvn-ghost.damaged-9");
    EXPECT_TRUE(clearGhost(store, key(3, 1)));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(originalFolder())) {
        left.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared.
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"3-super.tvn-ghost.damaged",
                                              "3-super.tvn-ghost.damaged-9", "4-super.tvn-ghost"}));
}

// A file beside the personal bests whose name has no UTF-8 form was not set aside by the store:
// the clear goes on and leaves it alone.
TEST_F(PersonalBestFilesTest, ClearingSkipsANameWithoutAUtf8Form) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    // The tail of the name looks like that of a preserved copy of a Normal ghost, so the clear has
    // to deal with it while it goes through the folder.
    fileSystem.listExtraFile("original",
                             fixtures::nameWithoutUtf8Form("?-normal.tvn-ghost.damaged-1-2"));
    SaveStore& store = makeStoreWithCareer(fileSystem);
    const fs::path path = ghostPath(store, key());
    putGeneration(path, 0, kGhostFileKind, 1, writeGhostLap(test_records::ghostLap(3)));
    EXPECT_TRUE(clearGhost(store, key()));
    EXPECT_FALSE(store.hasFailures());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PersonalBestFilesTest, AFailedDeleteIsRecordedAndNotRetried) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    SaveStore& store = makeStoreWithCareer(fileSystem);
    const fs::path path = ghostPath(store, key());
    putGeneration(path, 0, kGhostFileKind, 1, writeGhostLap(test_records::ghostLap(3)));
    // With no preserved copies here, the fourth delete from now is that of the main file. The
    // deletes before it are for names that do not exist in this test, and still count as calls.
    fileSystem.failCall(FileCall::RemoveFile, fileSystem.calls(FileCall::RemoveFile) + 4, 5);
    EXPECT_FALSE(clearGhost(store, key()));
    // The failure is filed under the main path, the same key a failed write of this ghost would
    // use, so hasFailedGhostWrite() reports it too.
    EXPECT_EQ(store.failureTexts().at(path),
              "Could not clear ghost: " + platform::systemErrorDescription(5));
    EXPECT_TRUE(store.hasFailedGhostWrite());
    EXPECT_TRUE(fs::exists(path)) << "the main file is deleted last";
    // Retrying works on jobs that failed. A clear runs in the call itself and leaves none, so the
    // failure stays and waitUntilIdle() keeps returning false.
    store.retryFailed();
    EXPECT_FALSE(store.waitUntilIdle()) << "a clear has no job to retry";
    // Only one call was set to fail, so a second clear by the caller gets through and removes the
    // recorded failure.
    EXPECT_TRUE(clearGhost(store, key()));
    EXPECT_FALSE(store.hasFailures());
}

// The clear of a ghost whose write is still queued: the write is cancelled, so the cleared
// ghost is never written at all (not written and deleted afterwards).
TEST_F(PersonalBestFilesTest, ClearingCancelsAQueuedWriteOfTheSameBest) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    SaveStore& store = makeStoreWithCareer(fileSystem);
    WriterGate gate;
    // This job holds the writer inside the gate, which keeps the ghost save behind it in the
    // queue.
    store.enqueueCustomSave(root_ / "gate", {}, gate.writer());
    // Without this wait the writer might not have reached the gate yet when the ghost is queued,
    // and the order of the two jobs would be left to chance.
    gate.waitUntilEntered();
    saveGhost(store, test_records::ghostLap(3));
    const fs::path path = ghostPath(store, key());
    ASSERT_TRUE(store.isQueued(path));
    // The clear gets its own thread because it may have to wait while the writer is held, and this
    // thread must stay free to open the gate.
    std::thread clearing([&] { EXPECT_TRUE(clearGhost(store, key())); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The gate stays shut until the ghost has left the queue; opened sooner, the writer could take
    // the job before the clear cancels it. The deadline turns a clear that never cancels into a
    // failed test instead of a hang.
    while (store.isQueued(path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    gate.open();
    clearing.join();
    EXPECT_TRUE(store.waitUntilIdle());
    // A file written and then deleted would leave the same folder behind, so the log of calls is
    // checked as well. The gate job uses its own writer and adds no such call of its own.
    for (const auto& call : fileSystem.callLog()) {
        EXPECT_NE(call.call, FileCall::WriteNewFile) << call.path;
    }
    EXPECT_FALSE(fs::exists(path));
    // A cancelled job must not be kept as one to retry, or the cleared ghost would return here.
    store.retryFailed();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(fs::exists(path)) << "nothing is left to bring the ghost back";
}

// A clear interrupted at any delete leaves the personal best it had or nothing to race, never
// an older generation in its place.
TEST_F(PersonalBestFilesTest, AnInterruptedClearNeverBringsAnOlderBestBack) {
    const fs::path path =
        root_ / "careers" / "Ann-01234567" / "personal-bests" / "original" / "3-normal.tvn-ghost";
    GhostLap older = test_records::ghostLap(3);
    // The changed sample makes the older payload differ from the main file's, so a backup that
    // comes back can be told from the best.
    older.samples.back().roll = 0x0005;  // another recording of the same lap
    const Bytes payloads[3] = {writeGhostLap(test_records::ghostLap(3)), writeGhostLap(older),
                               writeGhostLap(older)};
    const SaveFileServices readers = recordFileServices(platform::systemFileSystem());
    // Reads before and after each crash use the same validator and readers, so only the files
    // themselves can change the result.
    const SavedPayloadValidator validator = ghostValidator(key(), test_records::kTrackIdentity);
    std::uint32_t crashes = 0;
    for (const bool mainDamaged : {false, true}) {
        SCOPED_TRACE(mainDamaged ? "damaged main file" : "valid main file");
        const auto setUp = [&](MemoryFileSystem& files) {
            for (std::uint32_t index = 0; index < 3; ++index) {
                // The numbers are 3, 2 and 1 from the main file to the oldest backup. Both backups
                // hold the same payload, so the number is what sets them apart.
                Bytes file = buildSavedFileEnvelope(kGhostFileKind, 3 - index, payloads[index]);
                if (index == 0 && mainDamaged) {
                    // With the main file damaged, the best before the clear is the one in backup
                    // 1, and that is the state an interrupted clear may leave behind.
                    file.back() ^= 1;
                }
                files.putFile(generationPath(path, index), std::move(file));
            }
            files.putFile(fs::path(path) += ".tmp", {9});
            files.putFile(fs::path(path) += ".damaged-5-6", {9});
        };
        MemoryFileSystem counted;
        setUp(counted);
        // Read before the trial clear below, which empties this same file system.
        const SavedGameRead before =
            readSavedFileWithRecovery(counted, readers.readers, path, kGhostFileKind, validator);
        FaultInjectingFileSystem counting(counted);
        {
            // The inner block ends the store's life before the calls are counted; the crash runs
            // below do the same before they read the files.
            SaveStore store(recordFileServices(counting), root_.path(), {});
            ASSERT_TRUE(clearPersonalBestFiles(store, path));
        }
        const std::uint32_t calls = counting.mutatingCalls();
        // Three generations, the .tmp file and one preserved copy make five deletes. Another
        // number means the clear's steps have changed and the loop below covers something else.
        ASSERT_EQ(calls, 5u);
        for (std::uint32_t k = 1; k <= calls; ++k) {
            SCOPED_TRACE("crash at delete " + std::to_string(k));
            MemoryFileSystem files;
            // Each crash starts from a fresh set of files, since the deletes before the crash
            // really happen.
            setUp(files);
            FaultInjectingFileSystem crashing(files);
            crashing.crashAtMutatingCall(k);
            {
                SaveStore store(recordFileServices(crashing), root_.path(), {});
                EXPECT_FALSE(clearPersonalBestFiles(store, path));
            }
            ++crashes;
            const SavedGameRead after =
                readSavedFileWithRecovery(files, readers.readers, path, kGhostFileKind, validator);
            const bool usable = after.state == State::Valid || after.state == State::Recovered;
            // This is what fixes the order of deletes. If a valid main file went first, generation
            // 2 would take its place; with a damaged main file, deleting backup 1 before backup 2
            // would bring up generation 1.
            EXPECT_TRUE(!usable || after == before)
                << "state " << static_cast<int>(after.state) << ", generation "
                << after.generationNumber << "; before generation " << before.generationNumber;
        }
    }
    // Two starting states with five crash points each; the count shows that the loops really ran.
    EXPECT_EQ(crashes, 10u);
}

}  // namespace
}  // namespace tvn::runtime

namespace tvn::runtime {
namespace {

// A personal-best save interrupted at every mutating call, from every starting state of the
// three generations (missing, the best, damaged): the recovered best afterwards is the one
// before the save or the one being saved, never an older one; an Enhanced best never gets worse.
TEST(PersonalBestSaveCrash, EveryInterruptedSaveLeavesTheOldOrTheNewBest) {
    enum class Content { Missing, Valid, Damaged };
    fixtures::TemporaryFolder root;  // only names the files; they live in memory
    const fs::path path = root / "careers" / "Ann-01234567" / "personal-bests" / "file";
    // As in the clear test, one changed sample gives an older lap that can be told from the new
    // one.
    GhostLap olderLap = test_records::ghostLap(3);
    olderLap.samples.back().roll = 0x0005;
    // The stored payloads are listed by generation, main file first, and next is the one being
    // saved.
    struct Variant {
        const char* name;
        SaveJobKind kind;
        Bytes stored[3];
        Bytes next;
        SavedPayloadValidator validator;
    };
    const Variant variants[] = {
        {"ghost",
         SaveJobKind::Ghost,
         {writeGhostLap(olderLap), writeGhostLap(olderLap), writeGhostLap(olderLap)},
         writeGhostLap(test_records::ghostLap(3)),
         ghostValidator(key(), test_records::kTrackIdentity)},
        {"Enhanced best",
         SaveJobKind::EnhancedBest,
         {writeEnhancedBest(enhancedBest(70'000'400)), writeEnhancedBest(enhancedBest(65'000'600)),
          writeEnhancedBest(enhancedBest(68'000'000))},
         writeEnhancedBest(enhancedBest(66'000'000)),
         enhancedBestValidator(key(), test_records::compatibility())},
    };
    const Content all[] = {Content::Missing, Content::Valid, Content::Damaged};
    std::uint32_t crashes = 0;
    for (const Variant& variant : variants) {
        const auto kind = static_cast<std::uint32_t>(variant.kind);
        const auto read = [&](platform::FileSystem& files) {
            return readSavedFileWithRecovery(files, recordFileServices(files).readers, path, kind,
                                             variant.validator);
        };
        // Looks into all three files directly instead of trusting the recovery under test. With no
        // valid file the result is the largest 64-bit value, so a start without any best can never
        // count as made worse.
        const auto bestMilliseconds = [&](platform::FileSystem& files) {
            std::int64_t best = std::numeric_limits<std::int64_t>::max();
            for (std::uint32_t index = 0; index < 3; ++index) {
                const SavedGameRead generation = readGenerationFile(
                    files, recordFileServices(files).readers, generationPath(path, index), kind);
                if (generation.state == State::Valid) {
                    best = std::min(best, rankedEnhancedMilliseconds(
                                              readEnhancedBest(generation.payload).time));
                }
            }
            return best;
        };
        // Three contents for each of three files give 27 starting states per variant, named in the
        // trace by three digits: 0 missing, 1 valid, 2 damaged.
        for (const Content main : all) {
            for (const Content bak1 : all) {
                for (const Content bak2 : all) {
                    const Content contents[3] = {main, bak1, bak2};
                    SCOPED_TRACE(std::string(variant.name) + " " +
                                 std::to_string(static_cast<int>(main)) +
                                 std::to_string(static_cast<int>(bak1)) +
                                 std::to_string(static_cast<int>(bak2)));
                    const auto setUp = [&](MemoryFileSystem& files) {
                        for (std::uint32_t index = 0; index < 3; ++index) {
                            if (contents[index] == Content::Missing) {
                                continue;
                            }
                            // The numbers are 7, 6 and 5, so the main file is the newest even
                            // where a backup holds the better time.
                            Bytes file =
                                buildSavedFileEnvelope(kind, 7 - index, variant.stored[index]);
                            if (contents[index] == Content::Damaged) {
                                file.back() ^= 1;
                            }
                            files.putFile(generationPath(path, index), std::move(file));
                        }
                    };
                    SaveJob job;
                    job.path = path;
                    job.kind = variant.kind;
                    job.payload = variant.next;
                    job.sequence = 3;
                    job.payloadValidator = variant.validator;
                    MemoryFileSystem before;
                    setUp(before);
                    // The old result and the old best must be taken now, because the trial save
                    // below changes this same file system.
                    const SavedGameRead oldRead = read(before);
                    const bool enhanced = variant.kind == SaveJobKind::EnhancedBest;
                    // Only an Enhanced payload holds a time that can be decoded and ranked; for
                    // ghosts the 0 is not used.
                    const std::int64_t oldBest = enhanced ? bestMilliseconds(before) : 0;
                    FaultInjectingFileSystem counting(before);
                    std::string failure;
                    // The complete save has two uses: it shows that the save succeeds from this
                    // start, and it yields the number of calls at which to crash.
                    ASSERT_TRUE(commitSaveJob(recordFileServices(counting), job, failure, {}))
                        << failure;
                    // The state after a complete save, which need not hold the new payload: a
                    // stored Enhanced best that is faster may still be the one recovered.
                    const SavedGameRead newRead = read(before);
                    // The number of calls is counted anew for each start, because the steps of a
                    // save may depend on which files exist.
                    for (std::uint32_t k = 1; k <= counting.mutatingCalls(); ++k) {
                        SCOPED_TRACE("crash at mutating call " + std::to_string(k));
                        MemoryFileSystem files;
                        setUp(files);
                        FaultInjectingFileSystem crashing(files);
                        crashing.crashAtMutatingCall(k);
                        EXPECT_FALSE(commitSaveJob(recordFileServices(crashing), job, failure, {}));
                        ++crashes;
                        // Read through the plain file system, not the crashing wrapper, as a
                        // program started after the crash would see it.
                        const SavedGameRead after = read(files);
                        const bool usable =
                            after.state == State::Valid || after.state == State::Recovered;
                        const bool oldUsable =
                            oldRead.state == State::Valid || oldRead.state == State::Recovered;
                        // Payloads are compared, not states or numbers, because an interrupted
                        // save may have moved the old best to a backup. If nothing was usable
                        // before, nothing usable or the new best are both fine.
                        EXPECT_TRUE((usable == oldUsable && after.payload == oldRead.payload) ||
                                    (usable && after.payload == newRead.payload))
                            << "state " << static_cast<int>(after.state) << ", generation "
                            << after.generationNumber;
                        if (enhanced) {
                            // A stricter check for Enhanced bests: even where the recovered
                            // payload is allowed, the fastest time held in any generation may not
                            // get slower.
                            EXPECT_LE(bestMilliseconds(files), oldBest)
                                << "the stored best got worse";
                        }
                    }
                }
            }
        }
    }
    // Two variants with 27 starts make 54 runs, so the bound asks for about two crash points each
    // on average. It guards against loops that test nothing without fixing the exact number of
    // calls.
    EXPECT_GE(crashes, 100u);
}

}  // namespace
}  // namespace tvn::runtime

/*
 * Exercises a store that writes its files on a writer of its own while the caller goes on. Jobs
 * and failures are both kept by path: a later job for a path can take the place of one still
 * pending, and a failure stays on record until a write, a retry or a clear removes it. A test that
 * needs jobs to stay pending first blocks the writer with a gated job, queues its own, opens the
 * gate and waits for idle, because only then are the files settled. Results are then read from
 * disk or from the failure records. The table at the end needs no store and checks how unsaved
 * paths become one title.
 */
#include "storage/save_store.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/temporary_folder.h"
#include "platform/error_text.h"
#include "saved_file_test_support.h"
#include "storage/career_record.h"
#include "storage/save_failure_summary.h"
#include "storage/saved_file_envelope.h"
#include "storage/unsupported_enhanced_records.h"
#include "store_test_support.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using testing_support::Bytes;
using testing_support::careerEntry;
using testing_support::checkpointBytes;
using testing_support::testEnhancedBest;
using testing_support::testPayload;
using testing_support::WriterGate;
using State = SavedGameFileState;

class SaveStoreTest : public testing::Test {
protected:
    // The reference stays good until destroyStore or another makeStore, as store_ owns the object.
    // The fixture, and the store in it, outlives the locals of a test body, so a test that lends
    // the store a file system, a gate or captured variables must let it go idle before the body
    // ends.
    SaveStore& makeStore(platform::FileSystem& fileSystem = platform::systemFileSystem()) {
        store_ = std::make_unique<SaveStore>(testing_support::testServices(fileSystem),
                                             root_.path(), testing_support::testCareerValidator());
        return *store_;
    }
    // Runs the store's destructor while the fixture is still alive, so that a test can look at the
    // files it left. A reference obtained from makeStore dangles afterwards.
    void destroyStore() { store_.reset(); }

    fs::path careerFolder() const { return root_ / "careers" / "Ann-01234567"; }
    // The track number leads the file name, so ghostPath(3) and ghostPath(4) are separate jobs,
    // while two calls with the same track compete for one path.
    fs::path ghostPath(int track = 3) const {
        return careerFolder() / "personal-bests" / "original" /
               (std::to_string(track) + "-super.tvn-ghost");
    }
    fs::path enhancedPath() const {
        return careerFolder() / "personal-bests" / "enhanced" / "3-super.tvn-ebest";
    }
    // Goes through the system file system even when the store was given a fault-injecting one. A
    // read therefore uses up none of the planned faults and shows what really reached the disk.
    SavedGameRead read(const fs::path& path, std::uint32_t kind) const {
        return readGenerationFile(platform::systemFileSystem(),
                                  testing_support::testPayloadReaders(), path, kind);
    }
    // Holds the writer in a job of its own until the gate opens.
    void holdWriter(SaveStore& store, WriterGate& gate) {
        // The gate's path is shared with no other job, so the blocked job neither replaces nor
        // delays by path the jobs under test. They wait only because the writer is occupied.
        store.enqueueCustomSave(root_ / "gate", {}, gate.writer());
        // Without this wait the writer might not have taken the gate job yet, and jobs queued next
        // could not be relied on to stay pending. The caller has to open the gate before it waits
        // for idle or destroys the store, or the test hangs.
        gate.waitUntilEntered();
    }

    // Declared before store_ so that it is destroyed after it: the store's destructor still writes
    // queued jobs and needs the folder to exist.
    fixtures::TemporaryFolder root_;
    std::unique_ptr<SaveStore> store_;
};

// waitUntilIdle returns true only if no failure is left on record, so here it reports both an
// empty queue and a clean result. The summary has a text even with no failures, the career one, so
// hasFailures must be asked before that title is shown.
TEST_F(SaveStoreTest, AnIdleStoreAnswersAtOnce) {
    SaveStore& store = makeStore();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(store.isBusy());
    EXPECT_FALSE(store.hasFailures());
    EXPECT_EQ(store.failureSummary(), "Career progress not saved");
    EXPECT_EQ(store.settingsPath(), store.root() / "settings.ini");
}

TEST_F(SaveStoreTest, TheLatestJobOfAPathWins) {
    SaveStore& store = makeStore();
    WriterGate gate;
    holdWriter(store, gate);
    // The first checkpoint is still pending when the second arrives, because the writer sits in
    // the gate. Both go to the same career file, so the second takes over the place of the first
    // in the queue.
    const fs::path folder = store.saveCareer(careerEntry(), checkpointBytes("first"));
    store.saveCareer(careerEntry(), checkpointBytes("second"));
    EXPECT_TRUE(store.isBusy());
    gate.open();
    ASSERT_TRUE(store.waitUntilIdle());

    const fs::path file = folder / "career.tvn-career";
    const SavedGameRead main = readGenerationFile(platform::systemFileSystem(),
                                                  store.services().readers, file, kCareerFileKind);
    ASSERT_EQ(main.state, State::Valid);
    EXPECT_EQ(main.generationNumber, 1u) << "one commit only";
    Bytes checkpoint;
    parseCareerRecord(main.payload, &checkpoint);
    EXPECT_EQ(checkpoint, checkpointBytes("second"));
    // With a single commit there was no earlier file to set aside, so no numbered generation may
    // lie next to the main one.
    EXPECT_FALSE(fs::exists(generationPath(file, 1)));
}

// The counterpart of the replaced pending job: once the writer has entered a job, that job can no
// longer be replaced. The second must neither be lost nor overtake it, so both run, in order.
TEST_F(SaveStoreTest, AJobQueuedWhileItsPathIsWrittenRunsAfterIt) {
    SaveStore& store = makeStore();
    std::vector<std::string> written;  // touched by the writer only, read once idle
    testing_support::Signal entered;
    testing_support::Signal opened;
    const fs::path path = root_ / "multiplayer" / "game";
    store.enqueueCustomSave(path, checkpointBytes("first"),
                            [&](auto payload, SaveAttempt, std::string&) {
                                entered.raise();
                                opened.wait();
                                written.emplace_back(payload.begin(), payload.end());
                                return true;
                            });
    // Makes sure the first job is being written, not just pending. If the second were queued
    // sooner it could replace the first, and only "second" would be recorded.
    entered.wait();
    store.enqueueCustomSave(path, checkpointBytes("second"),
                            [&](auto payload, SaveAttempt, std::string&) {
                                written.emplace_back(payload.begin(), payload.end());
                                return true;
                            });
    opened.raise();
    ASSERT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(written, (std::vector<std::string>{"first", "second"}));
}

// Kind 5 against a pending record: the better one is queued; equal rounded milliseconds keep the
// pending one.
struct PendingBestCase {
    // Becomes the last part of the generated test's name, so it has to be unique in the table and
    // made of letters and digits.
    const char* name;
    std::int64_t pending;
    std::int64_t next;
    // The time expected in the file: a copy of either pending or next, whichever the queue should
    // have kept.
    std::int64_t written;
};

class SaveStorePendingBest : public SaveStoreTest,
                             public testing::WithParamInterface<PendingBestCase> {};

// Both records are queued behind the gate, so the choice falls in the queue and not against a file
// on disk. Generation 1 confirms that the losing record was not written first and then
// overwritten.
TEST_P(SaveStorePendingBest, QueuesTheBetterRecord) {
    const PendingBestCase& c = GetParam();
    SaveStore& store = makeStore();
    WriterGate gate;
    holdWriter(store, gate);
    store.enqueueSave(enhancedPath(), SaveJobKind::EnhancedBest, testEnhancedBest(c.pending));
    store.enqueueSave(enhancedPath(), SaveJobKind::EnhancedBest, testEnhancedBest(c.next));
    gate.open();
    ASSERT_TRUE(store.waitUntilIdle());
    const SavedGameRead main = read(enhancedPath(), kEnhancedBestFileKind);
    EXPECT_EQ(main.payload, testEnhancedBest(c.written));
    EXPECT_EQ(main.generationNumber, 1u);
}

// In thousandths of a millisecond, 62'499'500 rounds to 62,500 ms. 62'499'800 rounds to 62,500 as
// well, so the pending record stays; 62'499'400 rounds to 62,499 and wins. Cutting off the
// fraction instead would make the second pair equal at 62,499 and wrongly keep the pending record.
INSTANTIATE_TEST_SUITE_P(
    Records, SaveStorePendingBest,
    testing::Values(PendingBestCase{"SameMillisecond", 62'499'500, 62'499'800, 62'499'500},
                    PendingBestCase{"OneMillisecondBetter", 62'499'500, 62'499'400, 62'499'400},
                    PendingBestCase{"Worse", 62'499'500, 63'000'000, 62'499'500}),
    [](const testing::TestParamInfo<PendingBestCase>& info) { return info.param.name; });

TEST_F(SaveStoreTest, APendingBestOfAnotherCompatibilityIsNotReplaced) {
    SaveStore& store = makeStore();
    WriterGate gate;
    holdWriter(store, gate);
    store.enqueueSave(enhancedPath(), SaveJobKind::EnhancedBest, testEnhancedBest(62'000'000));
    // The refusal comes as an exception in the calling thread, not as a recorded failure. The new
    // time, 61'000'000, would beat the pending 62'000'000, so only the differing compatibility can
    // stop it. Catching the exact type lets the text be compared too.
    try {
        store.enqueueSave(enhancedPath(), SaveJobKind::EnhancedBest,
                          testEnhancedBest(61'000'000, 2));
        ADD_FAILURE() << "a record of other rules was queued";
    } catch (const UnsupportedEnhancedRecords& error) {
        EXPECT_STREQ(error.what(), "Pending Enhanced PB compatibility differs");
    }
    gate.open();
    ASSERT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(read(enhancedPath(), kEnhancedBestFileKind).payload, testEnhancedBest(62'000'000));
}

TEST_F(SaveStoreTest, AFailedGhostWriteIsRetried) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    // Makes the first WriteNewFile call fail with system error 5, the code expected in the failure
    // text below. The retry makes a later call and gets through.
    fileSystem.failCall(FileCall::WriteNewFile, 1, 5);
    SaveStore& store = makeStore(fileSystem);
    store.enqueueSave(ghostPath(), SaveJobKind::Ghost, testPayload("lap"));
    EXPECT_FALSE(store.waitUntilIdle());
    EXPECT_TRUE(store.hasFailures());
    EXPECT_TRUE(store.hasFailedGhostWrite());
    EXPECT_FALSE(store.hasFailedEnhancedBestWrite());
    EXPECT_EQ(store.failureSummary(), "Ghost not saved");
    EXPECT_EQ(store.failureTexts(),
              (std::map<fs::path, std::string>{
                  {ghostPath(), platform::withSystemErrorCode("Cannot write save", 5)}}));

    // The failed job kept its payload, so the caller need not hand over the lap again. Success
    // removes the failure for that path.
    store.retryFailed();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(store.hasFailures());
    EXPECT_EQ(read(ghostPath(), kGhostFileKind).payload, testPayload("lap"));
}

TEST_F(SaveStoreTest, ACancelledJobIsNeverWrittenAndARecordedFailureIsNewerThanItsJobs) {
    SaveStore& store = makeStore();
    WriterGate gate;
    holdWriter(store, gate);
    store.enqueueSave(ghostPath(3), SaveJobKind::Ghost, testPayload("cancelled"));
    store.enqueueSave(ghostPath(4), SaveJobKind::Ghost, testPayload("kept"));
    EXPECT_TRUE(store.isQueued(ghostPath(3)));
    // Cancelling goes by path: the job for track 4, queued behind the same gate, must survive. The
    // file for track 3 is later expected to be missing, not empty or damaged.
    store.cancelJobsOf(ghostPath(3));
    EXPECT_FALSE(store.isQueued(ghostPath(3)));
    EXPECT_TRUE(store.isQueued(ghostPath(4)));
    gate.open();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(read(ghostPath(3), kGhostFileKind).state, State::Missing);
    EXPECT_EQ(read(ghostPath(4), kGhostFileKind).state, State::Valid);

    // A failure can also be reported from outside, with no job behind it. Track 4 is already
    // written, so retryFailed has nothing that could clear the entry; only a write queued after
    // the failure does.
    store.recordFailure(ghostPath(4), "Could not clear ghost: no");
    EXPECT_TRUE(store.hasFailedGhostWrite());
    store.retryFailed();
    EXPECT_FALSE(store.waitUntilIdle()) << "the failure is newer than the job that wrote the file";
    store.enqueueSave(ghostPath(4), SaveJobKind::Ghost, testPayload("again"));
    EXPECT_TRUE(store.waitUntilIdle()) << "a later write clears it";
}

TEST_F(SaveStoreTest, ClearedFailuresAreForgottenUntilTheNextOne) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    fileSystem.failCall(FileCall::WriteNewFile, 1, 5);
    // Two planned faults, one for each enqueued write. The retry after them is the third call and
    // succeeds.
    fileSystem.failCall(FileCall::WriteNewFile, 2, 5);
    SaveStore& store = makeStore(fileSystem);
    store.enqueueSave(enhancedPath(), SaveJobKind::EnhancedBest, testEnhancedBest(61'000'000));
    EXPECT_FALSE(store.waitUntilIdle());
    EXPECT_TRUE(store.hasFailedEnhancedBestWrite());
    EXPECT_EQ(store.failureSummary(), "Enhanced PB not saved");
    // Forgets the failed job along with its text, which is why waitUntilIdle turns true although
    // 61'000'000 was never written. The later retry concerns only the 60'000'000 record.
    store.clearFailures();
    EXPECT_FALSE(store.hasFailures());
    EXPECT_TRUE(store.waitUntilIdle());

    store.enqueueSave(enhancedPath(), SaveJobKind::EnhancedBest, testEnhancedBest(60'000'000));
    EXPECT_FALSE(store.waitUntilIdle()) << "the second write fails too";
    store.retryFailed();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(read(enhancedPath(), kEnhancedBestFileKind).payload, testEnhancedBest(60'000'000));
}

TEST_F(SaveStoreTest, TeardownWritesEverythingQueued) {
    SaveStore& store = makeStore();
    WriterGate gate;
    holdWriter(store, gate);
    for (int track = 0; track < 3; ++track) {
        // Three tracks give three paths, so none of the jobs replaces another and all three have
        // to be found on disk.
        store.enqueueSave(ghostPath(track), SaveJobKind::Ghost, testPayload("lap"));
    }
    gate.open();
    // No waitUntilIdle comes before this, on purpose: the destructor itself must drain the queue.
    // The gate has to be open by now, or the destructor would wait for a writer that cannot go on.
    destroyStore();
    for (int track = 0; track < 3; ++track) {
        EXPECT_EQ(read(ghostPath(track), kGhostFileKind).state, State::Valid) << track;
    }
}

TEST_F(SaveStoreTest, OnlyTheCareerLineMayBeWrittenOutsideTheCareersFolder) {
    SaveStore& store = makeStore();
    const fs::path outside = root_ / "ghosts" / "3-super.tvn-ghost";
    // Enqueuing does not throw for a ghost outside the careers folder; the refusal appears as a
    // recorded failure, and nothing is created at the path. Custom jobs are not held to this rule,
    // as the gate job at the root shows.
    store.enqueueSave(outside, SaveJobKind::Ghost, testPayload("lap"));
    store.saveLastCareer("Ann-01234567");
    EXPECT_FALSE(store.waitUntilIdle());
    EXPECT_EQ(store.failureTexts(),
              (std::map<fs::path, std::string>{{outside, "Invalid career write location"}}));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(store.lastCareerSelection(), "Ann-01234567");
    // A custom job needs the callback that enqueueCustomSave takes. Without one there is nothing
    // to run, so the kind is refused at once in the caller.
    EXPECT_THROW(store.enqueueSave(outside, SaveJobKind::Custom, {}), std::invalid_argument);
}

// One job for each way a callback can fail: a standard exception, whose text is recorded, a thrown
// value of another type, which gets a general text, and a plain false with a text of its own. The
// ghost queued last is written only if the writer survived all three.
TEST_F(SaveStoreTest, TheWriterOutlivesFailingJobs) {
    SaveStore& store = makeStore();
    store.enqueueCustomSave(root_ / "a", {}, [](auto, SaveAttempt, std::string&) -> bool {
        throw std::runtime_error("Disk on fire");
    });
    store.enqueueCustomSave(root_ / "b", {},
                            [](auto, SaveAttempt, std::string&) -> bool { throw 42; });
    store.enqueueCustomSave(root_ / "c", {}, [](auto, SaveAttempt, std::string& failure) {
        failure = "Game file locked";
        return false;
    });
    store.enqueueSave(ghostPath(), SaveJobKind::Ghost, testPayload("lap"));
    EXPECT_FALSE(store.waitUntilIdle());
    EXPECT_EQ(store.failureTexts(),
              (std::map<fs::path, std::string>{{root_ / "a", "Disk on fire"},
                                               {root_ / "b", "Save failed for an unknown reason"},
                                               {root_ / "c", "Game file locked"}}));
    EXPECT_EQ(read(ghostPath(), kGhostFileKind).state, State::Valid);
}

TEST_F(SaveStoreTest, ARetriedJobRunsAgainWithItsPayload) {
    SaveStore& store = makeStore();
    std::vector<SaveAttempt> attempts;  // the writer's
    store.enqueueCustomSave(root_ / "multiplayer" / "game.tvn-multiplayer", checkpointBytes("x"),
                            [&](auto payload, SaveAttempt attempt, std::string& failure) {
                                attempts.push_back(attempt);
                                failure = "Busy";
                                // The first call sees one attempt and returns false. The second
                                // sees two and returns true if the payload still has its single
                                // byte. The callback sets "Busy" both times, so a text left behind
                                // by a successful call must not count as a failure.
                                return attempts.size() > 1 && payload.size() == 1;
                            });
    EXPECT_FALSE(store.waitUntilIdle());
    EXPECT_EQ(store.failureSummary(), "Multiplayer game not saved");
    store.retryFailed();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(attempts, (std::vector{SaveAttempt::First, SaveAttempt::Retry}))
        << "the writer knows the player asked again";
    store.retryFailed();  // written: nothing is left to retry
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(attempts.size(), 2u);
}

TEST_F(SaveStoreTest, DroppingAFolderForgetsOnlyWhatLiesInside) {
    SaveStore& store = makeStore();
    const fs::path careers = root_ / "careers";
    const auto failing = [](auto, SaveAttempt, std::string& failure) {
        failure = "No";
        return false;
    };
    // The three folders are one to drop, one whose name merely begins with the same characters,
    // and an unrelated one. Comparing paths as plain strings would drop the first two; comparing
    // whole path components drops only the first, which leaves two failures.
    store.enqueueCustomSave(careers / "Ann-01234567" / "career.tvn-career", {}, failing);
    store.enqueueCustomSave(careers / "Ann-01234567-1" / "career.tvn-career", {}, failing);
    store.enqueueCustomSave(careers / "Bob-89abcdef" / "career.tvn-career", {}, failing);
    EXPECT_FALSE(store.waitUntilIdle());
    store.dropPendingUnder(careers / "Ann-01234567");
    const auto failures = store.failureTexts();
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_FALSE(failures.contains(careers / "Ann-01234567" / "career.tvn-career"));
    EXPECT_TRUE(failures.contains(careers / "Ann-01234567-1" / "career.tvn-career"))
        << "a folder whose name only starts the same is another folder";
}

TEST_F(SaveStoreTest, ACheckpointTooLargeToStoreIsARecordedFailure) {
    SaveStore& store = makeStore();
    WriterGate gate;
    holdWriter(store, gate);
    const fs::path folder = store.saveCareer(careerEntry(), checkpointBytes("race one"));
    // One byte over the limit. Together with the save of exactly kMaxCareerCheckpointBytes at the
    // end, this pins the boundary from both sides.
    const Bytes tooLarge(kMaxCareerCheckpointBytes + 1, 0x5A);
    fs::path sameFolder;
    // An oversized checkpoint neither throws nor loses the career's folder. The failure is on
    // record before the gate opens, so it is found in the caller and not by the writer.
    ASSERT_NO_THROW(sameFolder = store.saveCareer(careerEntry(), tooLarge));
    EXPECT_EQ(sameFolder, folder);
    const fs::path file = folder / "career.tvn-career";
    EXPECT_EQ(store.failureTexts(), (std::map<fs::path, std::string>{{file, kCareerTooLargeText}}));
    EXPECT_EQ(store.currentCareerFolder(careerEntry().identity), folder);
    gate.open();
    EXPECT_FALSE(store.waitUntilIdle()) << "the earlier record was written, not this progress";
    EXPECT_EQ(readGenerationFile(platform::systemFileSystem(), store.services().readers, file,
                                 kCareerFileKind)
                  .state,
              State::Valid);
    // The job still pending, "race one", gets written, yet the failure stays because it came later
    // than that job. No queued job holds the oversized bytes, so a retry has nothing to write.
    store.retryFailed();
    EXPECT_FALSE(store.waitUntilIdle()) << "a retry cannot save it";
    EXPECT_EQ(store.failureSummary(), "Career progress not saved");

    // The largest checkpoint a record holds is written, and clears the failure.
    store.saveCareer(careerEntry(), Bytes(kMaxCareerCheckpointBytes, 0x5A));
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(store.loadCareer(folder.filename().string()).state, State::Valid);
}

TEST_F(SaveStoreTest, ACareerFileOfAnotherCareerIsNotOverwritten) {
    SaveStore& store = makeStore();
    const fs::path folder = store.saveCareer(careerEntry(), checkpointBytes("mine"));
    // The first record has to be on disk before the other career is saved. Were it still pending,
    // the second job for the same path could replace it and there would be no owner to compare
    // with.
    ASSERT_TRUE(store.waitUntilIdle());
    SavedGameEntry other = careerEntry("fedcba9876543210fedcba9876543210", "Bob");
    // Points Bob's entry at Ann's folder, so both careers aim at one file. The identity stored in
    // that file decides, and the failure leaves the stored record as it was.
    other.folder = folder;
    store.saveCareer(other, checkpointBytes("theirs"));
    EXPECT_FALSE(store.waitUntilIdle());
    const fs::path file = folder / "career.tvn-career";
    EXPECT_EQ(store.failureTexts().at(file),
              "Career ownership changed; progress remains in memory");
    EXPECT_EQ(parseCareerRecord(store.loadCareer(folder.filename().string()).payload).identity,
              careerEntry().identity);

    // The right owner, but a checkpoint the test validator turns down. The new text takes the
    // place of the ownership failure, since a path holds one failure text at a time.
    store.saveCareer(careerEntry(), checkpointBytes("bad"));
    EXPECT_FALSE(store.waitUntilIdle());
    EXPECT_EQ(store.failureTexts().at(file), "Invalid career checkpoint");
}

struct SummaryCase {
    const char* name;
    std::vector<const char*> files;
    const char* title;
};

class SaveFailureSummaryTable : public testing::TestWithParam<SummaryCase> {};

// Works on names alone: the paths are put together here and none of the files is created. An empty
// list is a valid input and gives the career title.
TEST_P(SaveFailureSummaryTable, NamesWhatWasNotSaved) {
    const SummaryCase& c = GetParam();
    // The files of a career folder, and the player-data folder's settings file and preference
    // key.
    std::vector<fs::path> paths;
    for (const char* file : c.files) {
        // The summary is told the settings path, so settings.ini must sit exactly there to be
        // recognised. Names with a leading dot go to the same folder; "career.tvn-career", for
        // example, becomes data/careers/Ann-01234567/career.tvn-career.
        const bool ofTheDataFolder = std::string_view(file) == "settings.ini" || file[0] == '.';
        paths.push_back(ofTheDataFolder ? fs::path("data") / file
                                        : fs::path("data") / "careers" / "Ann-01234567" / file);
    }
    EXPECT_EQ(saveFailureSummary(paths, fs::path("data") / "settings.ini"), c.title);
}

// A file kind on its own has its own title, and mixtures share broader ones: a ghost with a career
// names both, an enhanced best with either becomes "Progress and records", and a multiplayer game
// with a ghost becomes "Saved games". Selections give way to whatever else failed.
INSTANTIATE_TEST_SUITE_P(
    Titles, SaveFailureSummaryTable,
    testing::Values(
        SummaryCase{"None", {}, "Career progress not saved"},
        SummaryCase{"Career", {"career.tvn-career"}, "Career progress not saved"},
        // The selection lines fail alone only when the career itself was saved: the page names
        // them then, and otherwise the rest.
        SummaryCase{"Selections", {"settings.ini"}, "Settings.ini selections unsaved"},
        SummaryCase{"BothSelections",
                    {"settings.ini", ".multiplayer-preference"},
                    "Settings.ini selections unsaved"},
        SummaryCase{"SelectionsAndCareer",
                    {"settings.ini", "career.tvn-career"},
                    "Career progress not saved"},
        SummaryCase{"SelectionsAndGhost", {"settings.ini", "3-super.tvn-ghost"}, "Ghost not saved"},
        SummaryCase{"Ghost", {"3-super.tvn-ghost"}, "Ghost not saved"},
        SummaryCase{"GhostAndCareer",
                    {"3-super.tvn-ghost", "career.tvn-career"},
                    "Career and ghosts not saved"},
        SummaryCase{"EnhancedBest", {"3-super.tvn-ebest"}, "Enhanced PB not saved"},
        SummaryCase{"EnhancedBestAndGhost",
                    {"3-super.tvn-ebest", "3-super.tvn-ghost"},
                    "Progress and records not saved"},
        SummaryCase{"EnhancedBestAndCareer",
                    {"3-super.tvn-ebest", "career.tvn-career"},
                    "Progress and records not saved"},
        SummaryCase{"Multiplayer", {"game.tvn-multiplayer"}, "Multiplayer game not saved"},
        SummaryCase{"MultiplayerPreference",
                    {".multiplayer-preference"},
                    "Settings.ini selections unsaved"},
        SummaryCase{"MultiplayerPreferenceAndGame",
                    {".multiplayer-preference", "game.tvn-multiplayer"},
                    "Multiplayer game not saved"},
        SummaryCase{"MultiplayerAndGhost",
                    {"game.tvn-multiplayer", "3-super.tvn-ghost"},
                    "Saved games not saved"}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn::runtime

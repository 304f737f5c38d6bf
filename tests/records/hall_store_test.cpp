// The Hall stores with their workers. The worker is held in a gate (the next file call of its
// pass or browse waits until the test opens it), so what is queued, in flight or superseded is
// decided by the test and not by timing.
#include "records/hall/hall_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/gated_file_system.h"
#include "fixtures/system_error_name.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "hall_category_files.h"
#include "hall_submission_fixtures.h"
#include "platform/child_process.h"
#include "platform/process_info.h"
#include "records/hall/enhanced_hall_index_file.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_ghost_names.h"
#include "records/hall/hall_index_file.h"
#include "records/hall/hall_transaction_lock.h"
#include "storage/saved_game_entry.h"

namespace tvn::runtime {
namespace {

using namespace testing_support;
using fixtures::CallGate;
using fixtures::FileCall;
using fixtures::invalidArgumentOf;
using Result = HallSubmitResult;

constexpr const char* kTimedOut =
    "Shared Hall transaction lock timed out (" TVN_SYSTEM_ERROR_NAME " " TVN_TIMED_OUT_ERROR ")";
constexpr HallBoardKey kLap = lapBoard(1);    // board 4
constexpr HallBoardKey kRace = raceBoard(1);  // board 5

// What the typed tests need of each side, with times given as a rank: a larger rank is slower.
struct OriginalSide {
    using Category = archive_detail::OriginalHallCategory;
    using Store = HallStore;
    using Submission = HallSubmission;
    static constexpr const char* kFolder = "original";
    static constexpr std::uint64_t kLargestLimit = kMaxHallPendingBytes;
    static constexpr const char* kInvalidLimit = "Invalid Hall pending byte limit";
    static constexpr const char* kChangedRecording = "Hall retry changed its recording";
    static constexpr const char* kReused = "Hall attempt ID was reused with different content";
    static constexpr std::uint64_t kRaceCharge = 128;

    static std::unique_ptr<Store> make(const fs::path& root, std::uint64_t limit,
                                       platform::FileSystem& fileSystem) {
        return std::make_unique<Store>(root, kTestCompatibility, limit, fileSystem);
    }
    static Submission lap(std::uint8_t attempt, std::uint32_t rank, std::string name = "Ann") {
        return capturedHallLap(attempt, kLap, bcdTime(6000 + rank), std::move(name));
    }
    static Submission encodedLap(std::uint8_t attempt, std::uint32_t rank) {
        return encodedHallLap(attempt, kLap, bcdTime(6000 + rank));
    }
    static Submission race(std::uint8_t attempt, std::uint32_t rank, HallBoardKey board = kRace) {
        return hallWithoutGhost(attempt, board, bcdTime(18000 + rank));
    }
    static std::string ghostName(std::uint8_t attempt) {
        return hallGhostFileName(attemptOf(attempt));
    }
    static void writeIndex(const fs::path& root, std::uint32_t index, std::uint64_t generation,
                           bool unsupported) {
        const Bytes bytes = writeHallIndex(HallOfFame(kTestCompatibility), generation);
        fixtures::writeFileBytes(hallIndexPath(root, index),
                                 unsupported ? unsupportedVersion(bytes) : bytes);
    }
};

struct EnhancedSide {
    using Category = archive_detail::EnhancedHallCategory;
    using Store = EnhancedHallStore;
    using Submission = EnhancedSubmission;
    static constexpr const char* kFolder = "enhanced";
    static constexpr std::uint64_t kLargestLimit = kMaxEnhancedHallPendingBytes;
    static constexpr const char* kInvalidLimit = "Invalid Enhanced pending bound";
    static constexpr const char* kChangedRecording = "Enhanced retry changed recording";
    static constexpr const char* kReused = "Invalid Enhanced record";
    static constexpr std::uint64_t kRaceCharge = 256;

    static std::unique_ptr<Store> make(const fs::path& root, std::uint64_t limit,
                                       platform::FileSystem& fileSystem) {
        return std::make_unique<Store>(root, kEnhancedTestCompatibility, limit, fileSystem);
    }
    static Submission lap(std::uint8_t attempt, std::uint32_t rank, std::string name = "Ann") {
        return capturedEnhancedLap(attempt, kLap, 60'000'000 + 10'000 * rank, std::move(name));
    }
    static Submission encodedLap(std::uint8_t attempt, std::uint32_t rank) {
        return encodedEnhancedLap(attempt, kLap, 60'000'000 + 10'000 * rank);
    }
    static Submission race(std::uint8_t attempt, std::uint32_t rank, HallBoardKey board = kRace) {
        return enhancedWithoutGhost(attempt, board, 180'000'000 + 10'000 * rank);
    }
    static std::string ghostName(std::uint8_t attempt) {
        return enhancedHallGhostFileName(attemptOf(attempt));
    }
    static void writeIndex(const fs::path& root, std::uint32_t index, std::uint64_t generation,
                           bool unsupported) {
        const Bytes bytes =
            writeEnhancedHallIndex(EnhancedHallOfFame(kEnhancedTestCompatibility), generation);
        fixtures::writeFileBytes(enhancedHallIndexPath(root, index),
                                 unsupported ? unsupportedVersion(bytes) : bytes);
    }
};

// Waits for the read of `request` to be published, as the Hall browser polls for it each frame;
// none when it is not published within a minute.
template <class Store>
std::shared_ptr<const typename Store::BrowserRead> waitForBrowse(const Store& store,
                                                                 std::uint64_t request) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        auto read = store.latestBrowse();
        if (read && read->request == request) {
            return read;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return nullptr;
        }
        std::this_thread::yield();
    }
}

template <class Side>
class HallStoreTest : public testing::Test {
protected:
    using Store = typename Side::Store;
    using Submission = typename Side::Submission;
    using Category = typename Side::Category;

    HallStoreTest() { fs::create_directories(root()); }

    fs::path root() const { return folder_ / "hall-of-fame" / Side::kFolder; }
    Store& make(std::uint64_t limit = Side::kLargestLimit) {
        store_ = Side::make(root(), limit, gated_);
        return *store_;
    }
    // The worker's next pass or browse waits at its first file call.
    std::shared_ptr<CallGate> holdWorker() { return gated_.holdNextCall(FileCall::Status); }
    // The worker, inside a pass, waits when it first writes a file.
    std::shared_ptr<CallGate> holdNextWrite() {
        return gated_.holdNextCall(FileCall::WriteNewFile);
    }
    std::string table() const { return chosenTableText<Category>(store_->config()); }
    std::vector<std::string> generations() const {
        return generationStates<Category>(store_->config());
    }
    std::set<std::string> ghosts() const { return ghostFolderNames(root()); }

    fixtures::TemporaryFolder folder_;
    fixtures::GatedFileSystem gated_{platform::systemFileSystem()};
    std::unique_ptr<Store> store_;
};

using Sides = testing::Types<OriginalSide, EnhancedSide>;

class SideNames {
public:
    template <class Side>
    static std::string GetName(int) {
        return Side::kFolder;
    }
};

TYPED_TEST_SUITE(HallStoreTest, Sides, SideNames);

TYPED_TEST(HallStoreTest, TheWorkerCommitsWhatIsQueued) {
    using Side = TypeParam;
    auto& store = this->make();
    EXPECT_FALSE(store.isBusy());
    EXPECT_EQ(store.submit(Side::lap(0x21, 50)), Result::Queued);
    EXPECT_EQ(store.submit(Side::race(0x22, 0)), Result::Queued);
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(store.isBusy());
    EXPECT_FALSE(store.hasFailed());
    EXPECT_EQ(this->table(), "board 4: 21\nboard 5: 22\n");
    EXPECT_EQ(this->ghosts(), std::set<std::string>{Side::ghostName(0x21)});
    EXPECT_EQ(ghostProblems<typename Side::Category>(store.config()), std::vector<std::string>{});
}

TYPED_TEST(HallStoreTest, AnAttemptQueuedOrInFlightIsNotQueuedAgain) {
    using Side = TypeParam;
    auto& store = this->make();
    const auto gate = this->holdWorker();
    const typename Side::Submission inFlight = Side::lap(0x21, 50);
    ASSERT_EQ(store.submit(inFlight), Result::Queued);
    gate->waitUntilHeld();
    const typename Side::Submission queued = Side::encodedLap(0x31, 60);
    ASSERT_EQ(store.submit(queued), Result::Queued);
    EXPECT_TRUE(store.isBusy());

    EXPECT_EQ(store.submit(inFlight), Result::AlreadyQueued) << "the very same recording";
    EXPECT_EQ(store.submit(queued), Result::AlreadyQueued) << "the same encoded ghost";
    EXPECT_EQ(invalidArgumentOf([&] { store.submit(Side::lap(0x21, 50)); }),
              Side::kChangedRecording)
        << "an equal recording, but another one";
    EXPECT_EQ(invalidArgumentOf([&] { store.submit(Side::race(0x21, 50, raceBoard(1))); }),
              Side::kReused);
    EXPECT_EQ(invalidArgumentOf([&] { store.submit(Side::lap(0x31, 60, "Bo")); }), Side::kReused);

    gate->open();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(this->table(), "board 4: 21 31\n");
    EXPECT_EQ(this->generations(), (std::vector<std::string>{"2", "1", "1"})) << "two passes";

    // Committed: the attempt is a duplicate of the table now, which changes nothing.
    EXPECT_EQ(store.submit(inFlight), Result::Queued);
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(this->generations(), (std::vector<std::string>{"2", "1", "1"}));
}

// 20 races queued on one board behind a held pass: a slower one, or one as slow as the 20th,
// would not rank; a faster one pushes the slowest out of the queue, so its charge no longer
// counts. The limit fits the held submission and 20 races, not 21.
TYPED_TEST(HallStoreTest, TheQueueKeepsOnlyWhatCouldStillRank) {
    using Side = TypeParam;
    auto& store = this->make(21 * Side::kRaceCharge);
    const auto gate = this->holdWorker();
    ASSERT_EQ(store.submit(Side::race(0x10, 0, raceBoard(2))), Result::Queued);
    gate->waitUntilHeld();
    for (std::uint8_t k = 0; k < 20; ++k) {
        ASSERT_EQ(store.submit(Side::race(0x40 + k, 100 + k)), Result::Queued);
    }
    EXPECT_EQ(store.submit(Side::race(0x60, 120)), Result::WouldNotRank);
    EXPECT_EQ(store.submit(Side::race(0x61, 119)), Result::WouldNotRank) << "as slow as the 20th";
    EXPECT_EQ(store.submit(Side::race(0x62, 50)), Result::Queued);
    EXPECT_EQ(store.submit(Side::race(0x63, 51)), Result::Queued);
    gate->open();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(this->table(),
              "board 5: 62 63 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51\n"
              "board 9: 10\n");
}

// A submission whose charge would pass the limit is refused, and the store goes on: the session
// drops it and plays on.
TYPED_TEST(HallStoreTest, ASubmissionAboveTheLimitIsRefusedAndTheStoreGoesOn) {
    using Side = TypeParam;
    typename Side::Submission lap = Side::encodedLap(0x23, 10);
    // The Enhanced charge counts the ghost's allocated room: the copy that submit takes holds
    // no more room than bytes, and so does this one.
    lap.encodedGhost.shrink_to_fit();
    const std::uint64_t lapCharge = Side::Category::pendingBytes(lap);
    auto& store = this->make(lapCharge + Side::kRaceCharge - 1);
    const auto gate = this->holdWorker();
    ASSERT_EQ(store.submit(Side::race(0x21, 0)), Result::Queued);
    gate->waitUntilHeld();
    EXPECT_EQ(store.submit(lap), Result::PendingBoundReached);
    EXPECT_EQ(store.submit(Side::race(0x22, 1)), Result::Queued) << "the queue was left as it was";
    gate->open();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(store.hasFailed());
    EXPECT_EQ(this->table(), "board 5: 21 22\n");
    EXPECT_EQ(store.submit(lap), Result::Queued) << "with the queue committed it fits";
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(this->table(), "board 4: 23\nboard 5: 21 22\n");
}

TYPED_TEST(HallStoreTest, ARefusedSubmissionChangesNothing) {
    using Side = TypeParam;
    auto& store = this->make();
    typename Side::Submission bad = Side::encodedLap(0x21, 0);
    bad.entry.ghostDigest[5] ^= 1;
    EXPECT_FALSE(invalidArgumentOf([&] { store.submit(bad); }).empty());
    EXPECT_FALSE(store.isBusy());
    EXPECT_EQ(invalidArgumentOf([&] { store.requestBrowse(HallBoardKey{.track = 8}, {}); }),
              "Invalid Hall board");
}

// A failed pass keeps its submissions and stops further passes, but the store still takes
// submissions and serves browses; once the cause is gone a retry commits everything.
TYPED_TEST(HallStoreTest, AFailedCommitWaitsForARetry) {
    using Side = TypeParam;
    Side::writeIndex(this->root(), 0, 2, false);
    Side::writeIndex(this->root(), 1, 1, true);
    auto& store = this->make();
    EXPECT_EQ(store.submit(Side::lap(0x21, 0)), Result::Queued);
    EXPECT_FALSE(store.waitUntilIdle());
    EXPECT_TRUE(store.hasFailed());
    EXPECT_TRUE(store.isBusy()) << "its submissions are still queued";
    EXPECT_EQ(store.failureText(), "Shared Hall uses unsupported content, rules or format");
    EXPECT_FALSE(store.waitUntilIdle()) << "at once: no pass runs while failed";
    EXPECT_EQ(store.submit(Side::race(0x22, 0)), Result::Queued);

    const std::uint64_t request = store.requestBrowse(kLap, {});
    const auto read = waitForBrowse(store, request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, SavedGameFileState::Unsupported);
    EXPECT_FALSE(read->table);
    EXPECT_EQ(read->error, "");

    fs::remove(fs::path(this->root()) / (std::string(Side::kFolder) == "original"
                                             ? "index.tvn-hall.bak1"
                                             : "index.tvn-ehall.bak1"));
    store.retry();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(store.hasFailed());
    EXPECT_EQ(store.failureText(), "");
    EXPECT_FALSE(store.isBusy());
    EXPECT_EQ(this->table(), "board 4: 21\nboard 5: 22\n");
}

TYPED_TEST(HallStoreTest, ABrowseOfACategoryWithoutFiles) {
    auto& store = this->make();
    const std::uint64_t request = store.requestBrowse(kLap, {});
    EXPECT_EQ(request, 1u);
    const auto read = waitForBrowse(store, request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, SavedGameFileState::Missing);
    ASSERT_TRUE(read->table) << "an empty table";
    EXPECT_TRUE(read->table->board(kLap).empty());
    EXPECT_EQ(read->generation, 0u);
    EXPECT_EQ(read->error, "");
    EXPECT_EQ(hallBoardIndex(read->board), hallBoardIndex(kLap));
}

// Rows 21 (its ghost on disk), 22 (its file holds another ghost) and 23 (no file), the race 24
// on another board; the read pins 21.
TYPED_TEST(HallStoreTest, ABrowseReadsTheRowsGhostsAndPinsOne) {
    using Side = TypeParam;
    auto& store = this->make();
    // Two passes, whatever the worker's pace: the first takes 21 alone.
    const auto gate = this->holdWorker();
    ASSERT_EQ(store.submit(Side::lap(0x21, 0)), Result::Queued);
    gate->waitUntilHeld();
    for (const auto& submission : {Side::lap(0x22, 1), Side::lap(0x23, 2), Side::race(0x24, 0)}) {
        ASSERT_EQ(store.submit(submission), Result::Queued);
    }
    gate->open();
    ASSERT_TRUE(store.waitUntilIdle());
    const fs::path ghosts = this->root() / "ghosts";
    fixtures::writeFileBytes(ghosts / Side::ghostName(0x22),
                             fixtures::readFileBytes(ghosts / Side::ghostName(0x23)));
    fs::remove(ghosts / Side::ghostName(0x23));

    const std::uint64_t request =
        store.requestBrowse(kLap, HallBrowseOptions{.pinAttempt = attemptOf(0x21), .pin = true});
    const auto read = waitForBrowse(store, request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, SavedGameFileState::Valid);
    EXPECT_EQ(read->generation, 2u);
    EXPECT_EQ(read->error, "");
    EXPECT_TRUE(read->pin);
    EXPECT_EQ(read->pinAttempt, attemptOf(0x21));
    std::array<bool, kMaxHallBoardEntries> ready{};
    ready[0] = true;
    EXPECT_EQ(read->ghostReady, ready);
    ASSERT_TRUE(read->pinnedGhost);
    EXPECT_EQ(read->pinnedGhost->attemptIdentity, attemptOf(0x21));
    EXPECT_EQ(read->pinnedGhost->displayName, "Ann");

    // Pinning a row whose ghost did not load pins nothing.
    const std::uint64_t second =
        store.requestBrowse(kLap, HallBrowseOptions{.pinAttempt = attemptOf(0x22), .pin = true});
    const auto other = waitForBrowse(store, second);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->pinnedGhost);
    EXPECT_EQ(second, request + 1);
}

// A read superseded while it runs is never published: the worker is held in the first read,
// the second is requested, and the first read's end is seen when the worker writes in the
// commit pass that follows it.
TYPED_TEST(HallStoreTest, OnlyTheNewestBrowseIsPublished) {
    using Side = TypeParam;
    auto& store = this->make();
    const auto gate = this->holdWorker();
    const std::uint64_t first = store.requestBrowse(kLap, {});
    gate->waitUntilHeld();
    const std::uint64_t second = store.requestBrowse(kRace, {});
    ASSERT_EQ(store.submit(Side::race(0x21, 0)), Result::Queued);
    const auto written = this->holdNextWrite();
    gate->open();
    written->waitUntilHeld();
    EXPECT_FALSE(store.latestBrowse()) << "the first read ended unpublished";
    written->open();
    const auto read = waitForBrowse(store, second);
    ASSERT_TRUE(read);
    EXPECT_EQ(hallBoardIndex(read->board), hallBoardIndex(kRace));
    EXPECT_NE(first, second);
    EXPECT_EQ(tableText(*read->table), "board 5: 21\n") << "read after the commit";
}

// What a headless run waits for before its next frame: the read it asked for, published, even
// while the worker is still held in it when the wait begins.
TYPED_TEST(HallStoreTest, WaitingForTheBrowseEndsWithItPublished) {
    auto& store = this->make();
    store.waitUntilBrowsed();  // nothing asked for: at once
    const std::uint64_t asked = store.requestBrowse(kRace, {});
    store.waitUntilBrowsed();
    ASSERT_TRUE(store.latestBrowse());
    EXPECT_EQ(store.latestBrowse()->request, asked) << "asked for and not yet begun";

    const auto gate = this->holdWorker();
    const std::uint64_t held = store.requestBrowse(kLap, {});
    gate->waitUntilHeld();
    auto waited = std::async(std::launch::async, [&] { store.waitUntilBrowsed(); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "the read is still held";
    gate->open();
    waited.get();
    ASSERT_TRUE(store.latestBrowse());
    EXPECT_EQ(store.latestBrowse()->request, held);
}

TYPED_TEST(HallStoreTest, ACancelledBrowseIsNeverPublished) {
    using Side = TypeParam;
    auto& store = this->make();
    const auto gate = this->holdWorker();
    store.requestBrowse(kLap, {});
    gate->waitUntilHeld();
    store.cancelBrowse();
    ASSERT_EQ(store.submit(Side::race(0x21, 0)), Result::Queued);
    gate->open();
    EXPECT_TRUE(store.waitUntilIdle()) << "the read ended before the pass began";
    EXPECT_FALSE(store.latestBrowse());
}

// The destructor lets the queue be committed first; a failed store's queue goes with it.
TYPED_TEST(HallStoreTest, DestructionCommitsTheQueueUnlessFailed) {
    using Side = TypeParam;
    auto& store = this->make();
    const auto gate = this->holdWorker();
    ASSERT_EQ(store.submit(Side::lap(0x21, 0)), Result::Queued);
    gate->waitUntilHeld();
    ASSERT_EQ(store.submit(Side::lap(0x22, 1)), Result::Queued);
    const auto config = store.config();
    gate->open();
    this->store_.reset();
    EXPECT_EQ(chosenTableText<typename Side::Category>(config), "board 4: 21 22\n");
}

TYPED_TEST(HallStoreTest, DestroyingAFailedStoreDropsItsQueue) {
    using Side = TypeParam;
    Side::writeIndex(this->root(), 2, 1, true);
    auto& store = this->make();
    ASSERT_EQ(store.submit(Side::lap(0x21, 0)), Result::Queued);
    ASSERT_FALSE(store.waitUntilIdle());
    ASSERT_EQ(store.submit(Side::lap(0x22, 1)), Result::Queued);
    this->store_.reset();
    EXPECT_EQ(this->ghosts(), std::set<std::string>{}) << "nothing was written";
}

TYPED_TEST(HallStoreTest, ABrowseWhoseLockTimesOutReportsIt) {
    auto& store = this->make();
    const HallTransactionLock held(this->root(), 0);
    const std::uint64_t request = store.requestBrowse(kLap, {});
    const auto read = waitForBrowse(store, request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->error, kTimedOut);
    EXPECT_FALSE(read->table);
    EXPECT_EQ(read->status, SavedGameFileState::Missing) << "not known";
}

// A commit pass that cannot get the category's lock within its time (another writer holding it
// throughout, as a busy machine's other processes might) fails the store with the time-out's
// text and keeps the submission queued: never a pass reported done, never a lost submission.
// The retry after the lock is free commits it. (Waits out the whole 5 s time-out.)
TYPED_TEST(HallStoreTest, ACommitWhoseLockTimesOutFailsAndKeepsItsSubmission) {
    using Side = TypeParam;
    auto& store = this->make();
    {
        const HallTransactionLock held(this->root(), 0);
        ASSERT_EQ(store.submit(Side::lap(0x21, 0)), Result::Queued);
        EXPECT_FALSE(store.waitUntilIdle());
        EXPECT_EQ(store.failureText(), kTimedOut);
        EXPECT_TRUE(store.isBusy()) << "the submission is no longer queued";
    }
    store.retry();
    EXPECT_TRUE(store.waitUntilIdle()) << store.failureText();
    EXPECT_EQ(chosenTableText<typename Side::Category>(store.config()), "board 4: 21\n");
}

TYPED_TEST(HallStoreTest, RefusesItsLimitAndConfig) {
    using Side = TypeParam;
    const fs::path root = this->root();
    platform::FileSystem& files = platform::systemFileSystem();
    EXPECT_EQ(invalidArgumentOf([&] { Side::make(root, 0, files); }), Side::kInvalidLimit);
    EXPECT_EQ(invalidArgumentOf([&] { Side::make(root, Side::kLargestLimit + 1, files); }),
              Side::kInvalidLimit);
    EXPECT_NO_THROW(Side::make(root, Side::kLargestLimit, files));
    EXPECT_NO_THROW(Side::make(root, 1, files));
}

// The sides' own differences.

TEST(HallStoreLimits, EachSideHasItsOwnMessages) {
    const fixtures::TemporaryFolder folder;
    EXPECT_EQ(invalidArgumentOf([&] { HallStore store({}, kTestCompatibility, 1); }),
              "Missing Hall category root");
    EXPECT_EQ(invalidArgumentOf([&] {
                  HallStore store(folder.path(), {5, 0}, 0);
              }),
              "Missing Hall compatibility identity")
        << "the config before the limit";
    EXPECT_EQ(
        invalidArgumentOf([&] { EnhancedHallStore store({}, kEnhancedTestCompatibility, 1); }),
        "Missing Enhanced Hall category root");
    EXPECT_EQ(invalidArgumentOf([&] {
                  EnhancedHallStore store(folder.path(), {0, 1, 1}, 1);
              }),
              "Invalid Enhanced record");
}

class OriginalHallStoreRetry : public HallStoreTest<OriginalSide> {};

// The careers mode's first retry: a pass with nothing queued repairs a Recovered index.
TEST_F(OriginalHallStoreRetry, ARetryOfAnIdleStoreRunsOnePass) {
    OriginalSide::writeIndex(root(), 0, 9, false);
    fixtures::writeFileBytes(hallIndexPath(root(), 0),
                             damaged(fixtures::readFileBytes(hallIndexPath(root(), 0))));
    OriginalSide::writeIndex(root(), 1, 5, false);
    HallStore& store = make();
    EXPECT_FALSE(store.takeRestoredRecovery());
    store.retry();
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(store.isBusy());
    EXPECT_EQ(generations(), (std::vector<std::string>{"6", "5", "5"}));
    EXPECT_TRUE(store.takeRestoredRecovery()) << "the player is told the newest may be lost";
    EXPECT_FALSE(store.takeRestoredRecovery()) << "once";
    EXPECT_EQ(store.submit(OriginalSide::lap(0x21, 0)), Result::Queued);
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_FALSE(store.takeRestoredRecovery());
}

// A pass with nothing queued (the careers start's retry) saves nothing, so a category it cannot
// read fails no save: that is the browse's to report. A pass with a submission does fail.
TEST_F(OriginalHallStoreRetry, ACategoryThatCannotBeReadFailsOnlyAPassWithSubmissions) {
    using Side = OriginalSide;
    Side::writeIndex(root(), 0, 1, false);
    fixtures::FaultInjectingFileSystem unreadable(platform::systemFileSystem());
    unreadable.failCall(FileCall::ReadFile, 1, 5);
    unreadable.failCall(FileCall::ReadFile, 2, 5);
    const auto store = Side::make(root(), Side::kLargestLimit, unreadable);
    store->retry();
    EXPECT_TRUE(store->waitUntilIdle());
    EXPECT_FALSE(store->hasFailed());
    EXPECT_EQ(store->failureText(), "");
    EXPECT_EQ(unreadable.calls(FileCall::ReadFile), 1u) << "the pass read the index";

    EXPECT_EQ(store->submit(Side::lap(0x21, 0)), Result::Queued);
    EXPECT_FALSE(store->waitUntilIdle());
    EXPECT_TRUE(store->failureText().starts_with("Cannot read shared Hall"))
        << store->failureText();
    store->retry();
    EXPECT_TRUE(store->waitUntilIdle());
    EXPECT_EQ(chosenTableText<Side::Category>(store->config()), "board 4: 21\n");
}

class EnhancedHallStoreOwn : public HallStoreTest<EnhancedSide> {};

TEST_F(EnhancedHallStoreOwn, ARetryOfAnIdleStoreWritesNothing) {
    EnhancedSide::writeIndex(root(), 1, 5, false);
    EnhancedHallStore& store = make();
    store.retry();
    EXPECT_FALSE(store.isBusy());
    EXPECT_TRUE(store.waitUntilIdle());
    EXPECT_EQ(generations(), (std::vector<std::string>{"missing", "5", "missing"}))
        << "the Recovered index stays until something is committed";
}

TEST_F(EnhancedHallStoreOwn, ATimeThatCannotRankIsAnsweredAtOnce) {
    EnhancedHallStore& store = make();
    EnhancedSubmission restarted = enhancedWithoutGhost(0x21, kLap, 60'000'000, "Ann!");
    restarted.entry.time.status = kEnhancedTimeRestarts;
    EXPECT_EQ(store.submit(restarted), Result::Unrankable) << "the name is not even looked at";
    EnhancedSubmission invalid = enhancedWithoutGhost(0x22, kLap, 60'000'000);
    invalid.entry.time.valid = false;
    EXPECT_EQ(store.submit(invalid), Result::Unrankable);
    EXPECT_FALSE(store.isBusy());
}

TEST_F(EnhancedHallStoreOwn, TheRaceStartReadsTheTableItself) {
    EnhancedHallStore& store = make();
    const EnhancedHallTableRead empty = store.readTable();
    EXPECT_EQ(empty.status, SavedGameFileState::Missing);
    ASSERT_TRUE(empty.table);
    ASSERT_EQ(store.submit(EnhancedSide::lap(0x21, 0)), Result::Queued);
    ASSERT_TRUE(store.waitUntilIdle());
    const EnhancedHallTableRead read = store.readTable();
    EXPECT_EQ(read.status, SavedGameFileState::Valid);
    EXPECT_EQ(read.generation, 1u);
    ASSERT_TRUE(read.table);
    EXPECT_EQ(rankedEnhancedMilliseconds(read.table->board(kLap).at(0).time), 60'000);
}

fs::path lockChild() {
    const auto self = platform::runningExecutablePath();
    if (!self) {
        return {};
    }
    return self->parent_path() / ("tvn_hall_lock_child" + self->extension().string());
}

// Another process holds the category for longer than the race start waits.
TEST_F(EnhancedHallStoreOwn, TheRaceStartReadFailsWhileAnotherProcessHoldsTheCategory) {
    const fs::path program = lockChild();
    ASSERT_TRUE(fs::exists(program)) << program;
    const fs::path held = folder_ / "held";
    std::optional<platform::ChildProcess> child =
        platform::ChildProcess::start(program, {utf8FromPath(root()), utf8FromPath(held)});
    ASSERT_TRUE(child.has_value());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(held) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the child's own pace
    }
    ASSERT_TRUE(fs::exists(held)) << "the child never took the lock";
    EnhancedHallStore& store = make();
    EXPECT_EQ(fixtures::runtimeErrorOf([&] { store.readTable(); }), kTimedOut);
    ASSERT_TRUE(child->kill());
    child->wait();
    EXPECT_EQ(store.readTable().status, SavedGameFileState::Missing) << "free again";
}

}  // namespace
}  // namespace tvn::runtime

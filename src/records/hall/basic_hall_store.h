#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "records/hall/hall_board_key.h"
#include "records/hall/hall_browser_read.h"
#include "records/hall/hall_ghost_load.h"
#include "records/hall/hall_submit_result.h"

namespace tvn::runtime {

// One side of the shared Hall of Fame (one timing category) for one game session: the UI thread
// hands it submissions, browse requests and retries, and one worker thread owned by the store
// does all file work, committing queued submissions as transactions of the category and serving
// browse reads. Written once over a category (hall_categories.h): HallStore (hall_store.h) and
// EnhancedHallStore (enhanced_hall_store.h) are its two forms.
//
// Queue: submissions wait as shared const records, oldest first, pruned at every submit to
// those that could still rank among the queued ones, and charged against a pending byte limit.
// A commit pass takes a copy of the whole queue; submissions queued meanwhile wait for the next
// pass. A failed pass keeps every submission and stops further passes until a retry; the store
// still takes submissions and serves browses. A commit failure never reaches the caller: it is
// the failed flag and the failure text. A pass with nothing queued (the Original store's repair
// at the careers start) that fails leaves nothing unsaved and does not fail the store: a category
// that cannot be read is the browse's to report, not a save that failed.
//
// Browses: the newest request wins; a request or a cancellation supersedes every earlier one,
// whose read is then never published. Commit passes go before browses.
//
// Threads and locks: the store's mutex guards the queue, the in-flight copy, the flags, the
// failure text, the browse request, its counter and the latest read. The worker never holds it
// while it does file work or holds the category's HallTransactionLock, which keeps other threads
// and processes out of the category. No exception leaves the worker. The destructor waits until
// the queue is committed or a pass has failed, then stops and joins the worker.
template <class Category>
class BasicHallStore {
public:
    using Submission = typename Category::Submission;
    using Table = typename Category::Table;
    using Entry = typename Category::Entry;
    using Compatibility = typename Category::Compatibility;
    using Config = typename Category::Config;
    using BrowserRead = BasicHallBrowserRead<Table, typename Category::Pinned>;
    using TableRead = BasicHallTableRead<Table>;
    using GhostLoad = BasicHallGhostLoad<typename Category::Ghost>;

    // Builds the config (its refusals), checks the limit (0 or above the category's largest is
    // std::invalid_argument with the category's message) and starts the worker (std::system_error
    // when it cannot be started). The file system must outlive the store.
    BasicHallStore(const std::filesystem::path& root, Compatibility compatibility,
                   std::uint64_t pendingByteLimit,
                   platform::FileSystem& fileSystem = platform::systemFileSystem());
    ~BasicHallStore();
    BasicHallStore(const BasicHallStore&) = delete;
    BasicHallStore& operator=(const BasicHallStore&) = delete;

    // Queues a submission without any file work. The Enhanced store answers Unrankable at once for
    // a time it cannot rank. Otherwise the name is normalised and the submission checked (its
    // failures are thrown and nothing changes); the same attempt already queued or being
    // committed gives AlreadyQueued when its entry and ghost are the same (the very same
    // recording object), and otherwise throws: the table's refusal of a reused attempt, or the
    // category's "retry changed its recording" message. A submission that would not be among the
    // best 20 of its board among the queued ones gives WouldNotRank; one whose charge together
    // with the queued ones that still rank exceeds the limit gives PendingBoundReached. Else the
    // queued ones that no longer rank leave the queue, the submission joins it and the worker
    // wakes.
    HallSubmitResult submit(Submission submission);

    // Asks for a read of one board (a bad key is std::invalid_argument "Invalid Hall board") and
    // returns its request number; the read is published only while no newer request or
    // cancellation came.
    std::uint64_t requestBrowse(HallBoardKey board, HallBrowseOptions options);
    // No read requested so far will be published.
    void cancelBrowse();
    // The latest published read; empty before the first.
    std::shared_ptr<const BrowserRead> latestBrowse() const;

    // Leaves the failed state and wakes the worker, so the queue is committed again. The
    // Original store also asks for one commit pass even with nothing queued.
    void retry();
    // Blocks until no pass runs and nothing is due (queue empty and no retry pending, or failed);
    // true when the store is not failed.
    bool waitUntilIdle();
    // Blocks until no browse read is asked for or running: the last one asked for is then
    // published (unless cancelled). A player waits in real time for a board to load; a headless
    // run waits here, so that a read lands on the same game frame on every run.
    void waitUntilBrowsed();
    bool hasFailed() const;
    // A pass runs, a retry is pending or submissions are queued (so a failed store with queued
    // submissions stays busy).
    bool isBusy() const;
    // The message of the last failed pass; empty when not failed.
    std::string failureText() const;
    // True once after a pass wrote a table read from a backup back as the index (the index file
    // itself was damaged or gone), so that the player can be told the newest records may be lost.
    bool takeRestoredRecovery();

    // The category's table, read on the calling thread under its transaction lock (5,000 ms):
    // the folder is made, the generations read and one chosen. Damaged and Unsupported
    // generations are statuses; the folder errors, the lock's failures and HallIoError are
    // thrown. The worker's browses use it, and the race start reads the Enhanced table with it.
    TableRead readTable() const;
    // The ghost of a row, read as a browse reads it (Config::loadGhost).
    GhostLoad loadGhost(const Entry& row) const;

    const Config& config() const { return config_; }

private:
    using SubmissionPointer = std::shared_ptr<const Submission>;

    struct BrowseRequest {
        HallBoardKey board;
        bool pending = false;
        HallBrowseOptions options;
    };

    bool commitDueLocked() const;
    bool idleLocked() const;
    void runWorker() noexcept;
    void runCommitPass(std::unique_lock<std::mutex>& lock) noexcept;
    void runBrowse(std::unique_lock<std::mutex>& lock) noexcept;
    void readBoard(BrowserRead& read, std::unique_lock<std::mutex>& lock,
                   const HallBrowseOptions& options) const;

    const Config config_;
    const Compatibility compatibility_;
    const std::uint64_t pendingByteLimit_;
    platform::FileSystem& fileSystem_;

    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::vector<SubmissionPointer> queued_;
    std::vector<SubmissionPointer> inFlight_;
    std::string failureText_;
    bool stop_ = false;
    bool committing_ = false;
    bool browsing_ = false;
    bool failed_ = false;
    bool retryPending_ = false;
    bool recoveryRestored_ = false;
    BrowseRequest browseRequest_;
    std::uint64_t browseCounter_ = 0;
    std::shared_ptr<const BrowserRead> latestBrowse_;
    std::thread worker_;  // last: started when everything above exists
};

}  // namespace tvn::runtime

#pragma once

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <utility>

#include "records/hall/basic_hall_store.h"
#include "records/hall/hall_category_folder.h"
#include "records/hall/hall_name.h"
#include "records/hall/hall_transaction_lock.h"

// The members of BasicHallStore (basic_hall_store.h); included only where a category's store is
// instantiated.
namespace tvn::runtime {

namespace archive_detail {

template <class Category>
std::uint64_t checkedPendingLimit(std::uint64_t limit) {
    if (limit == 0 || limit > Category::kMaxPendingBytes) {
        throw std::invalid_argument(Category::kInvalidPendingLimit);
    }
    return limit;
}

}  // namespace archive_detail

template <class Category>
BasicHallStore<Category>::BasicHallStore(const std::filesystem::path& root,
                                         Compatibility compatibility,
                                         std::uint64_t pendingByteLimit,
                                         platform::FileSystem& fileSystem)
    : config_(root, compatibility),
      compatibility_(compatibility),
      pendingByteLimit_(archive_detail::checkedPendingLimit<Category>(pendingByteLimit)),
      fileSystem_(fileSystem) {
    worker_ = std::thread(&BasicHallStore::runWorker, this);
}

template <class Category>
BasicHallStore<Category>::~BasicHallStore() {
    {
        std::unique_lock lock(mutex_);
        // Queued submissions are committed first, unless a pass has failed: then they are lost
        // with the session, as the failed state has already told the player.
        idle_.wait(lock, [&] { return idleLocked(); });
        stop_ = true;
    }
    work_.notify_one();
    worker_.join();
}

template <class Category>
bool BasicHallStore<Category>::commitDueLocked() const {
    return !failed_ && (!queued_.empty() || retryPending_);
}

template <class Category>
bool BasicHallStore<Category>::idleLocked() const {
    return !committing_ && (failed_ || (queued_.empty() && !retryPending_));
}

template <class Category>
HallSubmitResult BasicHallStore<Category>::submit(Submission submission) {
    if (Category::unrankable(submission)) {
        return HallSubmitResult::Unrankable;
    }
    submission.entry.displayName = normaliseHallName(submission.entry.displayName);
    Category::validate(submission, compatibility_);

    const std::lock_guard lock(mutex_);
    const auto sameAttempt = [&](const SubmissionPointer& held) {
        return held->entry.attemptIdentity == submission.entry.attemptIdentity;
    };
    for (const std::vector<SubmissionPointer>* list : {&queued_, &inFlight_}) {
        const auto held = std::ranges::find_if(*list, sameAttempt);
        if (held == list->end()) {
            continue;
        }
        // The table's own comparison: it refuses the same attempt with other contents.
        Table trial(compatibility_);
        trial.insert((*held)->entry);
        trial.insert(submission.entry);
        if ((*held)->encodedGhost != submission.encodedGhost ||
            (*held)->recording != submission.recording) {
            throw std::invalid_argument(Category::kRetryChangedRecording);
        }
        return HallSubmitResult::AlreadyQueued;
    }

    // A trial ranking of the queue with the new submission: what drops off the boards here could
    // never rank in the category either, so it is not kept waiting.
    Table trial(compatibility_);
    for (const SubmissionPointer& queued : queued_) {
        trial.insert(queued->entry);
    }
    auto ranked = trial.insert(submission.entry);
    if (ranked == decltype(ranked)::NotRanked) {
        return HallSubmitResult::WouldNotRank;
    }
    std::set<AttemptIdentity> kept;
    for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
        for (const Entry& row : trial.board(hallBoardKeyFromIndex(board))) {
            kept.insert(row.attemptIdentity);
        }
    }
    const auto stillRanks = [&](const SubmissionPointer& queued) {
        return kept.contains(queued->entry.attemptIdentity);
    };
    std::uint64_t charge = Category::pendingBytes(submission);
    for (const SubmissionPointer& queued : queued_) {
        if (stillRanks(queued)) {
            charge += Category::pendingBytes(*queued);
        }
    }
    if (charge > pendingByteLimit_) {
        return HallSubmitResult::PendingBoundReached;
    }
    std::erase_if(queued_, [&](const SubmissionPointer& queued) { return !stillRanks(queued); });
    queued_.push_back(std::make_shared<const Submission>(std::move(submission)));
    work_.notify_one();
    return HallSubmitResult::Queued;
}

template <class Category>
std::uint64_t BasicHallStore<Category>::requestBrowse(HallBoardKey board,
                                                      HallBrowseOptions options) {
    hallBoardIndex(board);
    const std::lock_guard lock(mutex_);
    browseRequest_ = BrowseRequest{board, true, options};
    work_.notify_one();
    return ++browseCounter_;
}

template <class Category>
void BasicHallStore<Category>::cancelBrowse() {
    const std::lock_guard lock(mutex_);
    ++browseCounter_;
    browseRequest_.pending = false;
}

template <class Category>
auto BasicHallStore<Category>::latestBrowse() const -> std::shared_ptr<const BrowserRead> {
    const std::lock_guard lock(mutex_);
    return latestBrowse_;
}

template <class Category>
void BasicHallStore<Category>::retry() {
    {
        const std::lock_guard lock(mutex_);
        failed_ = false;
        failureText_.clear();
        if constexpr (Category::kRetryForcesPass) {
            retryPending_ = true;
        }
    }
    work_.notify_one();
}

template <class Category>
bool BasicHallStore<Category>::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return idleLocked(); });
    return !failed_;
}

template <class Category>
void BasicHallStore<Category>::waitUntilBrowsed() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !browseRequest_.pending && !browsing_; });
}

template <class Category>
bool BasicHallStore<Category>::hasFailed() const {
    const std::lock_guard lock(mutex_);
    return failed_;
}

template <class Category>
bool BasicHallStore<Category>::isBusy() const {
    const std::lock_guard lock(mutex_);
    return committing_ || retryPending_ || !queued_.empty();
}

template <class Category>
bool BasicHallStore<Category>::takeRestoredRecovery() {
    const std::lock_guard lock(mutex_);
    return std::exchange(recoveryRestored_, false);
}

template <class Category>
std::string BasicHallStore<Category>::failureText() const {
    const std::lock_guard lock(mutex_);
    return failureText_;
}

template <class Category>
auto BasicHallStore<Category>::readTable() const -> TableRead {
    const Config config = config_;
    ensureHallCategoryFolder(fileSystem_, config.root);
    const HallTransactionLock lock(config.root, kHallLockTimeoutMilliseconds);
    typename Category::GenerationSet set = Category::readGenerations(fileSystem_, config);
    Category::selectGeneration(config, set);
    return TableRead{set.status, set.table, set.generation};
}

template <class Category>
auto BasicHallStore<Category>::loadGhost(const Entry& row) const -> GhostLoad {
    const Config config = config_;
    return config.loadGhost(fileSystem_, row);
}

template <class Category>
void BasicHallStore<Category>::runWorker() noexcept {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || browseRequest_.pending || commitDueLocked(); });
        if (stop_) {
            return;  // what is still queued stays: the destructor waited for what it must
        }
        if (commitDueLocked()) {
            runCommitPass(lock);
        } else {
            runBrowse(lock);
        }
    }
}

template <class Category>
void BasicHallStore<Category>::runCommitPass(std::unique_lock<std::mutex>& lock) noexcept {
    const std::vector<SubmissionPointer> batch = queued_;
    inFlight_ = batch;
    retryPending_ = false;
    committing_ = true;
    lock.unlock();

    bool failed = false;
    bool restored = false;
    std::string failure;
    try {
        const Config config = config_;
        Category::commit(fileSystem_, config, batch, &restored);
    } catch (const std::exception& error) {
        failed = true;
        failure = error.what();
    }

    lock.lock();
    if (failed && !batch.empty()) {
        failed_ = true;
        failureText_ = std::move(failure);
    } else if (!failed) {
        recoveryRestored_ = recoveryRestored_ || restored;
        std::erase_if(queued_, [&](const SubmissionPointer& queued) {
            return std::ranges::any_of(batch, [&](const SubmissionPointer& committed) {
                return committed->entry.attemptIdentity == queued->entry.attemptIdentity;
            });
        });
    }
    inFlight_.clear();
    committing_ = false;
    idle_.notify_all();
}

template <class Category>
void BasicHallStore<Category>::runBrowse(std::unique_lock<std::mutex>& lock) noexcept {
    const HallBoardKey board = browseRequest_.board;
    const HallBrowseOptions options = browseRequest_.options;
    const std::uint64_t request = browseCounter_;
    browseRequest_.pending = false;
    browsing_ = true;
    lock.unlock();

    std::shared_ptr<BrowserRead> read;
    try {
        read = std::make_shared<BrowserRead>();
        read->board = board;
        read->request = request;
        read->pinAttempt = options.pinAttempt;
        read->pin = options.pin;
        readBoard(*read, lock, options);
    } catch (const std::exception& error) {
        if (read) {
            read->error = error.what();
        }
    }

    lock.lock();
    if (read && browseCounter_ == request) {
        latestBrowse_ = std::move(read);
    }
    browsing_ = false;
    idle_.notify_all();
}

template <class Category>
void BasicHallStore<Category>::readBoard(BrowserRead& read, std::unique_lock<std::mutex>& lock,
                                         const HallBrowseOptions& options) const {
    const TableRead table = readTable();
    read.status = table.status;
    read.table = table.table;
    read.generation = table.generation;
    if (!read.table) {
        return;
    }
    const auto& rows = read.table->board(read.board);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        lock.lock();
        // Stopping or superseded: the rest of the rows would be read for nothing.
        const bool abandoned = stop_ || browseCounter_ != read.request;
        lock.unlock();
        if (abandoned) {
            return;
        }
        const GhostLoad load = loadGhost(rows[row]);
        read.ghostReady[row] = load.status == HallGhostLoadStatus::Loaded;
        if (options.pin && load.ghost && rows[row].attemptIdentity == options.pinAttempt) {
            read.pinnedGhost = Category::pin(rows[row], *load.ghost, compatibility_);
        }
    }
}

}  // namespace tvn::runtime

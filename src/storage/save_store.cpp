/*
 * Queues saves and writes them one at a time on a single writer thread. An enqueued job goes into
 * queue_, the work still to do, and into pending_, the latest job per path, which serves retries
 * and the weighing of Enhanced bests. runSaveWriter takes the front job, runs it without the lock,
 * then settles failures_ and pending_ under it. One mutex guards this shared state; work_ wakes
 * the writer and idle_ those waiting for it to finish. Sequence numbers tell which of two events
 * on a path is newer.
 */
#include "storage/save_store.h"

#include <algorithm>
#include <stdexcept>

#include "platform/paths.h"
#include "storage/career_record.h"
#include "storage/career_write_location.h"
#include "storage/save_commit.h"
#include "storage/save_failure_summary.h"
#include "storage/saved_file_envelope.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

namespace {

SaveFileServices withCareerReader(SaveFileServices services) {
    services.readers.set(kCareerFileKind, careerRecordPayloadReader());
    return services;
}

bool liesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    // Compares the paths as text, without the disk. "C:/a/b" relative to "C:/a" is "b" and lies
    // inside; "C:/x" gives "../x" and the folder itself gives ".", both outside. An empty result
    // means no relative path exists.
    const std::filesystem::path relative =
        path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace

SaveStore::SaveStore(SaveFileServices services, const std::filesystem::path& root,
                     SavedPayloadValidator careerValidator,
                     const std::filesystem::path& settingsPath)
    : services_(withCareerReader(std::move(services))),
      root_(platform::absolutePath(root)),
      careerValidator_(std::move(careerValidator)),
      settingsPath_(settingsPath.empty() ? root_ / "settings.ini"
                                         : platform::absolutePath(settingsPath)),
      careers_(services_.fileSystem, root_, careersFolderFormat(services_, careerValidator_)) {
    // Started last, since the new thread uses the members initialised above at once.
    writer_ = std::thread(&SaveStore::runSaveWriter, this);
}

SaveStore::~SaveStore() {
    // Queued jobs are written out before stop_ is set. The flag changes under the lock so that the
    // writer cannot miss it between testing its condition and going to sleep.
    waitUntilIdle();
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_one();
    writer_.join();
}

void SaveStore::enqueueSave(std::filesystem::path path, SaveJobKind kind,
                            std::vector<std::uint8_t> payload, SavedPayloadValidator validator) {
    switch (kind) {
        case SaveJobKind::Career:
        case SaveJobKind::Ghost:
        case SaveJobKind::EnhancedBest:
        case SaveJobKind::LastCareer:
            break;
        default:
            throw std::invalid_argument("Invalid save job kind");
    }
    SaveJob job;
    job.path = std::move(path);
    job.kind = kind;
    job.payload = std::move(payload);
    job.payloadValidator = std::move(validator);
    const std::lock_guard lock(mutex_);
    if (kind == SaveJobKind::EnhancedBest) {
        const auto pending = pending_.find(job.path);
        // The new record is weighed against the job last enqueued for this path, which may be
        // waiting, being written or have failed. An exception from the ranking leaves the queue as
        // it was.
        if (pending != pending_.end() && pending->second.kind == SaveJobKind::EnhancedBest) {
            const EnhancedBestRanking next = rankEnhancedBest(services_, job.payload);
            const EnhancedBestRanking waiting =
                rankEnhancedBest(services_, pending->second.payload);
            if (!next.sameCompatibility(waiting)) {
                throw UnsupportedEnhancedRecords("Pending Enhanced PB compatibility differs");
            }
            // A tie keeps the waiting record. With 61,000 ms waiting and 61,500 ms new, the
            // waiting payload is queued again with its own validator, under a new sequence number.
            if (roundedEnhancedMilliseconds(next.totalMicroseconds) >=
                roundedEnhancedMilliseconds(waiting.totalMicroseconds)) {
                job.payload = pending->second.payload;
                job.payloadValidator = pending->second.payloadValidator;
            }
        }
    }
    enqueueLocked(std::move(job));
}

void SaveStore::enqueueCustomSave(std::filesystem::path path, std::vector<std::uint8_t> payload,
                                  CustomSaveWriter writer) {
    SaveJob job;
    job.path = std::move(path);
    job.kind = SaveJobKind::Custom;
    job.payload = std::move(payload);
    job.customWriter = std::move(writer);
    const std::lock_guard lock(mutex_);
    enqueueLocked(std::move(job));
}

// The caller holds mutex_. The number is set before the job is copied, so that the copies in
// pending_ and queue_ share it. If job 4 for this path is still queued when job 5 arrives, 4 is
// dropped and 5 goes to the back; a job the writer has already taken runs to its end first.
void SaveStore::enqueueLocked(SaveJob job) {
    job.sequence = ++sequence_;
    pending_.insert_or_assign(job.path, job);
    std::erase_if(queue_, [&](const SaveJob& queued) { return queued.path == job.path; });
    queue_.push_back(std::move(job));
    work_.notify_one();
}

void SaveStore::recordFailureLocked(const std::filesystem::path& path, std::string text,
                                    std::uint64_t sequence) {
    // An older job that fails after a newer refusal of the same path does not hide it.
    const auto recorded = failures_.find(path);
    if (recorded != failures_.end() && recorded->second.sequence > sequence) {
        return;
    }
    failures_.insert_or_assign(path, FailureRecord{std::move(text), sequence});
}

bool SaveStore::isBusy() const {
    const std::lock_guard lock(mutex_);
    return busy_ || !queue_.empty();
}

bool SaveStore::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !busy_ && queue_.empty(); });
    return failures_.empty();
}

bool SaveStore::hasFailures() const {
    const std::lock_guard lock(mutex_);
    return !failures_.empty();
}

void SaveStore::clearFailures() {
    const std::lock_guard lock(mutex_);
    failures_.clear();
}

std::string SaveStore::failureSummary() const {
    std::vector<std::filesystem::path> paths;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [path, failure] : failures_) {
            paths.push_back(path);
        }
    }
    return saveFailureSummary(paths, settingsPath_);
}

bool SaveStore::hasFailedGhostWrite() const {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(failures_, [&](const auto& failure) {
        return classifySaveFailure(failure.first, settingsPath_) == SaveFailureClass::Ghost;
    });
}

bool SaveStore::hasFailedEnhancedBestWrite() const {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(failures_, [&](const auto& failure) {
        return classifySaveFailure(failure.first, settingsPath_) == SaveFailureClass::EnhancedBest;
    });
}

std::map<std::filesystem::path, std::string> SaveStore::failureTexts() const {
    std::map<std::filesystem::path, std::string> texts;
    const std::lock_guard lock(mutex_);
    for (const auto& [path, failure] : failures_) {
        texts.emplace(path, failure.text);
    }
    return texts;
}

void SaveStore::retryFailed() {
    {
        const std::lock_guard lock(mutex_);
        // A failure without a pending job, as recordFailure can leave, has nothing to run again
        // and stays recorded. The copy keeps the sequence number of the original job, and its
        // failure stays listed while the retry waits.
        for (const auto& [path, failure] : failures_) {
            if (const auto pending = pending_.find(path); pending != pending_.end()) {
                SaveJob retry = pending->second;
                retry.attempt = SaveAttempt::Retry;
                queue_.push_back(std::move(retry));
            }
        }
    }
    work_.notify_one();
}

void SaveStore::dropPendingUnder(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    // Jobs still in queue_ are not touched. Without its pending entry a failed path can no longer
    // be retried.
    std::erase_if(pending_, [&](const auto& item) { return liesInside(item.first, folder); });
    std::erase_if(failures_, [&](const auto& item) { return liesInside(item.first, folder); });
}

void SaveStore::cancelJobsOf(const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const SaveJob& queued) { return queued.path == path; });
    pending_.erase(path);
    failures_.erase(path);
    // Removing the last queued job can make the store idle without any job finishing, so the
    // waiters are woken here too.
    if (!busy_ && queue_.empty()) {
        idle_.notify_all();
    }
}

bool SaveStore::isQueued(const std::filesystem::path& path) const {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(queue_, [&](const SaveJob& queued) { return queued.path == path; });
}

void SaveStore::recordFailure(const std::filesystem::path& path, std::string text) {
    const std::lock_guard lock(mutex_);
    // A fresh number makes this refusal newer than the jobs enqueued so far, so one still running
    // does not erase it when it succeeds.
    recordFailureLocked(path, std::move(text), ++sequence_);
}

// Exceptions end here as failure texts, because one leaving the writer thread's function would end
// the program.
bool SaveStore::runJob(const SaveJob& job, std::string& failureText) noexcept {
    try {
        if (job.customWriter) {
            return job.customWriter(job.payload, job.attempt, failureText);
        }
        checkSaveJobLocation(services_, careers_, job);
        if (!commitSaveJob(services_, job, failureText, careerValidator_)) {
            return false;
        }
        if (job.kind == SaveJobKind::Career) {
            careers_.upsertEntry(parseCareerRecord(job.payload), job.path.parent_path());
        }
        return true;
    } catch (const std::exception& error) {
        failureText = error.what();
    } catch (...) {
        failureText = "Save failed for an unknown reason";
    }
    return false;
}

void SaveStore::runSaveWriter() {
    for (;;) {
        SaveJob job;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;  // stopped, and everything queued is written
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock that takes the job off the queue, or waitUntilIdle could see
            // an empty queue while this job is still unwritten.
            busy_ = true;
        }
        std::string failureText;
        const bool written = runJob(job, failureText);
        const std::lock_guard lock(mutex_);
        if (written) {
            const auto recorded = failures_.find(job.path);
            // Once job 5 is written, a failure numbered 5 or less is out of date, but one numbered
            // 7 was recorded later and stays.
            if (recorded != failures_.end() && recorded->second.sequence <= job.sequence) {
                failures_.erase(recorded);
            }
            // An Enhanced best is only ever weighed against a record still waiting to be
            // written, so once written it leaves no pending job; nor does a custom writer's job.
            // Career records, ghosts and the career line keep theirs.
            if (job.kind == SaveJobKind::EnhancedBest || job.kind == SaveJobKind::Custom) {
                const auto pending = pending_.find(job.path);
                // A newer job enqueued for the path meanwhile has another number and keeps its
                // entry.
                if (pending != pending_.end() && pending->second.sequence == job.sequence) {
                    pending_.erase(pending);
                }
            }
        } else {
            recordFailureLocked(job.path, std::move(failureText), job.sequence);
        }
        busy_ = false;
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
}

}  // namespace tvn::runtime

#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "storage/generation_files.h"
#include "storage/save_file_services.h"
#include "storage/save_job.h"
#include "storage/saved_game_entry.h"
#include "storage/saved_game_library.h"

namespace tvn::runtime {

// The failure recorded for a career whose checkpoint is larger than a career record can hold:
// the progress stays in memory and the player sees the save-failure page, as for any other write
// that did not happen.
inline constexpr char kCareerTooLargeText[] = "Career progress too large to save";

// The write-behind store of careers mode. The UI thread only enqueues: one writer thread owned by
// the store commits the jobs in order, keeping at most one pending job per path (the latest wins)
// and one failure text per path. The UI thread learns the store's state (busy, failures) and
// waits for it to go idle before a race, after a race and before leaving a career.
//
// Threads and locks: the store's mutex guards the queue, the pending jobs, the failures, the
// flags, the sequence counter and the current career; it is never held while a job runs, while
// the careers library is called or while the settings-file mutex is taken. No exception leaves
// the writer thread: a job's exception becomes its failure text. The destructor waits until the
// queue is drained, then stops and joins the writer.
class SaveStore {
public:
    // `root` is the player-data folder (made absolute and normal; a failure is the
    // std::filesystem::filesystem_error for "absolute"); `settingsPath` defaults to
    // root / "settings.ini". The store reads career records with its own reader (kind 1 of the
    // services' readers is replaced), checks career payloads with `careerValidator` (may be
    // empty), scans the careers folder and starts the writer thread (std::system_error when it
    // cannot be started).
    SaveStore(SaveFileServices services, const std::filesystem::path& root,
              SavedPayloadValidator careerValidator,
              const std::filesystem::path& settingsPath = {});
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Queues a job of kind 1, 4, 5 or 6 for an absolute path (another kind is
    // std::invalid_argument "Invalid save job kind"), replacing any job of that path still
    // waiting in the queue. Kind 5 against a pending kind 5 job of the path keeps the better of
    // the two records (the pending one on equal rounded milliseconds) and refuses a record of
    // another compatibility with UnsupportedEnhancedRecords "Pending Enhanced PB compatibility
    // differs", queuing nothing.
    void enqueueSave(std::filesystem::path path, SaveJobKind kind,
                     std::vector<std::uint8_t> payload, SavedPayloadValidator validator = {});
    // Queues a kind 7 job that runs `writer` on the writer thread; the path is only its key.
    void enqueueCustomSave(std::filesystem::path path, std::vector<std::uint8_t> payload,
                           CustomSaveWriter writer);

    bool isBusy() const;
    // Blocks until the writer is not busy and the queue is empty; true when no failure is
    // recorded.
    bool waitUntilIdle();
    bool hasFailures() const;
    // Forgets the recorded failures; the files and the pending jobs stay as they are.
    void clearFailures();
    std::string failureSummary() const;
    bool hasFailedGhostWrite() const;
    bool hasFailedEnhancedBestWrite() const;
    // The recorded failure texts by path.
    std::map<std::filesystem::path, std::string> failureTexts() const;
    // Queues again, in path order, the pending job of every path with a recorded failure (with
    // its sequence number, as a SaveAttempt::Retry), and wakes the writer. The failures stay
    // until a later success.
    void retryFailed();
    // Forgets the pending jobs and failures of every path inside `folder`; jobs already queued
    // stay (callers wait until idle first).
    void dropPendingUnder(const std::filesystem::path& folder);
    // Takes the job of `path` out of the queue, so that it is never written, and forgets its
    // pending job and failure. A job of the path that the writer runs already goes on; callers
    // that must see it finish wait until idle afterwards.
    void cancelJobsOf(const std::filesystem::path& path);
    // A job of `path` waits in the queue (not counting one being written).
    bool isQueued(const std::filesystem::path& path) const;
    // Records `text` as the failure of `path`, newer than every job queued so far: a later
    // successful write of the path clears it, retryFailed has no job to retry for it.
    void recordFailure(const std::filesystem::path& path, std::string text);

    // Careers.
    std::vector<SavedGameEntry> careerEntries() const;
    // Builds the career record (std::invalid_argument "Invalid career metadata" for an entry that
    // cannot be stored, before anything changes), lets the careers library choose the folder,
    // makes the entry with that folder the current career and queues the record at
    // folder / "career.tvn-career". A checkpoint larger than a record holds is not queued: it
    // is recorded as that file's failure, kCareerTooLargeText, so the player learns that the
    // progress was not saved. Returns the folder.
    std::filesystem::path saveCareer(const SavedGameEntry& entry,
                                     std::span<const std::uint8_t> checkpoint);
    // The career file of a remembered folder name, read with recovery; Missing for a name the
    // library does not know. An invalid name is the library's std::invalid_argument.
    SavedGameRead loadCareer(std::string_view folderName) const;
    void setCurrentCareer(SavedGameEntry entry);
    // The current career's folder after the library's checkFolder; std::out_of_range "No
    // selected career folder" when `owner` is not the current career or it has no folder yet.
    std::filesystem::path currentCareerFolder(std::string_view owner) const;
    // The career line of the settings file.
    std::string lastCareerSelection() const;
    // Queues the career line (kind 6); an empty name clears it. std::invalid_argument "Invalid
    // last career" for a name that is neither empty nor a valid folder name.
    void saveLastCareer(std::string_view folderName);
    // Waits until idle, forgets the pending jobs and failures under the entry's folder and lets
    // the library remove the never-saved career's files. False when any standard exception
    // occurred (the library's refusals among them).
    bool cancelNewCareer(const SavedGameEntry& entry);

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& settingsPath() const { return settingsPath_; }
    const SaveFileServices& services() const { return services_; }
    SavedGameLibrary& careersLibrary() { return careers_; }

private:
    struct FailureRecord {
        std::string text;
        std::uint64_t sequence = 0;  // of the job (or refusal) that failed
    };

    void enqueueLocked(SaveJob job);
    void recordFailureLocked(const std::filesystem::path& path, std::string text,
                             std::uint64_t sequence);
    void runSaveWriter();
    // Runs one job and never throws: an exception's message is the failure text.
    bool runJob(const SaveJob& job, std::string& failureText) noexcept;

    SaveFileServices services_;
    std::filesystem::path root_;
    SavedPayloadValidator careerValidator_;
    std::filesystem::path settingsPath_;
    SavedGameLibrary careers_;
    SavedGameEntry currentCareer_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<SaveJob> queue_;
    std::map<std::filesystem::path, SaveJob> pending_;
    std::map<std::filesystem::path, FailureRecord> failures_;
    bool stop_ = false;
    bool busy_ = false;
    std::uint64_t sequence_ = 0;
    std::thread writer_;  // last: started when everything above exists
};

}  // namespace tvn::runtime

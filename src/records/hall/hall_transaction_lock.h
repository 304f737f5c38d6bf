#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/lock_file.h"

namespace tvn::runtime {

// What every caller waits for the lock: long enough for another process's whole commit.
constexpr std::int64_t kHallLockTimeoutMilliseconds = 5'000;

// The right to read or change one Hall category: an exclusive lock on the first byte of
// "hall.lock" in the category folder, shared by every thread and process that uses the folder.
// The file is created on first use and never deleted. Held for one whole read or commit, also
// when it fails; released (unlocked, then closed) by the destructor. A crashed holder's lock goes
// with its handles.
class HallTransactionLock {
public:
    // Opens or creates folder / "hall.lock" (read and write, sharing both) and tries the lock
    // every 5 ms until it is taken or `timeoutMilliseconds` have passed on the steady clock; a
    // time-out of 0 tries once. Failures: a negative time-out is std::invalid_argument
    // "Negative Hall lock timeout"; the others are throwWindowsError with "Open shared Hall
    // transaction lock", "Lock shared Hall transaction" (a refusal other than the lock being held)
    // or "Shared Hall transaction lock timed out" (platform::timedOutError), and leave nothing
    // locked.
    HallTransactionLock(const std::filesystem::path& folder, std::int64_t timeoutMilliseconds);

    HallTransactionLock(const HallTransactionLock&) = delete;
    HallTransactionLock& operator=(const HallTransactionLock&) = delete;
    ~HallTransactionLock() = default;

    bool locked() const { return file_ && file_->holdsLock(); }

private:
    std::optional<platform::LockFile> file_;
};

}  // namespace tvn::runtime

#include "records/hall/hall_transaction_lock.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/file_system.h"
#include "platform/path_forms.h"
#include "records/hall/hall_errors.h"

namespace tvn::runtime {

namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(5);

}  // namespace

HallTransactionLock::HallTransactionLock(const std::filesystem::path& folder,
                                         std::int64_t timeoutMilliseconds) {
    if (timeoutMilliseconds < 0) {
        throw std::invalid_argument("Negative Hall lock timeout");
    }
    platform::SystemError error = 0;
    std::optional<platform::LockFile> file =
        platform::LockFile::open(platform::childPath(folder, "hall.lock"), error);
    if (!file) {
        throwWindowsError("Open shared Hall transaction lock", error);
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        switch (file->tryLockFirstByte(error)) {
            case platform::LockAttempt::Locked:
                file_ = std::move(file);
                return;
            case platform::LockAttempt::Failed:
                throwWindowsError("Lock shared Hall transaction", error);
            case platform::LockAttempt::HeldElsewhere:
                break;
        }
        // Polling rather than a blocking wait keeps the time-out exact and lets a thread that
        // waits for one category leave the other category's lock alone.
        // Compared in whole milliseconds, so that no time-out, however large, overflows.
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        if (waited.count() >= timeoutMilliseconds) {
            throwWindowsError("Shared Hall transaction lock timed out", platform::timedOutError());
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

}  // namespace tvn::runtime

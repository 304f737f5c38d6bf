// The program the Hall lock test starts: it takes the transaction lock of the category folder
// given as its first argument, creates the file named by its second argument to say so, and
// holds the lock until it is killed (or, bounded, a minute has passed).
#include <chrono>
#include <filesystem>
#include <thread>

#include "fixtures/file_bytes.h"
#include "platform/process_info.h"
#include "records/hall/hall_transaction_lock.h"

int main() {
    using namespace tvn;
    const auto arguments = platform::processArguments();
    if (!arguments || arguments->size() != 3) {
        return 2;
    }
    try {
        const runtime::HallTransactionLock lock(std::filesystem::path((*arguments)[1]),
                                                runtime::kHallLockTimeoutMilliseconds);
        fixtures::writeFileBytes(std::filesystem::path((*arguments)[2]),
                                 std::vector<std::uint8_t>{1});
        std::this_thread::sleep_for(std::chrono::seconds(60));
    } catch (const std::exception&) {
        return 3;
    }
    return 0;
}

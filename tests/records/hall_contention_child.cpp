// The writer program of the Hall contention test: it commits the 200 contention submissions of
// its writer number into the Original category folder given, one commit pass each, through a
// HallStore of its own. Arguments: the category folder, the writer number and a go file; it
// starts once the go file exists, so that both writers run at the same time. Exit codes: 0 all
// committed, 2 bad arguments, 3 a pass failed (its message on the error output), 4 no go file
// within a minute.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "hall_contention_batch.h"
#include "hall_submission_fixtures.h"
#include "platform/process_info.h"
#include "records/hall_store.h"

int main() {
    using namespace tvn;
    using namespace tvn::runtime::testing_support;
    const auto arguments = platform::processArguments();
    if (!arguments || arguments->size() != 4) {
        return 2;
    }
    const std::filesystem::path root((*arguments)[1]);
    const std::uint32_t writer = static_cast<std::uint32_t>(std::stoul((*arguments)[2]));
    const std::filesystem::path go((*arguments)[3]);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(go)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return 4;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    try {
        runtime::HallStore store(root, kTestCompatibility, runtime::kMaxHallPendingBytes);
        for (std::uint32_t k = 0; k < kContentionSubmissions; ++k) {
            store.submit(contentionSubmission(writer, k));
            if (!store.waitUntilIdle()) {
                std::fprintf(stderr, "writer %u, submission %u: %s\n", writer, k,
                             store.failureText().c_str());
                return 3;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "writer %u: %s\n", writer, error.what());
        return 3;
    }
    return 0;
}

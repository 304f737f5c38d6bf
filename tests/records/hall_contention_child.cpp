// The writer program of the Hall contention test: it commits the first N contention
// submissions of its writer number into the category folder given, one commit pass each,
// through a store of its own. Arguments: the category ("original" or "enhanced"), the category
// folder, the writer number, N and a go file; it starts once the go file exists, so that all
// writers run at the same time. Exit codes: 0 all committed, 2 bad arguments, 3 a submission
// not queued or a pass failed (its message on the error output), 4 no go file within a minute.
//
// A pass that waited for the lock longer than the lock allows is retried, as a player would, up
// to kLockRetries times: the other writers commit back to back and may win the lock again and
// again on a loaded machine, and a refused pass keeps its submissions, so the category must end
// the same. Any other failure ends the writer.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "hall_contention_batch.h"
#include "hall_submission_fixtures.h"
#include "platform/process_info.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_store.h"

namespace {

using namespace tvn;
using namespace tvn::runtime::testing_support;

constexpr int kLockRetries = 50;

bool lockTimedOut(const std::string& failure) {
    return failure.find("lock timed out") != std::string::npos;
}

template <class Store, class Submit>
int commitAll(const std::filesystem::path& root, typename Store::Compatibility compatibility,
              std::uint64_t limit, std::uint32_t writer, std::uint32_t count, Submit submission) {
    try {
        Store store(root, compatibility, limit);
        for (std::uint32_t k = 0; k < count; ++k) {
            // Each submission goes to an empty queue, so it is always queued; any other answer
            // would drop it without a failed pass, and the category would end short of it.
            const runtime::HallSubmitResult result = store.submit(submission(writer, k));
            if (result != runtime::HallSubmitResult::Queued) {
                std::fprintf(stderr, "writer %u, submission %u: not queued (result %u)\n", writer,
                             k, static_cast<unsigned>(result));
                return 3;
            }
            bool committed = store.waitUntilIdle();
            for (int retry = 0;
                 !committed && retry < kLockRetries && lockTimedOut(store.failureText()); ++retry) {
                store.retry();
                committed = store.waitUntilIdle();
            }
            if (!committed) {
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

}  // namespace

int main() {
    const auto arguments = platform::processArguments();
    if (!arguments || arguments->size() != 6) {
        return 2;
    }
    const std::string category = std::filesystem::path((*arguments)[1]).string();
    const std::filesystem::path root((*arguments)[2]);
    const auto writer =
        static_cast<std::uint32_t>(std::stoul(std::filesystem::path((*arguments)[3]).string()));
    const auto count =
        static_cast<std::uint32_t>(std::stoul(std::filesystem::path((*arguments)[4]).string()));
    const std::filesystem::path go((*arguments)[5]);
    if ((category != "original" && category != "enhanced") || writer < 1 ||
        writer > kMaxContentionWriters || count > kMaxContentionSubmissions) {
        return 2;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(go)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return 4;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (category == "original") {
        return commitAll<runtime::HallStore>(root, kTestCompatibility,
                                             runtime::kMaxHallPendingBytes, writer, count,
                                             contentionSubmission);
    }
    return commitAll<runtime::EnhancedHallStore>(root, kEnhancedTestCompatibility,
                                                 runtime::kMaxEnhancedHallPendingBytes, writer,
                                                 count, enhancedContentionSubmission);
}

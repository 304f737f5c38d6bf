// The program the kill test starts: it commits generations of one ghost file in a loop until it
// is killed. Arguments: the file's path and the run number N. It starts committing once the
// file's name followed by ".go-N" exists (the test starts the next children while one runs, so
// that their start-up time overlaps), and after its first commit it creates ".ready-N", so that
// the test kills it only once it is under way.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fixtures/file_bytes.h"
#include "platform/process_info.h"
#include "saved_file_test_support.h"
#include "storage/save_commit.h"

int main() {
    using namespace tvn;
    const auto arguments = platform::processArguments();
    if (!arguments || arguments->size() != 3) {
        return 2;
    }
    const std::filesystem::path path((*arguments)[1]);
    const std::string run = std::filesystem::path((*arguments)[2]).string();
    const std::filesystem::path go = std::filesystem::path(path) += ".go-" + run;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(go)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return 4;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const runtime::SaveFileServices services =
        runtime::testing_support::testServices(platform::systemFileSystem());
    // Bounded, so that a child whose test has gone away does not run for ever.
    for (std::uint64_t commit = 1; commit <= 200'000; ++commit) {
        runtime::SaveJob job;
        job.path = path;
        job.kind = runtime::SaveJobKind::Ghost;
        job.payload = runtime::testing_support::testPayload("run " + run + " commit " +
                                                            std::to_string(commit));
        job.sequence = commit;
        std::string failure;
        if (!runtime::commitSaveJob(services, job, failure, {})) {
            return 3;
        }
        if (commit == 1) {
            fixtures::writeFileBytes(std::filesystem::path(path) += ".ready-" + run,
                                     std::vector<std::uint8_t>{1});
        }
    }
    return 0;
}

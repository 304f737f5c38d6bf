// The program the store kill tests start: it commits into one store in a loop until it is
// killed. Arguments: the store's name (kill_store.h), the folder it is kept in and the run
// number R. It starts committing once the file "go-R" exists in the folder (the test starts the
// next children while one runs, so that their start-up time overlaps), and after each commit C
// it creates "progress/R-C", so that the test knows which commits were complete before the
// kill. Exit codes: 2 bad arguments, 3 a commit failed (its text on the error output), 4 no go
// file within a minute, 0 the run's commits all done or its time up.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "fixtures/file_bytes.h"
#include "kill_store.h"
#include "platform/process_info.h"

int main() {
    using namespace tvn;
    using namespace tvn::runtime::testing_support;
    namespace fs = std::filesystem;
    const auto arguments = platform::processArguments();
    if (!arguments || arguments->size() != 4) {
        return 2;
    }
    const std::string name = fs::path((*arguments)[1]).string();
    const std::unique_ptr<KillStore> store = makeKillStore(name);
    const fs::path root((*arguments)[2]);
    const std::string run = fs::path((*arguments)[3]).string();
    if (!store) {
        return 2;
    }
    const fs::path go = root / ("go-" + run);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(go)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return 4;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Bounded in count and in time, so that a child whose test has gone away ends by itself.
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int commit = 1; commit <= kMaxCommitsPerRun; ++commit) {
        try {
            store->commit(root, KillCommit{std::stoi(run), commit});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s run %s commit %d: %s\n", name.c_str(), run.c_str(), commit,
                         error.what());
            return 3;
        }
        fixtures::writeFileBytes(root / "progress" / (run + "-" + std::to_string(commit)),
                                 std::vector<std::uint8_t>{});
        if (std::chrono::steady_clock::now() > stop) {
            break;
        }
    }
    return 0;
}

// The program the multiplayer kill test starts: it commits generations of one multiplayer game
// file in a loop until it is killed. Arguments: the file's path and the run number N. It starts
// committing once the file's name followed by ".go-N" exists, and after its first commit it
// creates ".ready-N", so that the test kills it only once it is under way. Each generation is
// named "run N commit C".
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fixtures/file_bytes.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_game_files.h"
#include "native_states.h"
#include "platform/file_system.h"
#include "platform/process_info.h"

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
    const ChipRamImage base = test_states::championshipBase();
    runtime::MultiplayerSavedGameMetadata metadata;
    metadata.identity = "00112233445566778899aabbccddeeff";
    metadata.generationNumber = 1;
    metadata.checkpoint =
        runtime::encodeMultiplayerCheckpoint(base, test_states::championshipAtRoundPage(base));
    // Bounded, so that a child whose test has gone away does not run for ever.
    for (std::uint64_t commit = 1; commit <= 100'000; ++commit) {
        metadata.name = "run " + run + " commit " + std::to_string(commit);
        metadata.savedTime = commit;
        std::string failure;
        if (!runtime::commitMultiplayerSave(platform::systemFileSystem(), base, path, metadata,
                                            failure)) {
            return 3;
        }
        if (commit == 1) {
            fixtures::writeFileBytes(std::filesystem::path(path) += ".ready-" + run,
                                     std::vector<std::uint8_t>{1});
        }
    }
    return 0;
}

// A process that dies at a random moment while saving a multiplayer game: a child commits
// generations of one game file in a loop and is killed outright (SIGKILL; TerminateProcess on
// Windows) 50 times. After every kill each generation reads Valid or is missing, and the game
// read with recovery is one the child wrote in that run, with a generation number that never
// goes down.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "child_launcher.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "game_files/multiplayer_game_files.h"
#include "native_states.h"
#include "storage/generation_files.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using State = SavedGameFileState;

TEST(MultiplayerSaveKill, AKilledSaveLeavesAWrittenGeneration) {
    const fs::path program = testing_support::siblingProgram("tvn_multiplayer_commit_child");
    ASSERT_TRUE(fs::exists(program)) << program;
    fixtures::TemporaryFolder root;
    const fs::path path = root / "multiplayer" / "Cup-00112233" / kMultiplayerGameFileName;
    fs::create_directories(path.parent_path());
    const ChipRamImage base = test_states::championshipBase();
    std::mt19937 random(20240611);
    std::uint64_t lastGeneration = 0;
    constexpr int kRuns = 50;
    testing_support::ChildLauncher launcher(program, {utf8FromPath(path)}, kRuns, 4);

    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::optional<platform::ChildProcess> child = launcher.take(run);
        ASSERT_TRUE(child.has_value()) << "cannot start " << program;
        ASSERT_TRUE(testing_support::waitIntoLaterCommits(
            fs::path(path) += ".go-" + std::to_string(run),
            fs::path(path) += ".ready-" + std::to_string(run), random))
            << "the child never committed";
        ASSERT_TRUE(child->kill());
        EXPECT_EQ(child->wait(), std::nullopt) << "the child ended by itself";

        // The envelope's hash covers the whole file, so the metadata read finds any torn file.
        for (std::uint32_t index = 0; index < 3; ++index) {
            const State state = readMultiplayerGenerationFile(platform::systemFileSystem(), base,
                                                              generationPath(path, index), false)
                                    .state;
            EXPECT_TRUE(state == State::Valid || state == State::Missing)
                << "generation " << index << " reads " << static_cast<int>(state);
        }
        const SavedGameRead read =
            readMultiplayerFileWithRecovery(platform::systemFileSystem(), base, path);
        ASSERT_TRUE(read.state == State::Valid || read.state == State::Recovered)
            << static_cast<int>(read.state);
        const std::string name = decodeMultiplayerMetadata(read.payload).name;
        EXPECT_TRUE(name.starts_with("run " + std::to_string(run) + " commit ")) << name;
        EXPECT_GE(read.generationNumber, lastGeneration) << "an older generation came back";
        EXPECT_GE(read.generationNumber, static_cast<std::uint64_t>(run))
            << "every run commits at least once";
        lastGeneration = read.generationNumber;
    }
}

}  // namespace
}  // namespace tvn::runtime

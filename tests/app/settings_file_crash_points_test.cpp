// "settings.ini" rewritten and interrupted at every mutating call: for every starting file
// (none, display lines only, selections only, both, with a stale ".tmp" beside it) and every
// writer (the display lines, the career line, the multiplayer line) the process "dies" at each
// call in turn. The file afterwards holds its old bytes or the new ones, never anything else,
// and the write done again gives the new bytes. Each enumeration prints the calls it
// interrupted.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/display_settings_file.h"
#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "storage/saved_game_selections.h"

namespace tvn::app {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;

// The display writer below sets the integer scale to 3 and the aspect to widescreen. This text has
// 0 and original, so rewriting it must change the bytes.
constexpr const char* kDisplayLines =
    "TVN display 11\nfullscreen=1\nscaling=fit\ninterpolate=0\ncontrols=original\n"
    "navigation=responsive\nfiltering=nearest\ninteger-scale=0\naspect=original\n"
    "practice-ghost=1\ntiming=enhanced\n";

struct Start {
    const char* name;
    std::optional<std::string> text;  // none: no file
    // Puts a "settings.ini.tmp" holding "torn" beside the file, as an earlier interrupted write
    // might, so that each writer also has to cope with a temporary file that is already there.
    bool staleTemporary = false;
};

struct Writer {
    const char* name;
    // The file system is a parameter so that one writer can run on the counting, the crashing and
    // the plain system one in turn; true means the write succeeded.
    std::function<bool(platform::FileSystem&, const fs::path&)> write;
};

// The file's bytes, or "(no file)".
std::string fileText(const fs::path& path) {
    // The marker keeps a missing file apart from an empty one, so a crash that leaves an empty
    // file cannot pass as the old state when there was no file.
    return fs::exists(path) ? fixtures::readFileText(path) : "(no file)";
}

// Works on the disk directly, not through the fault-injecting file system, so these steps neither
// count as mutating calls nor shift the call numbers.
void setUp(const fs::path& folder, const Start& start) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (start.text) {
        fixtures::writeFileText(folder / "settings.ini", *start.text);
    }
    if (start.staleTemporary) {
        fixtures::writeFileText(folder / "settings.ini.tmp", "torn");
    }
}

TEST(SettingsFileCrashPoints, EveryInterruptedRewriteLeavesTheOldOrTheNewFile) {
    const Start starts[] = {
        {"no file", std::nullopt},
        {"display lines", std::string(kDisplayLines)},
        {"selections only", "TVN selections 1\nlast-career-folder=Ann-01234567\n"},
        {"display and selections",
         std::string(kDisplayLines) +
             "last-career-folder=Ann-01234567\nlast-multiplayer-folder=Cup\n"},
        {"display lines and a stale .tmp", std::string(kDisplayLines), true},
    };
    const Writer writers[] = {
        {"display lines",
         [](platform::FileSystem& files, const fs::path& path) {
             DisplaySettings settings;
             settings.integerScale = 3;
             settings.aspect = AspectMode::Widescreen;
             return writeDisplaySettings(files, path, settings);
         }},
        {"career line",
         [](platform::FileSystem& files, const fs::path& path) {
             return runtime::updateSavedGameSelection(files, path, "Bob-89abcdef",
                                                      runtime::SelectionSlot::Career);
         }},
        {"multiplayer line",
         [](platform::FileSystem& files, const fs::path& path) {
             return runtime::updateSavedGameSelection(files, path, "League",
                                                      runtime::SelectionSlot::Multiplayer);
         }},
    };
    fixtures::TemporaryFolder root;
    const fs::path folder = root / "data";
    const fs::path path = folder / "settings.ini";
    std::uint32_t crashes = 0;

    for (const Start& start : starts) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + " over " + start.name);
            setUp(folder, start);
            const std::string before = fileText(path);
            FaultInjectingFileSystem counting(platform::systemFileSystem());
            ASSERT_TRUE(writer.write(counting, path));
            const std::string after = fileText(path);
            // With equal texts the old-or-new check below would no longer tell a finished write
            // from one that did nothing.
            ASSERT_NE(before, after);
            const std::uint32_t calls = counting.mutatingCalls();
            ASSERT_GE(calls, 3u) << "the folder, the .tmp file and the move at least";
            std::printf("%s over %s: interrupted at each of %u calls:\n", writer.name, start.name,
                        calls);
            for (const std::string& call : counting.mutatingCallTexts(root.path())) {
                std::printf("  %s\n", call.c_str());
            }

            // Calls are numbered from 1, so a writer with 3 calls gets 3 runs, the last one dying
            // at its final call.
            for (std::uint32_t k = 1; k <= calls; ++k) {
                SCOPED_TRACE("interrupted at mutating call " + std::to_string(k));
                // The counting run, or the repeat at the end of the previous round, has left the
                // new bytes behind; without a fresh start `before` would not describe the file.
                setUp(folder, start);
                FaultInjectingFileSystem crashing(platform::systemFileSystem());
                crashing.crashAtMutatingCall(k);
                EXPECT_FALSE(writer.write(crashing, path));
                // Shows that call k was reached; a write that failed for another reason is no
                // interruption.
                ASSERT_TRUE(crashing.crashed());
                ++crashes;
                const std::string found = fileText(path);
                EXPECT_TRUE(found == before || found == after) << "neither old nor new:\n" << found;
                // There is no setUp in between: the repeat has to succeed on whatever the crash
                // left in the folder.
                EXPECT_TRUE(writer.write(platform::systemFileSystem(), path)) << "done again";
                EXPECT_EQ(fileText(path), after) << "the write done again";
            }
        }
    }
    // 5 starting files x 3 writers are 15 pairs, each with at least 3 calls, so 45 crashes or
    // more.
    EXPECT_GE(crashes, 15u * 3u);
}

}  // namespace
}  // namespace tvn::app

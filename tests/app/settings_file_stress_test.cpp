#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "app/display_settings_file.h"
#include "fixtures/temporary_folder.h"
#include "storage/saved_game_selections.h"

namespace tvn::app {
namespace {

// The UI thread rewrites the display lines while the save writer thread changes the career
// selection: every rewrite must carry the other side's latest lines along.
TEST(SettingsFileWriters, ADisplayRewriterAndASelectionUpdaterNeverLoseEachOthersLines) {
    constexpr int kRounds = 60;
    fixtures::TemporaryFolder folder;
    const std::filesystem::path path = folder / "settings.ini";

    std::atomic<int> displayFailures = 0;
    std::atomic<int> selectionFailures = 0;
    std::atomic<int> lastCareerWritten = -1;

    std::thread displayWriter([&] {
        for (int round = 1; round <= kRounds; ++round) {
            DisplaySettings settings;
            settings.integerScale = static_cast<std::uint32_t>(round % 33);
            settings.fullscreen = static_cast<std::uint8_t>(round % 2);
            if (!writeDisplaySettings(path, settings)) {
                ++displayFailures;
                continue;
            }
            // The selection that was complete before this check began is still there, and
            // no selection update has touched the display lines.
            const int careerBefore = lastCareerWritten.load();
            const std::string career = runtime::readSavedGameSelections(path).careerFolder;
            if ((careerBefore >= 0 && career.empty()) || readDisplaySettings(path) != settings) {
                ++displayFailures;
            }
        }
    });
    std::thread selectionWriter([&] {
        for (int round = 0; round < kRounds; ++round) {
            const std::string name = "Career-" + std::to_string(round);
            if (!runtime::updateSavedGameSelection(path, name, runtime::SelectionSlot::Career) ||
                runtime::readSavedGameSelections(path).careerFolder != name) {
                ++selectionFailures;
            }
            lastCareerWritten = round;
        }
    });
    displayWriter.join();
    selectionWriter.join();

    EXPECT_EQ(displayFailures.load(), 0);
    EXPECT_EQ(selectionFailures.load(), 0);
    // Both last values survive, whichever writer finished first.
    const std::optional<DisplaySettings> settings = readDisplaySettings(path);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->integerScale, static_cast<std::uint32_t>(kRounds % 33));
    EXPECT_EQ(settings->fullscreen, kRounds % 2);
    EXPECT_EQ(runtime::readSavedGameSelections(path).careerFolder,
              "Career-" + std::to_string(kRounds - 1));
}

}  // namespace
}  // namespace tvn::app

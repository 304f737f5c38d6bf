#include "app/game_menu_settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/display_settings_file.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"

namespace tvn::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFitWindowed =
    "TVN display 11\nfullscreen=0\nscaling=fit\ninterpolate=0\ncontrols=original\n"
    "navigation=responsive\nfiltering=nearest\ninteger-scale=0\naspect=original\n"
    "practice-ghost=1\ntiming=enhanced\n";

class InGameSave : public ::testing::Test {
protected:
    fixtures::TemporaryFolder folder_;
    fs::path settings_ = folder_.path() / "settings.ini";
};

TEST_F(InGameSave, AnUnwritableFolderIsAFailureAndTheNextSaveRetries) {
    fixtures::writeFileText(folder_.path() / "blocker", "a file");
    const fs::path blocked = folder_.path() / "blocker" / "settings.ini";
    GameMenuSettingsFile file(blocked, {}, DisplaySettings{}, DisplaySettings{});
    DisplaySettings live;
    live.scaling = ScalingMode::Fit;
    EXPECT_FALSE(file.save(live));
    EXPECT_EQ(file.stored(), DisplaySettings{});

    fs::remove(folder_.path() / "blocker");
    EXPECT_TRUE(file.save(live));
    EXPECT_EQ(readDisplaySettings(blocked), live);
    EXPECT_EQ(file.stored(), live);
}

TEST_F(InGameSave, AFileWhoseSelectionLinesCannotBeKeptIsAFailureNotAnException) {
    // Display lines, then a saved-game line naming a folder no save could have made: the rewrite
    // that keeps the selection lines refuses it.
    const std::string before = std::string(kFitWindowed) + "last-career-folder=../elsewhere\n";
    fixtures::writeFileText(settings_, before);
    GameMenuSettingsFile file(settings_, {}, DisplaySettings{}, DisplaySettings{});
    DisplaySettings live;
    live.aspect = AspectMode::Widescreen;
    bool saved = true;
    EXPECT_NO_THROW(saved = file.save(live));
    EXPECT_FALSE(saved);
    EXPECT_EQ(fixtures::readFileText(settings_), before) << "the file is left as it was";
}

TEST_F(InGameSave, AnOverrideIsSavedAsStoredUntilThePlayerMovesItInTheGame) {
    DisplaySettings stored;  // windowed, no smoothing
    const SettingsOverrides overrides(true, true);
    const DisplaySettings run = overrides.applied(stored);
    GameMenuSettingsFile file(settings_, overrides, run, stored);

    DisplaySettings live = run;
    live.scaling = ScalingMode::Fit;
    ASSERT_TRUE(file.save(live));
    EXPECT_EQ(readDisplaySettings(settings_)->fullscreen, 0);
    EXPECT_EQ(readDisplaySettings(settings_)->interpolate, 0);
    EXPECT_EQ(readDisplaySettings(settings_)->scaling, ScalingMode::Fit);

    // Fullscreen turned off and on again (F11 twice): the player's choice from then on.
    live.fullscreen = 0;
    ASSERT_TRUE(file.save(live));
    live.fullscreen = 1;
    ASSERT_TRUE(file.save(live));
    EXPECT_EQ(readDisplaySettings(settings_)->fullscreen, 1);
    EXPECT_EQ(readDisplaySettings(settings_)->interpolate, 0) << "smoothing was never moved";
}

TEST_F(InGameSave, AnOptionChangedInTheLauncherIsSavedAsItIs) {
    DisplaySettings stored;
    SettingsOverrides overrides(true, std::nullopt);
    overrides.markChanged(static_cast<std::uint32_t>(DisplayOption::Fullscreen));
    DisplaySettings run = overrides.applied(stored);
    GameMenuSettingsFile file(settings_, overrides, run, stored);
    ASSERT_TRUE(file.save(run));
    EXPECT_EQ(readDisplaySettings(settings_)->fullscreen, 1);
}

}  // namespace
}  // namespace tvn::app

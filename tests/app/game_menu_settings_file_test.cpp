#include "app/game_menu_settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/display_settings_file.h"
#include "app/settings_overrides.h"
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
    GameMenuSettingsFile file(blocked);
    DisplaySettings live;
    live.scaling = ScalingMode::Fit;
    EXPECT_FALSE(file.save(live));

    fs::remove(folder_.path() / "blocker");
    EXPECT_TRUE(file.save(live));
    EXPECT_EQ(readDisplaySettings(blocked), live);
}

TEST_F(InGameSave, AFileWhoseSelectionLinesCannotBeKeptIsAFailureNotAnException) {
    // Display lines, then a saved-game line naming a folder no save could have made: the rewrite
    // that keeps the selection lines refuses it.
    const std::string before = std::string(kFitWindowed) + "last-career-folder=../elsewhere\n";
    fixtures::writeFileText(settings_, before);
    GameMenuSettingsFile file(settings_);
    DisplaySettings live;
    live.aspect = AspectMode::Widescreen;
    bool saved = true;
    EXPECT_NO_THROW(saved = file.save(live));
    EXPECT_FALSE(saved);
    EXPECT_EQ(fixtures::readFileText(settings_), before) << "the file is left as it was";
}

// The command line's overrides are this run's settings, and a save in the game writes the
// settings in force: fullscreen and smoothing as the run has them.
TEST_F(InGameSave, WritesTheLiveSettingsOverridesIncluded) {
    fixtures::writeFileText(settings_, kFitWindowed);
    const SettingsOverrides overrides(true, true);
    DisplaySettings live = overrides.applied(*readDisplaySettings(settings_));
    GameMenuSettingsFile file(settings_);
    ASSERT_TRUE(file.save(live));
    EXPECT_EQ(readDisplaySettings(settings_), live);
    EXPECT_EQ(readDisplaySettings(settings_)->fullscreen, 1);
    EXPECT_EQ(readDisplaySettings(settings_)->interpolate, 1);

    // F11 in the game: windowed is saved as well.
    live.fullscreen = 0;
    ASSERT_TRUE(file.save(live));
    EXPECT_EQ(readDisplaySettings(settings_), live);
}

}  // namespace
}  // namespace tvn::app

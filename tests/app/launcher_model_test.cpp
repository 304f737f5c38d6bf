/*
 * Drives the launcher's model through real files in a temporary folder: importing a disk image,
 * changing options, and the save at Play, which answers Saved, NotSaved or Refused. A test first
 * prepares files and start options, then builds a model from them, acts on it, and compares its
 * state and texts with what is left on disk. A second model built on the same folder stands for
 * the next start of the program. The last test takes the override rules alone, without model or
 * files.
 */
#include "app/launcher_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data_paths.h"
#include "app/display_settings_file.h"
#include "app/game_menu_settings_file.h"
#include "fixtures/file_bytes.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"

namespace tvn::app {
namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kDamagedSettings =
    L"Settings are damaged or unsupported. Choose Restore original defaults to retain that file "
    L"and save new settings.";
// Fixed clock reading in nanoseconds. It ends up in the name of a settings file that is set aside,
// so the tests can name that file beforehand, with the suffix ".unsupported-1234567".
constexpr std::int64_t kClock = 1234567;

// A player-data folder with the synthetic disk beside it and the overrides of a command line.
class Launcher : public ::testing::Test {
protected:
    // Creates the data folder but writes neither a settings file nor an asset pack, so a test
    // starts as on a first run unless it adds them.
    Launcher() : variants_(fixtures::syntheticDiskVariants()) {
        options_.dataPaths = resolveDataPaths(folder_ / "data");
        options_.dataRoot = options_.dataPaths.root;
        options_.settingsPath = options_.dataPaths.settingsPath;
        options_.assetPackPath = options_.dataPaths.assetPackPath;
        fs::create_directories(options_.dataRoot);
        disk_ = folder_ / "my disk.adf";
        static const std::vector<std::uint8_t> adf = fixtures::buildSyntheticAdf();
        fixtures::writeFileBytes(disk_, adf);
    }

    // Uses options_ as they stand at the call, so overrides, paths and files have to be in place
    // before it. The disk variants are those of the synthetic disk, which lets importDiskImage
    // accept the image the constructor wrote.
    LauncherModel model() {
        LauncherServices services;
        services.variants = variants_;
        services.steadyNanoseconds = [] { return kClock; };
        return LauncherModel(options_, services);
    }

    // Returns void because ASSERT_TRUE needs it. A failed write ends this helper alone: the
    // calling test is marked as failed but runs on.
    void writeSettings(const DisplaySettings& settings) {
        ASSERT_TRUE(writeDisplaySettings(options_.settingsPath, settings));
    }

    fixtures::TemporaryFolder folder_;
    std::vector<DiskVariant> variants_;
    GameOptions options_;
    fs::path disk_;
};

TEST_F(Launcher, WithoutAPackPlayDoesNothingAndSaysNothing) {
    LauncherModel launcher = model();
    EXPECT_FALSE(launcher.gameDataReady());
    EXPECT_TRUE(launcher.errorText().empty());
    EXPECT_EQ(launcher.saveForPlay(), PlaySave::Refused);
    EXPECT_TRUE(launcher.errorText().empty());
    EXPECT_FALSE(fs::exists(options_.settingsPath));
}

TEST_F(Launcher, AnImportedDiskMakesTheGameDataReadyNowAndAtTheNextStart) {
    LauncherModel launcher = model();
    EXPECT_TRUE(launcher.importDiskImage(disk_));
    EXPECT_TRUE(launcher.gameDataReady());
    EXPECT_EQ(launcher.gameDataText(), L"my disk.adf");
    EXPECT_TRUE(launcher.errorText().empty());

    const LauncherModel later = model();
    EXPECT_TRUE(later.gameDataReady());
    EXPECT_EQ(later.gameDataText(), L"my disk.adf");
}

TEST_F(Launcher, AFailedImportKeepsTheEarlierStateAndShowsOnlyItsOwnMessage) {
    LauncherModel launcher = model();
    ASSERT_TRUE(launcher.importDiskImage(disk_));
    // Ten bytes of text under the right extension. The content has to decide, and the state from
    // the first import must survive the refusal.
    const fs::path wrong = folder_ / "short.adf";
    fixtures::writeFileText(wrong, "not a disk");
    EXPECT_FALSE(launcher.importDiskImage(wrong));
    EXPECT_TRUE(launcher.gameDataReady());
    EXPECT_EQ(launcher.gameDataText(), L"my disk.adf");
    EXPECT_EQ(launcher.errorText(),
              L"This ADF is not yet supported. Choose a verified Torvane disk.");
}

TEST_F(Launcher, ADamagedPackAsksForTheDiskAgain) {
    {
        // The inner scope ends this model before its pack is overwritten, so the damage is met by
        // a fresh model as it starts.
        LauncherModel launcher = model();
        ASSERT_TRUE(launcher.importDiskImage(disk_));
    }
    fixtures::writeFileText(options_.assetPackPath, "damaged");
    LauncherModel launcher = model();
    EXPECT_FALSE(launcher.gameDataReady());
    // Only this first line is fixed. The size check demands some detail after the line break,
    // whose wording is left open.
    const std::wstring first =
        L"Imported game data is missing or damaged. Choose your supported ADF to repair it.\n";
    ASSERT_GT(launcher.errorText().size(), first.size());
    EXPECT_EQ(launcher.errorText().substr(0, first.size()), first);
    EXPECT_EQ(launcher.saveForPlay(), PlaySave::Refused);
}

// The file says fullscreen=1 and interpolate=0, and the overrides turn both round, so a value can
// be traced to its source: 0 and 1 are in effect, while 1 and 0 must still be on disk after a Play
// without changes.
TEST_F(Launcher, AnOverrideRunsButIsSavedOnlyOnceThePlayerChangesThatOption) {
    DisplaySettings file;
    file.fullscreen = 1;
    file.interpolate = 0;
    writeSettings(file);
    options_.fullscreenOverride = false;  // "--windowed"
    options_.interpolateOverride = true;  // "--interpolate"

    LauncherModel launcher = model();
    ASSERT_TRUE(launcher.importDiskImage(disk_));
    EXPECT_EQ(launcher.editedSettings().fullscreen, 0);
    EXPECT_EQ(launcher.editedSettings().interpolate, 1);
    EXPECT_EQ(launcher.storedSettings().fullscreen, 1);
    ASSERT_EQ(launcher.saveForPlay(), PlaySave::Saved);
    EXPECT_EQ(readDisplaySettings(options_.settingsPath)->fullscreen, 1);
    EXPECT_EQ(readDisplaySettings(options_.settingsPath)->interpolate, 0);

    // Display mode toggled there and back: the player's choice (windowed) is saved.
    launcher.changeSetting(static_cast<std::uint32_t>(DisplayOption::Fullscreen), 1);
    // The two steps go from 0 to 1 to 0, so the value ends where the override had put it. What
    // counts is that the option was touched: 0 now replaces the stored 1, while the untouched
    // interpolate keeps the file's 0.
    launcher.changeSetting(static_cast<std::uint32_t>(DisplayOption::Fullscreen), 1);
    ASSERT_EQ(launcher.saveForPlay(), PlaySave::Saved);
    EXPECT_EQ(readDisplaySettings(options_.settingsPath)->fullscreen, 0);
    EXPECT_EQ(readDisplaySettings(options_.settingsPath)->interpolate, 0);
    EXPECT_EQ(launcher.storedSettings().fullscreen, 0);
}

// Started with "--fullscreen" over a windowed file: Play keeps the file windowed, but a save in
// the game writes the live settings, fullscreen included.
TEST_F(Launcher, AnInGameSaveAfterFullscreenWritesTheLiveSettings) {
    writeSettings(DisplaySettings{});  // windowed
    options_.fullscreenOverride = true;
    LauncherModel launcher = model();
    ASSERT_TRUE(launcher.importDiskImage(disk_));
    ASSERT_EQ(launcher.saveForPlay(), PlaySave::Saved);
    EXPECT_EQ(readDisplaySettings(options_.settingsPath)->fullscreen, 0);

    // Play hands the edited settings to the game menu as its live copy; Apply of the aspect.
    DisplaySettings live = launcher.editedSettings();
    live.aspect = AspectMode::Widescreen;
    // Gets the path and no overrides, so it cannot tell that fullscreen=1 came from the command
    // line and writes it like the other values.
    GameMenuSettingsFile inGame(options_.settingsPath);
    ASSERT_TRUE(inGame.save(live));
    EXPECT_EQ(fixtures::readFileText(options_.settingsPath),
              "TVN display 11\nfullscreen=1\nscaling=integer\ninterpolate=0\n"
              "controls=original\nnavigation=responsive\nfiltering=nearest\ninteger-scale=0\n"
              "aspect=widescreen\npractice-ghost=1\ntiming=enhanced\nlast-career-folder=\n"
              "last-multiplayer-folder=\n");
}

TEST_F(Launcher, ADamagedSettingsFileIsSetAsideOnlyAfterRestoringDefaults) {
    fixtures::writeFileText(options_.settingsPath, "TVN display 99\nnonsense\n");
    LauncherModel launcher = model();
    ASSERT_TRUE(launcher.importDiskImage(disk_));
    EXPECT_EQ(launcher.editedSettings(), DisplaySettings{});

    EXPECT_EQ(launcher.saveForPlay(), PlaySave::Refused);
    EXPECT_EQ(launcher.errorText(), kDamagedSettings);
    EXPECT_EQ(fixtures::readFileText(options_.settingsPath), "TVN display 99\nnonsense\n");

    launcher.restoreDefaults();
    EXPECT_TRUE(launcher.defaultsRestored());
    EXPECT_EQ(launcher.editedSettings(), originalDefaultDisplaySettings());
    ASSERT_EQ(launcher.saveForPlay(), PlaySave::Saved);
    EXPECT_TRUE(launcher.errorText().empty());
    fs::path aside = options_.settingsPath;
    aside += ".unsupported-1234567";
    EXPECT_EQ(fixtures::readFileText(aside), "TVN display 99\nnonsense\n");
    EXPECT_EQ(readDisplaySettings(options_.settingsPath), originalDefaultDisplaySettings());
}

TEST_F(Launcher, ASetAsideThatWouldReplaceAFileIsRefused) {
    fixtures::writeFileText(options_.settingsPath, "damaged\n");
    fs::path aside = options_.settingsPath;
    aside += ".unsupported-1234567";
    // The fixed clock makes the model pick this very name, which is now taken.
    fixtures::writeFileText(aside, "older\n");
    LauncherModel launcher = model();
    ASSERT_TRUE(launcher.importDiskImage(disk_));
    launcher.restoreDefaults();
    // Without a place for the old file the defaults are not written either, so both files keep
    // their bytes.
    EXPECT_EQ(launcher.saveForPlay(), PlaySave::Refused);
    EXPECT_EQ(launcher.errorText(), L"Cannot preserve the previous settings file");
    EXPECT_EQ(fixtures::readFileText(aside), "older\n");
    EXPECT_EQ(fixtures::readFileText(options_.settingsPath), "damaged\n");
}

TEST_F(Launcher, ASettingsWriteFailureAtPlayLetsTheGameStartWithTheEditedSettings) {
    // The settings file's folder is a file: the write cannot create it.
    fixtures::writeFileText(folder_ / "blocker", "a file");
    options_.settingsPath = folder_ / "blocker" / "settings.ini";
    LauncherModel launcher = model();
    ASSERT_TRUE(launcher.importDiskImage(disk_));
    launcher.changeSetting(static_cast<std::uint32_t>(DisplayOption::Scaling), 1);
    // NotSaved, unlike Refused, lets the game start, so no error is shown. The edited value has
    // moved from Integer to Fit, while the stored one stays at Integer because nothing reached the
    // disk.
    EXPECT_EQ(launcher.saveForPlay(), PlaySave::NotSaved);
    EXPECT_TRUE(launcher.errorText().empty());
    EXPECT_EQ(launcher.editedSettings().scaling, ScalingMode::Fit);
    EXPECT_EQ(launcher.storedSettings().scaling, ScalingMode::Integer);
}

TEST_F(Launcher, OptionsOutsideTheListChangeNothing) {
    LauncherModel launcher = model();
    const DisplaySettings before = launcher.editedSettings();
    // Timing sets bit 8 below, so 9 is the first number past it. It must neither alter a setting
    // nor leave a changed bit.
    launcher.changeSetting(9, 1);
    EXPECT_EQ(launcher.editedSettings(), before);
    EXPECT_EQ(launcher.overrides().changedOptions(), 0u);
    launcher.changeSetting(static_cast<std::uint32_t>(DisplayOption::Timing), -1);
    EXPECT_EQ(launcher.overrides().changedOptions(), 1u << 8);
    EXPECT_NE(launcher.editedSettings(), before);
}

TEST_F(Launcher, AStartFailureKeepsItsMessageAfterTheFixedLine) {
    LauncherModel launcher = model();
    launcher.setStartFailure(std::runtime_error("Session refused"));
    EXPECT_EQ(launcher.errorText(),
              L"The game could not start. Your game data and selected settings are retained.\n"
              L"Session refused");
}

TEST(SettingsOverrides, ALaterSaveKeepsTheStoredValueOfAnUnchangedOverride) {
    DisplaySettings stored;
    stored.fullscreen = 0;
    stored.interpolate = 0;
    SettingsOverrides overrides(true, true);
    DisplaySettings live = overrides.applied(stored);
    EXPECT_EQ(live.fullscreen, 1);
    EXPECT_EQ(live.interpolate, 1);

    // The launcher's next Play after another option changed.
    live.aspect = AspectMode::Widescreen;
    // toSave works against applied: an override the player has not touched takes its value from
    // stored, here 0 for both, and the rest comes from live, here the new aspect.
    DisplaySettings saved = overrides.toSave(live, stored);
    EXPECT_EQ(saved.fullscreen, 0);
    EXPECT_EQ(saved.interpolate, 0);
    EXPECT_EQ(saved.aspect, AspectMode::Widescreen);

    // The player switches smoothing themselves: that choice is saved, fullscreen still is not.
    overrides.markChanged(static_cast<std::uint32_t>(DisplayOption::Interpolate));
    // live is the same as in the call before, with interpolate at 1 all along. The mark alone
    // makes toSave pass that on instead of the stored 0.
    saved = overrides.toSave(live, stored);
    EXPECT_EQ(saved.interpolate, 1);
    EXPECT_EQ(saved.fullscreen, 0);

    // Without overrides everything live is saved.
    EXPECT_EQ(SettingsOverrides().toSave(live, stored), live);
}

}  // namespace
}  // namespace tvn::app

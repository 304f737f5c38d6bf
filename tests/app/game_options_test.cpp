/*
 * Checks how command-line arguments become the game's options, first in process and then through a
 * real process. The in-process tests hand a list of wide strings to parseGameArguments, together
 * with defaults worked out from an executable path in a temporary folder, and compare the
 * resulting paths and overrides or the message thrown. The later tests start a separate probe
 * program and read named values out of its printed output, which also covers the splitting of the
 * command line and the lookup of the executable's own path. The two refusal texts are shared by
 * both halves and compared exactly.
 */
#include "app/game_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/probe_runner.h"
#include "app/test_support.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"

namespace tvn::app {
namespace {

namespace fs = std::filesystem;
using test_support::probeValue;

constexpr const char* kUnknown =
    "Unknown game argument. Use --data-dir for the complete player-data folder.";
constexpr const char* kMissingValue = "Missing native game argument value";

// Copies the char8_t text byte for byte into a std::string, since C++20 has no conversion between
// the two and the probe's output is compared as plain strings.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Defaults and folders inside a temporary folder, spelled as the resolver spells them.
class GameArguments : public ::testing::Test {
protected:
    // The folder goes through resolveDataPaths first because path comparison is by spelling: an
    // unresolved form of the same folder would fail the equality checks. The constructor does not
    // create game/torvane.exe; only its path matters.
    GameArguments()
        : base_(resolveDataPaths(folder_.path()).root),
          defaults_(portableDefaults(base_ / "game" / "torvane.exe")) {}

    // The list holds only what follows the program name, so an empty list means a start without
    // arguments.
    GameOptions parse(const std::vector<std::wstring>& arguments) {
        return parseGameArguments(defaults_, arguments);
    }
    std::wstring wide(const fs::path& path) const { return path.wstring(); }

    // Members are initialised in this order, and each needs the one before it: the folder gives
    // base_, and base_ gives defaults_.
    fixtures::TemporaryFolder folder_;
    fs::path base_;
    PortableDefaults defaults_;
};

TEST_F(GameArguments, WithoutArgumentsTheDataFolderSitsBesideTheExecutable) {
    EXPECT_EQ(defaults_.dataRoot, base_ / "game" / "data");
    EXPECT_EQ(defaults_.settingsPath, base_ / "game" / "data" / "settings.ini");
    EXPECT_EQ(defaults_.assetPackPath, base_ / "game" / "data" / "assets" / "torvane.tvn-assets");
    EXPECT_TRUE(defaults_.recordingsFolder.empty());

    const GameOptions options = parse({});
    EXPECT_EQ(options.dataRoot, defaults_.dataRoot);
    EXPECT_EQ(options.settingsPath, defaults_.settingsPath);
    EXPECT_EQ(options.assetPackPath, defaults_.assetPackPath);
    EXPECT_EQ(options.dataPaths, resolveDataPaths(defaults_.dataRoot));
    EXPECT_TRUE(options.recordingsFolder.empty());
    EXPECT_FALSE(options.interpolateOverride.has_value());
    EXPECT_FALSE(options.fullscreenOverride.has_value());
}

// Settings, asset pack and careers are all expected under "two", so a repeated --data-dir has to
// move every dependent path and leave nothing pointing at "one". The two options are interleaved
// to show that each keeps its own last value.
TEST_F(GameArguments, FoldersReplaceTheDefaultsAndTheLastOfEachWins) {
    const GameOptions options =
        parse({L"--recordings-dir", wide(base_ / "first"), L"--data-dir", wide(base_ / "one"),
               L"--recordings-dir", wide(base_ / "second"), L"--data-dir", wide(base_ / "two")});
    EXPECT_EQ(options.dataRoot, base_ / "two");
    EXPECT_EQ(options.settingsPath, base_ / "two" / "settings.ini");
    EXPECT_EQ(options.assetPackPath, base_ / "two" / "assets" / "torvane.tvn-assets");
    EXPECT_EQ(options.dataPaths.careersFolder, base_ / "two" / "careers");
    EXPECT_EQ(options.recordingsFolder, base_ / "second");
}

// The overrides are optionals: false means --windowed was given, while no value means neither
// window switch was.
TEST_F(GameArguments, SwitchesSetTheOverridesAndTheLastWindowSwitchWins) {
    EXPECT_EQ(parse({L"--interpolate"}).interpolateOverride, true);
    EXPECT_EQ(parse({L"--fullscreen"}).fullscreenOverride, true);
    EXPECT_EQ(parse({L"--windowed"}).fullscreenOverride, false);
    EXPECT_EQ(parse({L"--fullscreen", L"--windowed"}).fullscreenOverride, false);
    EXPECT_EQ(parse({L"--windowed", L"--interpolate", L"--fullscreen"}).fullscreenOverride, true);
    EXPECT_FALSE(parse({L"--fullscreen"}).interpolateOverride.has_value());
}

TEST_F(GameArguments, AValueIsTheNextArgumentWhateverItSays) {
    // The folder name is relative, so base_ must be the current directory for the expected path to
    // hold.
    const test_support::CurrentDirectory current(base_);
    const GameOptions options = parse({L"--data-dir", L"--fullscreen"});
    EXPECT_EQ(options.dataRoot, base_ / "--fullscreen");
    EXPECT_FALSE(options.fullscreenOverride.has_value()) << "the word was the folder name";
}

TEST_F(GameArguments, RelativeValuesAreTakenAgainstTheCurrentDirectory) {
    const test_support::CurrentDirectory current(base_);
    // Path equality compares element by element, so the "." and the trailing slashes must be gone:
    // save/./x// has to come out as save/x.
    const GameOptions options = parse({L"--data-dir", L"save/./x//", L"--recordings-dir", L"rec"});
    EXPECT_EQ(options.dataRoot, base_ / "save" / "x");
    EXPECT_EQ(options.recordingsFolder, base_ / "rec");
}

struct RefusedCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<std::wstring> arguments;
    const char* message;
};

// GameArguments already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedGameArguments : public GameArguments,
                             public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedGameArguments, ThrowTheirMessage) {
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { parse(GetParam().arguments); }),
              GetParam().message);
}

// An empty string gives a different message by position: after --data-dir it is a missing value,
// even with --windowed still to come, but where a switch is expected it is an unknown argument.
// Switches match whole and by case, so --data-dir=x is refused too.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedGameArguments,
    ::testing::Values(RefusedCase{"DataDirLast", {L"--windowed", L"--data-dir"}, kMissingValue},
                      RefusedCase{
                          "DataDirEmpty", {L"--data-dir", L"", L"--windowed"}, kMissingValue},
                      RefusedCase{"RecordingsDirLast", {L"--recordings-dir"}, kMissingValue},
                      RefusedCase{"RecordingsDirEmpty", {L"--recordings-dir", L""}, kMissingValue},
                      RefusedCase{"Capitals", {L"--DATA-DIR", L"x"}, kUnknown},
                      RefusedCase{"SingleDash", {L"-fullscreen"}, kUnknown},
                      RefusedCase{"NoSmoothingSwitch", {L"--no-interpolate"}, kUnknown},
                      RefusedCase{"EqualsForm", {L"--data-dir=x"}, kUnknown},
                      RefusedCase{"BareWord", {L"game.adf"}, kUnknown},
                      RefusedCase{"EmptyArgument", {L""}, kUnknown}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// --- The process's own command line ------------------------------------------------------

TEST(ReadGameArguments, SplitsTheCommandLineOfARealProcess) {
    fixtures::TemporaryFolder folder;
    const fs::path base = resolveDataPaths(folder.path()).root;
    // Both folders contain a space, so each must survive quoting and splitting as one argument.
    const fs::path data = base / "with space" / "data";
    const test_support::ProbeRun run =
        test_support::runProbe(TVN_ARGUMENTS_PROBE,
                               {"--windowed", "--data-dir", data, "--recordings-dir",
                                base / "rec ordings", "--interpolate"},
                               folder.path());
    // Stops here on a failed run, showing the probe's output, as the values below would mean
    // nothing.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(probeValue(run.output, "root"), utf8(data));
    EXPECT_EQ(probeValue(run.output, "settings"), utf8(data / "settings.ini"));
    EXPECT_EQ(probeValue(run.output, "recordings"), utf8(base / "rec ordings"));
    EXPECT_EQ(probeValue(run.output, "fullscreen"), "0");
    EXPECT_EQ(probeValue(run.output, "interpolate"), "1");
    const fs::path executable = fs::path(probeValue(run.output, "executable"));
    EXPECT_EQ(executable.filename(), TVN_ARGUMENTS_PROBE);
}

TEST(ReadGameArguments, WithoutArgumentsUsesTheFolderBesideTheExecutable) {
    fixtures::TemporaryFolder folder;
    const test_support::ProbeRun run =
        test_support::runProbe(TVN_ARGUMENTS_PROBE, {}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path executable = fs::path(probeValue(run.output, "executable"));
    // The expected root is worked out from the executable path the probe itself reports, so the
    // test need not know where the probe was built.
    EXPECT_EQ(probeValue(run.output, "root"), utf8(resolvePortableDataPaths(executable).root));
    EXPECT_EQ(probeValue(run.output, "recordings"), "");
    EXPECT_EQ(probeValue(run.output, "fullscreen"), "none");
}

TEST(ReadGameArguments, AnUnknownArgumentEndsWithItsMessage) {
    fixtures::TemporaryFolder folder;
    const test_support::ProbeRun run =
        test_support::runProbe(TVN_ARGUMENTS_PROBE, {"--Fullscreen"}, folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(probeValue(run.output, "error"), kUnknown);
}

TEST(ExecutablePath, NamesThisTestBinary) {
    const fs::path path = executablePath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    // Only the start of the name is compared, which leaves room for an extension such as .exe.
    EXPECT_TRUE(path.filename().string().starts_with("tvn_app_tests")) << path;
}

}  // namespace
}  // namespace tvn::app

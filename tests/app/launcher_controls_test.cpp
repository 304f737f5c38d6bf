#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/data_paths.h"
#include "app/frame_input.h"
#include "app/launcher_controls.h"
#include "app/launcher_layout.h"
#include "app/launcher_model.h"
#include "app/pad_poller.h"
#include "app/virtual_keys.h"
#include "fixtures/file_bytes.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"

namespace tvn::app {
namespace {

namespace lc = launcher_control;

constexpr NavigationSource Keys = NavigationSource::Keys;
constexpr NavigationSource Pad = NavigationSource::Pad;

TEST(LauncherScale, FitsThePageAndStopsShrinkingAt065) {
    // min(1, 960 / 820, 720 / 856) and 720 / 952 with details.
    EXPECT_NEAR(launcherScale(96, 960, 720, false), 0.841121, 1e-6);
    EXPECT_NEAR(launcherScale(96, 960, 720, true), 0.756303, 1e-6);
    EXPECT_NEAR(launcherScale(144, 960, 720, false), 0.841121, 1e-6);
    EXPECT_EQ(launcherScale(144, 1920, 1440, false), 1.5);
    EXPECT_EQ(launcherScale(96, 740, 500, false), 0.65);
    // The fonts are remade only for a change above 0.01.
    EXPECT_EQ(keptLauncherScale(0.84, 0.845, true), 0.84);
    EXPECT_EQ(keptLauncherScale(0.84, 0.851, true), 0.851);
    EXPECT_EQ(keptLauncherScale(1.0, 0.845, false), 0.845);
}

TEST(LauncherLayout, PlacesTheControlsAtTheScaleOfA960By720Client) {
    const LauncherLayout l = launcherLayout(960, 720, 720.0 / 856.0, false);
    // s = 0.8411: margin round(33.64), header round(121.96), band round(68.97).
    EXPECT_EQ(l.margin, 34);
    EXPECT_EQ(l.headerHeight, 122);
    EXPECT_EQ(l.bandHeight, 69);
    EXPECT_EQ(l.bottomBarTop, 651);
    EXPECT_EQ(l.controlsTop, 224);  // 122 + 69 + round(32.80)
    EXPECT_EQ(l.rowPitch, 46);      // (651 - 224 - 57) / 8
    EXPECT_EQ(l.place(lc::kChooseDisk), (ControlPlace{802, 140, 109, 34}));
    EXPECT_EQ(l.place(lc::kDetails), (ControlPlace{34, 195, 93, 24}));
    EXPECT_EQ(l.place(lc::kDisplayMode), (ControlPlace{720, 231, 206, 177}));
    EXPECT_EQ(l.place(lc::kScaleOrFiltering), (ControlPlace{720, 323, 206, 177}));  // row 2
    EXPECT_EQ(l.place(lc::kTiming), (ControlPlace{720, 553, 206, 177}));            // row 7
    EXPECT_EQ(l.place(lc::kRestoreDefaults), (ControlPlace{34, 596, 168, 24}));
    EXPECT_EQ(l.place(lc::kQuit), (ControlPlace{738, 669, 69, 34}));
    EXPECT_EQ(l.place(lc::kPlay), (ControlPlace{817, 669, 109, 34}));
}

TEST(LauncherLayout, DetailsMoveTheRowsDownAndThePitchNeverGoesBelow39Units) {
    const LauncherLayout details = launcherLayout(960, 720, 720.0 / 952.0, true);
    EXPECT_EQ(details.controlsTop, 252);  // 110 + 62 + round(80.17)
    EXPECT_EQ(details.rowPitch, 44);      // (658 - 252 - 51) / 8
    // A short client: (418 - 333 - 68) / 8 = 2 is raised to 39.
    const LauncherLayout shortPage = launcherLayout(820, 500, 1.0, true);
    EXPECT_EQ(shortPage.rowPitch, 39);
}

// The header artwork keeps its shape inside the header less the margins and round(12 s) above
// and below, sits against the right margin and is centred in the header's height.
TEST(LauncherLayout, PlacesTheArtworkInTheHeader) {
    struct Case {
        const char* name;
        LauncherLayout layout;
        std::int32_t pictureWidth;
        std::int32_t pictureHeight;
        ControlPlace expected;
    };
    const Case cases[] = {
        // Area 892 x (122 - 2 x 10) = 102: the height binds, f = 102 / 936, 1397 f = 152.24.
        {"the height binds",
         launcherLayout(960, 720, 720.0 / 856.0, false),
         1397,
         936,
         {926 - 152, 10, 152, 102}},
        // f = 892 / 8920 = 0.1: the width binds, 892 x 10 from the left margin, (122 - 10) / 2.
        {"the width binds",
         launcherLayout(960, 720, 720.0 / 856.0, false),
         8920,
         100,
         {34, 56, 892, 10}},
        // No room between the margins: an area of one pixel, the picture one pixel, left of
        // the right margin at 40 - 40; header 145 at scale 1.
        {"no room", launcherLayout(40, 720, 1.0, false), 1397, 936, {-1, 72, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launcherArtPlace(c.layout, c.pictureWidth, c.pictureHeight), c.expected)
            << c.name;
    }
}

TEST(LauncherLists, HoldAndShowTheSettingsItems) {
    DisplaySettings settings;
    settings.navigation = NavigationMode::Responsive;
    EXPECT_EQ(launcherListItem(lc::kNavigation, settings), 0u);
    settings.navigation = NavigationMode::Original;
    EXPECT_EQ(launcherListItem(lc::kNavigation, settings), 1u);

    settings.scaling = ScalingMode::Integer;
    settings.integerScale = 5;
    const std::vector<std::wstring> scales = launcherListItems(lc::kScaleOrFiltering, settings);
    ASSERT_EQ(scales.size(), 33u);
    EXPECT_EQ(scales[0], L"Auto");
    EXPECT_EQ(scales[32], L"32\u00D7");
    EXPECT_EQ(launcherListItem(lc::kScaleOrFiltering, settings), 5u);
    EXPECT_EQ(launcherRowLabel(2, settings), L"Integer scale");

    settings.scaling = ScalingMode::Stretch;
    settings.filtering = FilteringMode::Bilinear;
    EXPECT_EQ(launcherListItems(lc::kScaleOrFiltering, settings),
              (std::vector<std::wstring>{L"Nearest neighbour", L"Bilinear"}));
    EXPECT_EQ(launcherListItem(lc::kScaleOrFiltering, settings), 1u);
    EXPECT_EQ(launcherRowLabel(2, settings), L"Filtering");
    EXPECT_FALSE(launcherListOption(lc::kPlay).has_value());
}

TEST(LauncherRows, ExplainTheCurrentChoice) {
    DisplaySettings settings;
    settings.scaling = ScalingMode::Integer;
    settings.integerScale = 0;
    EXPECT_EQ(launcherRowExplanation(2, settings, 3), L"Largest fitting scale. Currently 3\u00D7.");
    settings.integerScale = 2;
    EXPECT_EQ(launcherRowExplanation(2, settings, 3),
              L"Windowed games resize; oversized scales are reduced to fit.");
    settings.scaling = ScalingMode::Fit;
    EXPECT_EQ(launcherRowExplanation(1, settings, 3),
              L"Largest image that fits, preserving its proportions.");
    EXPECT_EQ(launcherRowExplanation(2, settings, 3), L"Keep pixel edges crisp and unfiltered.");
    settings.controls = DrivingControls::Modern;
    EXPECT_EQ(launcherRowExplanation(4, settings, 3),
              L"Hold gas to accelerate; release to coast. Controller RT / LT.");
}

// "Currently N×": the Auto factor of the area the picture will have, the whole monitor when the
// edited settings are fullscreen. Factors worked out from the unit sizes: 320 x 240 at 4:3, a
// third of 1280 at 16:9 and of 2560 at 32:9, 240 lines each.
TEST(LauncherRows, TheAutoFactorIsTheMonitorsWhenFullscreen) {
    struct Case {
        const char* name;
        bool fullscreen;
        AspectMode aspect;
        std::optional<AreaSize> monitor;
        std::int32_t factor;
    };
    const AreaSize client{960, 720};
    const Case cases[] = {
        {"windowed: the client, 960 / 320 and 720 / 240", false, AspectMode::Original,
         AreaSize{1920, 1080}, 3},
        {"fullscreen: the monitor, 1080 / 240 = 4.5", true, AspectMode::Original,
         AreaSize{1920, 1080}, 4},
        {"fullscreen, monitor unread: the client", true, AspectMode::Original, std::nullopt, 3},
        {"fullscreen 16:9: 3 x 2560 / 1280 = 6, 1440 / 240 = 6", true, AspectMode::Widescreen,
         AreaSize{2560, 1440}, 6},
        {"windowed 16:9: 3 x 960 / 1280 = 2.25", false, AspectMode::Widescreen,
         AreaSize{2560, 1440}, 2},
        {"fullscreen 32:9: 3 x 3440 / 2560 = 4.03", true, AspectMode::Ultrawide,
         AreaSize{3440, 1440}, 4},
    };
    for (const Case& c : cases) {
        DisplaySettings settings;
        settings.scaling = ScalingMode::Integer;
        settings.integerScale = 0;
        settings.fullscreen = c.fullscreen ? 1 : 0;
        settings.aspect = c.aspect;
        EXPECT_EQ(launcherAutoScaleFactor(settings, client, c.monitor), c.factor) << c.name;
    }
}

TEST(LauncherFocus, FollowsTheTabOrderAndSkipsPlayWithoutGameData) {
    const std::int32_t quit = launcherFocusPosition(lc::kQuit);
    EXPECT_EQ(quit, 11);
    EXPECT_EQ(launcherFocusPosition(lc::kScaleOrFiltering), 4);
    EXPECT_EQ(launcherFocusPosition(2000), -1);
    EXPECT_EQ(launcherControlAtFocusPosition(moveLauncherFocus(quit, 1, false)), lc::kChooseDisk);
    EXPECT_EQ(launcherControlAtFocusPosition(moveLauncherFocus(quit, 1, true)), lc::kPlay);
    EXPECT_EQ(launcherControlAtFocusPosition(moveLauncherFocus(0, -1, false)), lc::kQuit);
    // From nowhere a step forward lands on the first control.
    EXPECT_EQ(moveLauncherFocus(-1, 1, false), 0);
}

// A launcher over a fresh folder; with game data when asked.
class LauncherInput : public ::testing::Test {
protected:
    LauncherModel model(bool withGameData) {
        GameOptions options;
        options.dataPaths = resolveDataPaths(folder_ / "data");
        options.dataRoot = options.dataPaths.root;
        options.settingsPath = options.dataPaths.settingsPath;
        options.assetPackPath = options.dataPaths.assetPackPath;
        LauncherServices services;
        services.variants = variants_;
        LauncherModel launcher(options, services);
        if (withGameData) {
            const std::filesystem::path disk = folder_ / "disk.adf";
            fixtures::writeFileBytes(disk, fixtures::buildSyntheticAdf());
            EXPECT_TRUE(launcher.importDiskImage(disk));
        }
        return launcher;
    }

    fixtures::TemporaryFolder folder_;
    std::vector<DiskVariant> variants_ = fixtures::syntheticDiskVariants();
    LauncherPageState page_;
    LauncherNavigator navigator_;
};

TEST(LauncherKeys, EnterAndSpaceConfirmTheArrowsMoveEscapeGoesBack) {
    EXPECT_EQ(launcherKeyBits(vk::kEnter), kMenuConfirm);
    EXPECT_EQ(launcherKeyBits(vk::kSpace), kMenuConfirm);
    EXPECT_EQ(launcherKeyBits(vk::kEscape), kMenuBack);
    EXPECT_EQ(launcherKeyBits(vk::kLeft), kMenuLeft);
    EXPECT_EQ(launcherKeyBits(vk::kUp), kMenuUp);
    EXPECT_EQ(launcherKeyBits(vk::kRight), kMenuRight);
    EXPECT_EQ(launcherKeyBits(vk::kDown), kMenuDown);
    // The game's own keys do nothing in the launcher: Tab moves the focus through the dialog
    // manager, and W, A, S, D are no arrows here.
    for (const std::uint32_t other :
         {vk::kTab, vk::kBackspace, vk::letter('W'), vk::letter('S'), vk::kF10, vk::letter('P')}) {
        EXPECT_EQ(launcherKeyBits(other), 0u) << "virtual key " << other;
    }
}

TEST_F(LauncherInput, PadButtonsHeldAtTheStartActOnlyAfterRelease) {
    LauncherModel launcher = model(false);
    std::int32_t focus = launcherFocusPosition(lc::kQuit);
    EXPECT_EQ(navigator_.navigate(Pad, kMenuConfirm, focus, launcher, page_),
              LauncherCommand::None);
    EXPECT_EQ(navigator_.navigate(Pad, 0, focus, launcher, page_), LauncherCommand::None);
    EXPECT_EQ(navigator_.navigate(Pad, kMenuConfirm, focus, launcher, page_),
              LauncherCommand::Quit);
    // Held: no repeat.
    EXPECT_EQ(navigator_.navigate(Pad, kMenuConfirm, focus, launcher, page_),
              LauncherCommand::None);
    navigator_.holdPadButtons();
    EXPECT_EQ(navigator_.navigate(Pad, kMenuBack, focus, launcher, page_), LauncherCommand::None);
    // A key is a press from the start: one held through a change of context sends only
    // auto-repeats, which the window never hands on.
    EXPECT_EQ(navigator_.navigate(Keys, kMenuBack, focus, launcher, page_), LauncherCommand::Quit);
}

TEST_F(LauncherInput, EscapeQuitsEnterAndRightStepAListForwardLeftBack) {
    LauncherModel launcher = model(false);
    std::int32_t focus = launcherFocusPosition(lc::kAspect);
    navigator_.navigate(Keys, 0, focus, launcher, page_);
    const AspectMode before = launcher.editedSettings().aspect;
    navigator_.navigate(Keys, kMenuConfirm, focus, launcher, page_);
    EXPECT_EQ(launcher.editedSettings().aspect, AspectMode::Extended);
    navigator_.navigate(Keys, 0, focus, launcher, page_);
    navigator_.navigate(Keys, kMenuLeft, focus, launcher, page_);
    EXPECT_EQ(launcher.editedSettings().aspect, before);
    navigator_.navigate(Keys, 0, focus, launcher, page_);
    // Down only moves the focus: the list it reaches keeps its value.
    navigator_.navigate(Keys, kMenuDown, focus, launcher, page_);
    EXPECT_EQ(launcherControlAtFocusPosition(focus), lc::kTiming);
    navigator_.navigate(Keys, 0, focus, launcher, page_);
    EXPECT_EQ(navigator_.navigate(Keys, kMenuBack | kMenuDown, focus, launcher, page_),
              LauncherCommand::Quit);
    EXPECT_EQ(launcherControlAtFocusPosition(focus), lc::kTiming);
}

TEST_F(LauncherInput, CommandsOfTheButtonsAndTheListSelections) {
    LauncherModel launcher = model(false);
    EXPECT_EQ(launcherCommand(lc::kChooseDisk, std::nullopt, launcher, page_),
              LauncherCommand::ChooseDiskImage);
    EXPECT_EQ(launcherCommand(lc::kPlay, std::nullopt, launcher, page_), LauncherCommand::None);
    EXPECT_EQ(launcherCommand(lc::kQuit, std::nullopt, launcher, page_), LauncherCommand::Quit);

    launcherCommand(lc::kDetails, std::nullopt, launcher, page_);
    EXPECT_TRUE(page_.detailsShown);
    EXPECT_TRUE(page_.layoutWanted);

    // Choosing "Responsive" (item 0) sets navigation 1; "Stretch" turns the scale list into
    // the two filters.
    launcherCommand(lc::kNavigation, 1, launcher, page_);
    EXPECT_EQ(launcher.editedSettings().navigation, NavigationMode::Original);
    launcherCommand(lc::kNavigation, 0, launcher, page_);
    EXPECT_EQ(launcher.editedSettings().navigation, NavigationMode::Responsive);
    launcherCommand(lc::kScaling, 2, launcher, page_);
    EXPECT_EQ(launcher.editedSettings().scaling, ScalingMode::Stretch);
    EXPECT_EQ(launcherListItems(lc::kScaleOrFiltering, launcher.editedSettings()).size(), 2u);
    // No selection changes nothing; an item the list cannot show stops after a bounded walk.
    const DisplaySettings now = launcher.editedSettings();
    launcherCommand(lc::kScaling, std::nullopt, launcher, page_);
    EXPECT_EQ(launcher.editedSettings(), now);
    launcherCommand(lc::kScaling, 7, launcher, page_);

    launcherCommand(lc::kRestoreDefaults, std::nullopt, launcher, page_);
    EXPECT_EQ(launcher.editedSettings(), originalDefaultDisplaySettings());
}

TEST_F(LauncherInput, PlayIsACommandOnlyWithGameData) {
    LauncherModel launcher = model(true);
    EXPECT_EQ(launcherCommand(lc::kPlay, std::nullopt, launcher, page_), LauncherCommand::Play);
    std::int32_t focus = launcherFocusPosition(lc::kPlay);
    navigator_.navigate(Keys, 0, focus, launcher, page_);
    EXPECT_EQ(navigator_.navigate(Keys, kMenuConfirm, focus, launcher, page_),
              LauncherCommand::Play);
}

// One reading handed to the navigator: the bits of a key message, or the pad's menu buttons
// of one tick worked out from its state (stick beyond 16000 for a direction).
struct Reading {
    NavigationSource source;
    std::uint32_t bits;
};

Reading key(std::uint32_t bits) {
    return {Keys, bits};
}

Reading pad(std::uint16_t buttons, std::int16_t stickY = 0) {
    PadState state;
    state.connected = 1;
    state.buttons = buttons;
    state.leftStickY = stickY;
    return {Pad, padMenuButtons(state)};
}

struct InterleavedCase {
    const char* name;
    std::uint32_t startControl;
    std::vector<Reading> readings;  // from a navigator as at start-up
    std::uint32_t endControl;
    std::vector<LauncherCommand> commands;         // every command other than None, in order
    std::function<void(DisplaySettings&)> change;  // what the readings did to the settings
};

void PrintTo(const InterleavedCase& c, std::ostream* out) {
    *out << c.name;
}

class LauncherInterleavedInput : public LauncherInput,
                                 public ::testing::WithParamInterface<InterleavedCase> {};

// Keys and the pad each press a button on their own edges: a button one of them holds acts
// once, whatever the other does meanwhile.
TEST_P(LauncherInterleavedInput, EachSourcePressesOnItsOwnEdges) {
    const InterleavedCase& c = GetParam();
    LauncherModel launcher = model(false);
    DisplaySettings expected = launcher.editedSettings();
    if (c.change) {
        c.change(expected);
    }
    std::int32_t focus = launcherFocusPosition(c.startControl);
    std::vector<LauncherCommand> commands;
    for (const Reading& reading : c.readings) {
        const LauncherCommand command =
            navigator_.navigate(reading.source, reading.bits, focus, launcher, page_);
        if (command != LauncherCommand::None) {
            commands.push_back(command);
        }
    }
    EXPECT_EQ(launcherControlAtFocusPosition(focus), c.endControl);
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(launcher.editedSettings(), expected);
}

constexpr std::uint16_t kA = kPadA;
constexpr std::uint16_t kDown = kPadDpadDown;

INSTANTIATE_TEST_SUITE_P(
    Table, LauncherInterleavedInput,
    ::testing::Values(
        // A on "Restore original defaults", then the Down key: Quit gets the focus, and the A
        // still held must not confirm it.
        InterleavedCase{"PadAHeldThroughTheDownKeyDoesNotQuit",
                        lc::kRestoreDefaults,
                        {pad(0), pad(kA), key(kMenuDown), pad(kA), key(0), pad(kA), pad(kA)},
                        lc::kQuit,
                        {},
                        [](DisplaySettings& s) { s = originalDefaultDisplaySettings(); }},
        InterleavedCase{
            "PadAHeldOnAListStepsItOnceThroughKeyPresses",
            lc::kAspect,
            {pad(0), pad(kA), key(kMenuDown), key(0), pad(kA), key(kMenuUp), key(0), pad(kA)},
            lc::kAspect,
            {},
            [](DisplaySettings& s) { s.aspect = AspectMode::Extended; }},
        // A stick resting beyond the threshold holds Down: only the key presses move.
        InterleavedCase{"StickRestingBeyondTheThresholdIsHeldThroughKeyPresses",
                        lc::kDisplayMode,
                        {key(0), pad(0, -16001), key(kMenuDown), key(0), pad(0, -16001),
                         key(kMenuDown), key(0), pad(0, -20000), pad(0, -16001)},
                        lc::kScaleOrFiltering,
                        {},
                        {}},
        InterleavedCase{
            "StickAtTheThresholdIsAtRestBeyondItDown",
            lc::kDisplayMode,
            {pad(0, -16000), pad(0, -16001), key(0), pad(0, -30000), key(0), pad(0, -16001)},
            lc::kScaling,
            {},
            {}},
        InterleavedCase{"ReleaseThenPressActsAgainForEachSource",
                        lc::kDisplayMode,
                        {pad(0), key(0), pad(kDown), pad(0), pad(kDown), key(kMenuDown), key(0),
                         key(kMenuDown)},
                        lc::kControls,
                        {},
                        {}},
        // The Down key held (no key-up yet) and the d-pad pressed meanwhile: both move once,
        // and the key pressed again while the d-pad stays down moves again.
        InterleavedCase{"KeyHeldThroughAPadPressEachMovesOnce",
                        lc::kDisplayMode,
                        {pad(0), key(0), key(kMenuDown), pad(kDown), pad(kDown), key(0), pad(kDown),
                         key(kMenuDown)},
                        lc::kSmoothing,
                        {},
                        {}},
        // The pad starts held, as after a change of context, and acts after its release;
        // keys act at once.
        InterleavedCase{"PadHeldAtTheStartWaitsForItsReleaseKeysDoNot",
                        lc::kDisplayMode,
                        {pad(kDown), key(kMenuDown), key(0), pad(kDown), pad(0), pad(kDown)},
                        lc::kScaleOrFiltering,
                        {},
                        {}}),
    [](const ::testing::TestParamInfo<InterleavedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn::app

/*
 * Checks the settings record in memory: its defaults, how one option steps through its values, and
 * the label shown for each value. The stepping tests run from a table in which each case gives a
 * starting record, an option, a direction and the whole record expected afterwards, so a change to
 * any other field is caught as well. Values outside an enum are tried in both the stepping and the
 * label tests, since they must lead to a defined choice.
 */
#include "app/display_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace tvn::app {
namespace {

// The values are written out one by one because other tests build their expected records from a
// default DisplaySettings and would follow a changed default without failing.
TEST(DisplaySettings, DefaultsAreResponsiveNavigationGhostOnEnhancedTiming) {
    const DisplaySettings settings;
    EXPECT_EQ(settings.fullscreen, 0);
    EXPECT_EQ(settings.interpolate, 0);
    EXPECT_EQ(settings.scaling, ScalingMode::Integer);
    EXPECT_EQ(settings.controls, DrivingControls::Original);
    EXPECT_EQ(settings.navigation, NavigationMode::Responsive);
    EXPECT_EQ(settings.filtering, FilteringMode::Nearest);
    EXPECT_EQ(settings.integerScale, 0u);
    EXPECT_EQ(settings.aspect, AspectMode::Original);
    EXPECT_EQ(settings.practiceGhost, 1);
    EXPECT_EQ(settings.timing, TimingCategory::Enhanced);
}

// Starts from the normal defaults and changes two fields, so comparing the whole record also shows
// that the others are the same in both sets.
TEST(DisplaySettings, OriginalDefaultsDifferOnlyInNavigationAndTiming) {
    DisplaySettings expected;
    expected.navigation = NavigationMode::Original;
    expected.timing = TimingCategory::Original;
    EXPECT_EQ(originalDefaultDisplaySettings(), expected);
}

// One option changed from a starting record; every other field must stay as it was.
struct CycleCase {
    const char* name;
    DisplaySettings start;
    DisplayOption option;
    int direction;
    DisplaySettings expected;
};

// Takes a plain function pointer, so the lambdas passed to it must not capture anything.
DisplaySettings with(void (*change)(DisplaySettings&)) {
    DisplaySettings settings;
    change(settings);
    return settings;
}

class CycleDisplayOption : public ::testing::TestWithParam<CycleCase> {};

// Works on a copy because the test parameter is const and the function changes the record in
// place.
TEST_P(CycleDisplayOption, ChangesOneField) {
    DisplaySettings settings = GetParam().start;
    cycleDisplayOption(settings, GetParam().option, GetParam().direction);
    EXPECT_EQ(settings, GetParam().expected);
}

// A const object with no initialiser compiles only if the type supplies its own starting values,
// so this holds the defaults checked above.
const DisplaySettings kDefault;

// Only the sign of the direction matters, and zero counts as forward. Direction 0 takes Stretch
// round to Integer, -3 takes the aspect from Original one step back to Ultrawide, and 2 takes
// Widescreen to its neighbour Ultrawide instead of past it. The integer scale runs from 0 to 32
// and wraps at both ends. A navigation value of 7 becomes Responsive, and an unknown option leaves
// the record alone.
INSTANTIATE_TEST_SUITE_P(
    Options, CycleDisplayOption,
    ::testing::Values(
        CycleCase{"FullscreenOn", kDefault, DisplayOption::Fullscreen, 1,
                  with([](DisplaySettings& s) { s.fullscreen = 1; })},
        CycleCase{"FullscreenOffBackward", with([](DisplaySettings& s) { s.fullscreen = 1; }),
                  DisplayOption::Fullscreen, -1, kDefault},
        CycleCase{"ScalingForward", kDefault, DisplayOption::Scaling, 1,
                  with([](DisplaySettings& s) { s.scaling = ScalingMode::Fit; })},
        CycleCase{"ScalingBackwardWraps", kDefault, DisplayOption::Scaling, -1,
                  with([](DisplaySettings& s) { s.scaling = ScalingMode::Stretch; })},
        CycleCase{"ScalingForwardWraps",
                  with([](DisplaySettings& s) { s.scaling = ScalingMode::Stretch; }),
                  DisplayOption::Scaling, 0, kDefault},
        CycleCase{"Interpolate", kDefault, DisplayOption::Interpolate, 1,
                  with([](DisplaySettings& s) { s.interpolate = 1; })},
        CycleCase{"Controls", kDefault, DisplayOption::Controls, -1,
                  with([](DisplaySettings& s) { s.controls = DrivingControls::Modern; })},
        CycleCase{"NavigationFromResponsive", kDefault, DisplayOption::Navigation, 1,
                  with([](DisplaySettings& s) { s.navigation = NavigationMode::Original; })},
        CycleCase{"NavigationOutOfRangeBecomesResponsive",
                  with([](DisplaySettings& s) { s.navigation = static_cast<NavigationMode>(7); }),
                  DisplayOption::Navigation, 1, kDefault},
        CycleCase{"IntegerScaleForward", kDefault, DisplayOption::IntegerScaleOrFiltering, 1,
                  with([](DisplaySettings& s) { s.integerScale = 1; })},
        CycleCase{"IntegerScaleBackwardFromAuto", kDefault, DisplayOption::IntegerScaleOrFiltering,
                  -1, with([](DisplaySettings& s) { s.integerScale = 32; })},
        CycleCase{"IntegerScaleForwardFrom32",
                  with([](DisplaySettings& s) { s.integerScale = 32; }),
                  DisplayOption::IntegerScaleOrFiltering, 1, kDefault},
        CycleCase{"FilteringWhenNotInteger", with([](DisplaySettings& s) {
                      // One option serves two fields and the scaling mode decides which. Under
                      // Integer it steps the scale; under Fit it switches the filtering, and the
                      // stored scale of 5 has to survive for a later return to Integer.
                      s.scaling = ScalingMode::Fit;
                      s.integerScale = 5;
                  }),
                  DisplayOption::IntegerScaleOrFiltering, 1, with([](DisplaySettings& s) {
                      s.scaling = ScalingMode::Fit;
                      s.integerScale = 5;
                      s.filtering = FilteringMode::Bilinear;
                  })},
        CycleCase{"AspectBackwardWraps", kDefault, DisplayOption::Aspect, -3,
                  with([](DisplaySettings& s) { s.aspect = AspectMode::Ultrawide; })},
        CycleCase{"AspectForward",
                  with([](DisplaySettings& s) { s.aspect = AspectMode::Widescreen; }),
                  DisplayOption::Aspect, 2,
                  with([](DisplaySettings& s) { s.aspect = AspectMode::Ultrawide; })},
        CycleCase{"PracticeGhostOff", kDefault, DisplayOption::PracticeGhost, 1,
                  with([](DisplaySettings& s) { s.practiceGhost = 0; })},
        CycleCase{"Timing", kDefault, DisplayOption::Timing, 1,
                  with([](DisplaySettings& s) { s.timing = TimingCategory::Original; })},
        CycleCase{"UnknownOptionChangesNothing", kDefault, static_cast<DisplayOption>(9), 1,
                  kDefault}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return info.param.name; });

// A value without a label of its own gets the label of that setting's default, so 3 for scaling
// shows "Integer" and 4 for aspect shows "4:3 (Original)".
TEST(DisplayLabels, NameEveryValueAndFallBackForOthers) {
    EXPECT_EQ(scalingLabel(ScalingMode::Integer), L"Integer");
    EXPECT_EQ(scalingLabel(ScalingMode::Fit), L"Fit");
    EXPECT_EQ(scalingLabel(ScalingMode::Stretch), L"Stretch");
    EXPECT_EQ(scalingLabel(static_cast<ScalingMode>(3)), L"Integer");
    EXPECT_EQ(filteringLabel(FilteringMode::Nearest), L"Nearest neighbour");
    EXPECT_EQ(filteringLabel(FilteringMode::Bilinear), L"Bilinear");
    EXPECT_EQ(filteringLabel(static_cast<FilteringMode>(2)), L"Nearest neighbour");
    // Scale 0 is no multiple but the automatic choice, so it has a word. Other scales are the
    // number followed by the multiplication sign U+00D7, not the letter x.
    EXPECT_EQ(integerScaleLabel(0), L"Auto");
    EXPECT_EQ(integerScaleLabel(3), L"3\u00D7");
    EXPECT_EQ(integerScaleLabel(32), L"32\u00D7");
    EXPECT_EQ(aspectLabel(AspectMode::Original), L"4:3 (Original)");
    EXPECT_EQ(aspectLabel(AspectMode::Extended), L"4:3 (Extended)");
    EXPECT_EQ(aspectLabel(AspectMode::Widescreen), L"16:9");
    EXPECT_EQ(aspectLabel(AspectMode::Ultrawide), L"32:9");
    EXPECT_EQ(aspectLabel(static_cast<AspectMode>(4)), L"4:3 (Original)");
}

}  // namespace
}  // namespace tvn::app

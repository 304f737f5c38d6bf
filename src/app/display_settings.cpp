/*
 * Steps the player's options through their values and gives the words shown for them.
 * cycleDisplayOption changes one field of the caller's settings in place, going through the enum's
 * number and back, which relies on enumerators that run from 0 without gaps. The label functions
 * keep no state and work from the value passed in. View names and the length of the view cycle
 * come from the presentation view table rather than from a list here.
 */
#include "app/display_settings.h"

namespace tvn::app {

namespace {

template <class Enum>
std::uint32_t raw(Enum value) {
    return static_cast<std::uint32_t>(value);
}

// Steps through `count` values: forward +1, backward +(count - 1), modulo count.
template <class Enum>
Enum stepped(Enum value, std::uint32_t count, bool backward) {
    // Going back adds count - 1 instead of subtracting 1, because the unsigned number would wrap
    // below 0: with count 3, value 0 gives (0 + 2) % 3 = 2.
    return static_cast<Enum>((raw(value) + (backward ? count - 1 : 1)) % count);
}

// 0 becomes 1, anything else 0.
template <class Enum>
Enum toggled(Enum value) {
    return static_cast<Enum>(raw(value) == 0 ? 1u : 0u);
}

std::uint8_t toggledByte(std::uint8_t value) {
    return value == 0 ? 1 : 0;
}

}  // namespace

DisplaySettings originalDefaultDisplaySettings() {
    DisplaySettings settings;
    // Only these two fields differ from the member defaults; a new field whose default is not its
    // original value must be set here too.
    settings.navigation = NavigationMode::Original;
    settings.timing = TimingCategory::Original;
    return settings;
}

void cycleDisplayOption(DisplaySettings& settings, DisplayOption option, int direction) {
    // Only the sign counts, so 0 steps forward. Two-valued options ignore it, since both
    // directions lead to the same value.
    const bool backward = direction < 0;
    switch (option) {
        case DisplayOption::Fullscreen:
            settings.fullscreen = toggledByte(settings.fullscreen);
            break;
        case DisplayOption::Scaling:
            settings.scaling = stepped(settings.scaling, 3, backward);
            break;
        case DisplayOption::Interpolate:
            settings.interpolate = toggledByte(settings.interpolate);
            break;
        case DisplayOption::Controls:
            settings.controls = toggled(settings.controls);
            break;
        case DisplayOption::Navigation:
            settings.navigation = settings.navigation == NavigationMode::Responsive
                                      ? NavigationMode::Original
                                      : NavigationMode::Responsive;
            break;
        case DisplayOption::IntegerScaleOrFiltering:
            // One row: the hidden value keeps its setting.
            if (settings.scaling == ScalingMode::Integer) {
                // The 33 states are Auto (0) and the factors 1 to 32: forward from 32 gives 33 %
                // 33 = 0, backward from 0 gives 32.
                settings.integerScale = (settings.integerScale + (backward ? 32u : 1u)) % 33u;
            } else {
                settings.filtering = toggled(settings.filtering);
            }
            break;
        case DisplayOption::Aspect:
            settings.aspect = stepped(settings.aspect, kPresentationViewCount, backward);
            break;
        case DisplayOption::PracticeGhost:
            settings.practiceGhost = toggledByte(settings.practiceGhost);
            break;
        case DisplayOption::Timing:
            settings.timing = toggled(settings.timing);
            break;
    }
}

std::wstring scalingLabel(ScalingMode scaling) {
    switch (scaling) {
        case ScalingMode::Fit:
            return L"Fit";
        case ScalingMode::Stretch:
            return L"Stretch";
        default:
            return L"Integer";
    }
}

std::wstring filteringLabel(FilteringMode filtering) {
    return filtering == FilteringMode::Bilinear ? L"Bilinear" : L"Nearest neighbour";
}

std::wstring integerScaleLabel(std::uint32_t integerScale) {
    if (integerScale == 0) {
        return L"Auto";
    }
    return std::to_wstring(integerScale) + L"\u00D7";
}

std::vector<std::wstring> aspectLabels() {
    std::vector<std::wstring> labels;
    for (const PresentationViewEntry& entry : kPresentationViews) {
        labels.emplace_back(entry.label);
    }
    return labels;
}

const PresentationViewEntry& aspectEntry(AspectMode aspect) {
    const std::uint32_t number = presentationViewNumber(aspect);
    // The number is checked before it indexes the table, so a stray enum value cannot read past
    // its end.
    return kPresentationViews[number < kPresentationViewCount ? number : 0];
}

std::wstring aspectLabel(AspectMode aspect) {
    return aspectEntry(aspect).label;
}

}  // namespace tvn::app

/*
 * Maps the launcher's control ids to the settings they edit, the texts they show and the commands
 * they give, without touching a window. Clicks and list selections enter through launcherCommand.
 * Key and pad bits enter through LauncherNavigator::navigate, which finds new presses, moves the
 * focus and hands confirmed buttons to the same launcherCommand. Changes to settings go through
 * LauncherModel::changeSetting, and the list functions then read the result back from the edited
 * settings. The item order in launcherListItems, the indices from launcherListItem and the row
 * order of the label functions have to agree with each other.
 */
#include "app/launcher_controls.h"

#include <array>

#include "app/frame_input.h"
#include "app/launcher_layout.h"
#include "app/presentation_layout.h"
#include "app/virtual_keys.h"

namespace tvn::app {

namespace lc = launcher_control;

namespace {

// Follows the page from top to bottom rather than the numeric ids: kScaleOrFiltering has a late id
// but comes right after kScaling. Positions 2 to 9 repeat the order of kLauncherRowLists, and Play
// is last at position 12. A control missing here would get position -1 and could not be reached by
// moveLauncherFocus.
constexpr std::array<std::uint32_t, kLauncherControlCount> kFocusOrder{
    lc::kChooseDisk,      lc::kDetails,  lc::kDisplayMode, lc::kScaling, lc::kScaleOrFiltering,
    lc::kSmoothing,       lc::kControls, lc::kNavigation,  lc::kAspect,  lc::kTiming,
    lc::kRestoreDefaults, lc::kQuit,     lc::kPlay};

// As many steps as the longest list has items, the integer scales 0 to 32. If that list grows,
// this limit has to grow too, or a selection could stop short of the chosen item.
constexpr std::uint32_t kMostSteps = 33;

// Gives the enumerator's plain value, not a shifted mask. LauncherModel::changeSetting compares
// this value with DisplayOption::Timing and casts it back.
std::uint32_t optionBit(DisplayOption option) {
    return static_cast<std::uint32_t>(option);
}

}  // namespace

// The empty result doubles as the test for "this is a button" in launcherCommand and navigate. A
// new list without a case here would therefore ignore both selections and left or right presses.
std::optional<std::uint32_t> launcherListOption(std::uint32_t controlId) {
    switch (controlId) {
        case lc::kDisplayMode:
            return optionBit(DisplayOption::Fullscreen);
        case lc::kScaling:
            return optionBit(DisplayOption::Scaling);
        case lc::kSmoothing:
            return optionBit(DisplayOption::Interpolate);
        case lc::kControls:
            return optionBit(DisplayOption::Controls);
        case lc::kNavigation:
            return optionBit(DisplayOption::Navigation);
        case lc::kScaleOrFiltering:
            return optionBit(DisplayOption::IntegerScaleOrFiltering);
        case lc::kAspect:
            return optionBit(DisplayOption::Aspect);
        case lc::kTiming:
            return optionBit(DisplayOption::Timing);
        default:
            return std::nullopt;
    }
}

// The position of each text is the number launcherListItem must return for the matching setting,
// so reordering the texts here means changing the mapping there.
std::vector<std::wstring> launcherListItems(std::uint32_t controlId,
                                            const DisplaySettings& settings) {
    switch (controlId) {
        case lc::kDisplayMode:
            return {L"Windowed", L"Borderless fullscreen"};
        case lc::kScaling:
            return {L"Integer", L"Fit", L"Stretch"};
        case lc::kSmoothing:
            return {L"Off", L"On"};
        case lc::kControls:
            return {L"Original", L"Modern"};
        case lc::kNavigation:
            return {L"Responsive", L"Original"};
        case lc::kAspect:
            return aspectLabels();
        case lc::kTiming:
            return {L"Original", L"Enhanced (milliseconds)"};
        case lc::kScaleOrFiltering: {
            std::vector<std::wstring> items;
            // This list changes its contents with the scaling mode, so its items must be fetched
            // again after scaling changes. launcherListItem makes the same test, which keeps the
            // index and the texts in step.
            if (settings.scaling != ScalingMode::Integer) {
                items = {filteringLabel(FilteringMode::Nearest),
                         filteringLabel(FilteringMode::Bilinear)};
            } else {
                // The upper bound is included, which gives 33 items whose index equals the scale
                // itself. Item 0 is the automatic scale and item 3 is a scale of 3.
                for (std::uint32_t scale = 0; scale <= 32; ++scale) {
                    items.push_back(integerScaleLabel(scale));
                }
            }
            return items;
        }
        default:
            return {};
    }
}

// Inverse view of launcherListItems: it turns the current setting into an item index.
// launcherCommand also uses it to notice when stepping has reached the selected item.
std::uint32_t launcherListItem(std::uint32_t controlId, const DisplaySettings& settings) {
    switch (controlId) {
        case lc::kDisplayMode:
            return settings.fullscreen;
        case lc::kScaling:
            // The cast relies on the enumerators having the values of the list order, Integer 0,
            // Fit 1 and Stretch 2. Filtering and timing below depend on their own orders in the
            // same way.
            return static_cast<std::uint32_t>(settings.scaling);
        case lc::kSmoothing:
            return settings.interpolate;
        case lc::kControls:
            return settings.controls == DrivingControls::Modern ? 1 : 0;
        // Responsive comes first in the list.
        case lc::kNavigation:
            return settings.navigation == NavigationMode::Responsive ? 0 : 1;
        case lc::kScaleOrFiltering:
            return settings.scaling != ScalingMode::Integer
                       ? static_cast<std::uint32_t>(settings.filtering)
                       : settings.integerScale;
        case lc::kAspect:
            // The number has to be the index of the same aspect in aspectLabels(), which fills
            // this list.
            return presentationViewNumber(settings.aspect);
        case lc::kTiming:
            return static_cast<std::uint32_t>(settings.timing);
        default:
            return 0;
    }
}

// A linear search through the focus order; an id that is not in it gives -1, which navigate treats
// as no focused launcher control.
std::int32_t launcherFocusPosition(std::uint32_t controlId) {
    for (std::size_t i = 0; i < kFocusOrder.size(); ++i) {
        if (kFocusOrder[i] == controlId) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// The position must be 0 to 12, as nothing is checked here. The -1 of launcherFocusPosition would
// become a huge index, so navigate returns before this call when the position is negative.
std::uint32_t launcherControlAtFocusPosition(std::int32_t position) {
    return kFocusOrder[static_cast<std::size_t>(position)];
}

// Adding the count before the remainder keeps the result from going negative. For example,
// position 0 with step -1 gives (0 - 1 + 13) % 13 = 12, which is Play; without game data the loop
// goes round again and gives 11, Quit. Position -1 with step 1 gives 0, the first control.
std::int32_t moveLauncherFocus(std::int32_t position, int step, bool gameDataReady) {
    constexpr auto count = static_cast<std::int32_t>(kLauncherControlCount);
    // Play is the one control that can be skipped, so a step of -1 or 1 settles within two tries;
    // the count merely bounds the loop.
    for (std::int32_t tries = 0; tries < count; ++tries) {
        position = (position + step + count) % count;
        if (kFocusOrder[static_cast<std::size_t>(position)] != lc::kPlay || gameDataReady) {
            return position;
        }
    }
    return position;
}

// The list test comes before the remaining buttons, and an id that matches nothing gives None.
// Settings and page state are changed in place here, while choosing a disk, playing and quitting
// are left to the caller through the returned command.
LauncherCommand launcherCommand(std::uint32_t controlId, std::optional<std::uint32_t> selection,
                                LauncherModel& model, LauncherPageState& page) {
    if (controlId == lc::kChooseDisk) {
        return LauncherCommand::ChooseDiskImage;
    }
    if (controlId == lc::kDetails) {
        page.detailsShown = !page.detailsShown;
        // The details move the rows down and make the page taller, so the layout has to be
        // computed again.
        page.layoutWanted = true;
        return LauncherCommand::None;
    }
    if (const std::optional<std::uint32_t> option = launcherListOption(controlId)) {
        // A list command without a selection changes nothing. Choosing the item already shown
        // takes no step either, so changeSetting is not called and the option is not marked as
        // changed.
        if (selection) {
            // Step the option until it shows the chosen item; a bounded walk, so an item the
            // option can never show cannot loop.
            for (std::uint32_t step = 0;
                 step < kMostSteps &&
                 launcherListItem(controlId, model.editedSettings()) != *selection;
                 ++step) {
                // Each step goes forward, even when the chosen item lies earlier in the list. The
                // loop condition reads the edited settings again after each step, so it sees the
                // new value.
                model.changeSetting(*option, 1);
            }
        }
        return LauncherCommand::None;
    }
    if (controlId == lc::kRestoreDefaults) {
        model.restoreDefaults();
        return LauncherCommand::None;
    }
    if (controlId == lc::kQuit) {
        return LauncherCommand::Quit;
    }
    if (controlId == lc::kPlay) {
        // Readiness is tested here as well as in moveLauncherFocus, because a command for Play can
        // arrive without a focus move.
        return model.gameDataReady() ? LauncherCommand::Play : LauncherCommand::None;
    }
    return LauncherCommand::None;
}

// Returns the bit of this one key, not of all keys held. Enter and Space share a bit, so pressing
// one straight after the other with no 0 reading between them counts as a single press in
// navigate.
std::uint32_t launcherKeyBits(std::uint32_t virtualKey) {
    switch (virtualKey) {
        case vk::kEnter:
        case vk::kSpace:
            return kMenuConfirm;
        case vk::kEscape:
            return kMenuBack;
        case vk::kLeft:
            return kMenuLeft;
        case vk::kUp:
            return kMenuUp;
        case vk::kRight:
            return kMenuRight;
        case vk::kDown:
            return kMenuDown;
        default:
            return 0;
    }
}

// One reading is handled in a fixed order: back wins over everything, then up or down moves the
// focus, then left, right or confirm acts on the control that now has the focus. Down and confirm
// in the same reading therefore act on the newly focused control.
LauncherCommand LauncherNavigator::navigate(NavigationSource source, std::uint32_t bits,
                                            std::int32_t& focusPosition, LauncherModel& model,
                                            LauncherPageState& page) {
    std::uint32_t& previous = previous_[static_cast<std::size_t>(source)];
    // Keeps just the bits that were not in the last reading of this source. If Left was held and
    // the reading is now Left and Down, the result is Down alone.
    const std::uint32_t pressed = bits & ~previous;
    // Stored before any return, so a press that leads to nothing, such as one without a focused
    // control, is still used up and does not fire on the next reading.
    previous = bits;
    if (pressed == 0) {
        return LauncherCommand::None;
    }
    if ((pressed & kMenuBack) != 0) {
        return LauncherCommand::Quit;
    }
    if ((pressed & kMenuUp) != 0) {
        focusPosition = moveLauncherFocus(focusPosition, -1, model.gameDataReady());
    } else if ((pressed & kMenuDown) != 0) {
        focusPosition = moveLauncherFocus(focusPosition, 1, model.gameDataReady());
    }
    if (focusPosition < 0) {
        return LauncherCommand::None;
    }
    const std::uint32_t focused = launcherControlAtFocusPosition(focusPosition);
    const std::optional<std::uint32_t> option = launcherListOption(focused);
    // On a list, confirm acts like right and steps forward; left wins if it arrives together with
    // either. On a button, left and right fall through to None.
    if (option && (pressed & (kMenuLeft | kMenuRight | kMenuConfirm)) != 0) {
        model.changeSetting(*option, (pressed & kMenuLeft) != 0 ? -1 : 1);
        return LauncherCommand::None;
    }
    if ((pressed & kMenuConfirm) != 0) {
        // Lists have been dealt with above, so the focused control is a button here and needs no
        // selection.
        return launcherCommand(focused, std::nullopt, model, page);
    }
    return LauncherCommand::None;
}

std::int32_t launcherAutoScaleFactor(const DisplaySettings& settings, AreaSize client,
                                     std::optional<AreaSize> monitor) {
    // Fullscreen settings with no monitor size fall back to the client area.
    const AreaSize area = settings.fullscreen != 0 && monitor ? *monitor : client;
    // The division drops the remainder: a picture 720 pixels high gives 3, and one of 700 gives 2.
    return presentationRect(area.width, area.height, settings, 0).height / 240;
}

std::wstring launcherRowLabel(std::size_t row, const DisplaySettings& settings) {
    // The labels are in the order of kLauncherRowLists, so a row's text and its list must be moved
    // together.
    static const wchar_t* const kLabels[] = {
        L"Display mode",     L"Image sizing",    L"Filtering",    L"60 FPS smoothing",
        L"Driving controls", L"Menu navigation", L"Aspect ratio", L"Timing"};
    // Row 2 holds the list that switches between scales and filters, so its label follows the
    // scaling mode as the items do.
    if (row == 2 && settings.scaling == ScalingMode::Integer) {
        return L"Integer scale";
    }
    return row < std::size(kLabels) ? kLabels[row] : L"";
}

// Takes the row number, not a control id, and describes the value chosen now, so most texts must
// be fetched again when a setting changes. autoFactor matters just for row 2 with integer scaling
// and scale 0; a factor of 3 ends that text with "Currently 3×."
std::wstring launcherRowExplanation(std::size_t row, const DisplaySettings& settings,
                                    std::int32_t autoFactor) {
    switch (row) {
        case 0:
            return L"Fullscreen takes effect when you press Play.";
        case 1:
            if (settings.scaling == ScalingMode::Fit) {
                return L"Largest image that fits, preserving its proportions.";
            }
            if (settings.scaling == ScalingMode::Stretch) {
                return L"Fill the display, stretching the image's proportions.";
            }
            return L"Crisp enlargement at the selected aspect ratio, with borders.";
        case 2:
            if (settings.scaling == ScalingMode::Integer) {
                if (settings.integerScale == 0) {
                    return L"Largest fitting scale. Currently " + std::to_wstring(autoFactor) +
                           L"\u00D7.";
                }
                return L"Windowed games resize; oversized scales are reduced to fit.";
            }
            return settings.filtering == FilteringMode::Bilinear
                       ? L"Blend pixel edges for a softer image."
                       : L"Keep pixel edges crisp and unfiltered.";
        case 3:
            return settings.interpolate != 0
                       ? L"Smooth animation at 60 FPS."
                       : L"Original, stepped animation. Game speed stays the same.";
        case 4:
            return settings.controls == DrivingControls::Original
                       ? L"Original throttle stays on until you brake."
                       : L"Hold gas to accelerate; release to coast. Controller RT / LT.";
        case 5:
            return settings.navigation == NavigationMode::Responsive
                       ? L"Immediate response. Esc / B goes back."
                       : L"Original menu timing and navigation.";
        case 6:
            return L"Keep the car artwork fixed; reveal more scenery around it.";
        case 7:
            return L"Separate records. Enhanced shows thousandths of a second.";
        default:
            return L"";
    }
}

}  // namespace tvn::app

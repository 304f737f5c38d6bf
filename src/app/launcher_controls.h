#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/display_settings.h"
#include "app/launcher_model.h"

namespace tvn::app {

// The launcher's controls without their windows: what each list holds and shows, the focus
// order, and what a command, a click or a navigation press does to the model.

// The DisplayOption index a list edits; none for the buttons.
std::optional<std::uint32_t> launcherListOption(std::uint32_t controlId);

// The items of a list for the edited settings (the scale-or-filtering list holds 33 integer
// scales while scaling is Integer, else the two filters).
std::vector<std::wstring> launcherListItems(std::uint32_t controlId,
                                            const DisplaySettings& settings);

// The item a list shows for the settings.
std::uint32_t launcherListItem(std::uint32_t controlId, const DisplaySettings& settings);

// Position 0..12 of a control in the focus (and tab) order, or -1.
std::int32_t launcherFocusPosition(std::uint32_t controlId);
std::uint32_t launcherControlAtFocusPosition(std::int32_t position);

// The next position a step (-1 or +1) reaches from `position` (-1 when the focus is elsewhere),
// skipping Play while no game data is ready.
std::int32_t moveLauncherFocus(std::int32_t position, int step, bool gameDataReady);

// The launcher page's own state besides the model.
struct LauncherPageState {
    bool detailsShown = false;
    bool layoutWanted = false;  // set when a command changed what the layout depends on
};

// A click or a list selection on `controlId`; `selection` is the list's selected item, if any.
LauncherCommand launcherCommand(std::uint32_t controlId, std::optional<std::uint32_t> selection,
                                LauncherModel& model, LauncherPageState& page);

// The menu bits of a key that went down in the launcher: Enter and Space confirm, the arrows
// move, Escape goes back; 0 for every other key.
std::uint32_t launcherKeyBits(std::uint32_t virtualKey);

// Where navigation bits come from: key messages (the bits of the key that went down, 0 when it
// went up) or the pad's buttons read once per tick.
enum class NavigationSource : std::uint8_t { Keys = 0, Pad = 1 };

// Turns held menu buttons into presses and acts on the focused control. A button counts again
// only after a reading of the same source without it: each source keeps its own previous bits,
// so a pad button held through a key press is not pressed again by the next pad reading, nor a
// key by the pad's. `holdPadButtons` makes every pad button count as held until the pad
// releases it (at the start and after a change of context: the focus went away, a dialog
// closed, Play failed). Keys need no such hold: a key held through a change of context sends
// only auto-repeats, which never reach the navigator.
class LauncherNavigator {
public:
    LauncherCommand navigate(NavigationSource source, std::uint32_t bits,
                             std::int32_t& focusPosition, LauncherModel& model,
                             LauncherPageState& page);
    void holdPadButtons() { previous_[static_cast<std::size_t>(NavigationSource::Pad)] = ~0u; }

private:
    std::array<std::uint32_t, 2> previous_{0u, ~0u};  // keys, pad
};

// The width and height of an area in pixels.
struct AreaSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The integer factor the Auto scale gives the edited settings: the height of their picture
// (at the shape of their aspect) over 240 lines, in the area the picture will have: the whole
// monitor when the settings are fullscreen and the monitor could be read, else the client area.
std::int32_t launcherAutoScaleFactor(const DisplaySettings& settings, AreaSize client,
                                     std::optional<AreaSize> monitor);

// The texts of display row `row` (0..7): its label and its explanation. `autoFactor` is the
// integer factor the Auto scale gives now.
std::wstring launcherRowLabel(std::size_t row, const DisplaySettings& settings);
std::wstring launcherRowExplanation(std::size_t row, const DisplaySettings& settings,
                                    std::int32_t autoFactor);

}  // namespace tvn::app

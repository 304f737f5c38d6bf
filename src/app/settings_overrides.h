#pragma once

#include <cstdint>
#include <optional>

#include "app/display_settings.h"

namespace tvn::app {

// The command line's "--fullscreen", "--windowed" and "--interpolate" change only this run's
// settings. The launcher's save at Play writes the stored value of an overridden option unless
// the player changed that option in the launcher, so an override does not become the player's
// saved choice by pressing Play. (A save in the game writes the live settings as they are.)
class SettingsOverrides {
public:
    SettingsOverrides() = default;
    SettingsOverrides(std::optional<bool> fullscreen, std::optional<bool> interpolate)
        : fullscreen_(fullscreen), interpolate_(interpolate) {}

    // The settings of this run: `stored` with the overrides applied.
    DisplaySettings applied(const DisplaySettings& stored) const;

    // The player changed `option` (any DisplayOption index; others are ignored).
    void markChanged(std::uint32_t option);
    void markAllChanged();
    std::uint32_t changedOptions() const { return changed_; }

    // What a save of `live` writes, given what the file held before (`stored`).
    DisplaySettings toSave(const DisplaySettings& live, const DisplaySettings& stored) const;

private:
    bool changed(DisplayOption option) const;

    std::optional<bool> fullscreen_;
    std::optional<bool> interpolate_;
    std::uint32_t changed_ = 0;
};

}  // namespace tvn::app

/*
 * Lays the command-line choices over the stored settings and takes them out again for a save. The
 * mark methods set one bit per option in changed_, and toSave uses those bits to choose between
 * the live and the stored value.
 */
#include "app/settings_overrides.h"

namespace tvn::app {

namespace {

constexpr std::uint32_t kOptionCount = 9;

std::uint32_t bitOf(DisplayOption option) {
    return 1u << static_cast<std::uint32_t>(option);
}

}  // namespace

DisplaySettings SettingsOverrides::applied(const DisplaySettings& stored) const {
    DisplaySettings settings = stored;
    if (fullscreen_) {
        settings.fullscreen = *fullscreen_ ? 1 : 0;
    }
    if (interpolate_) {
        settings.interpolate = *interpolate_ ? 1 : 0;
    }
    return settings;
}

void SettingsOverrides::markChanged(std::uint32_t option) {
    // The bound also keeps the shift valid, since shifting by 32 or more is undefined.
    if (option < kOptionCount) {
        changed_ |= 1u << option;
    }
}

void SettingsOverrides::markAllChanged() {
    // Sets bits 0 to 8, which is 512 - 1 = 511.
    changed_ = (1u << kOptionCount) - 1;
}

bool SettingsOverrides::changed(DisplayOption option) const {
    return (changed_ & bitOf(option)) != 0;
}

DisplaySettings SettingsOverrides::toSave(const DisplaySettings& live,
                                          const DisplaySettings& stored) const {
    DisplaySettings settings = live;
    if (fullscreen_ && !changed(DisplayOption::Fullscreen)) {
        settings.fullscreen = stored.fullscreen;
    }
    if (interpolate_ && !changed(DisplayOption::Interpolate)) {
        settings.interpolate = stored.interpolate;
    }
    return settings;
}

}  // namespace tvn::app

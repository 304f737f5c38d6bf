#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/display_settings.h"
#include "app/game_options.h"
#include "app/settings_overrides.h"
#include "gamedata/disk_variant.h"
#include "platform/file_system.h"

namespace tvn::app {

// The launcher's commands.
enum class LauncherCommand : std::uint32_t { None = 0, ChooseDiskImage = 1, Play = 2, Quit = 3 };

// What the settings save at Play came to.
enum class PlaySave {
    Refused,  // Play stops: no game data, or the old file must be kept (the error text says why)
    Saved,
    NotSaved,  // the write failed; the game still starts with the edited settings
};

// What the launcher needs of the system, replaceable in tests.
struct LauncherServices {
    std::span<const DiskVariant> variants = builtinDiskVariants();
    platform::FileSystem* files = &platform::systemFileSystem();
    std::function<std::int64_t()> steadyNanoseconds;  // empty: the steady clock
};

// The data behind the launcher: the game data's state, the stored and the edited display
// settings with the command-line overrides, and the message line.
class LauncherModel {
public:
    explicit LauncherModel(const GameOptions& options, LauncherServices services = {});

    // Re-examines the asset pack: ready when it reads and validates.
    void checkAssetPack();
    // Imports the player's disk into the asset pack; whether game data is now ready. A failure
    // keeps the earlier state and shows the failure's own message.
    bool importDiskImage(const std::filesystem::path& diskImage);

    // One option to its next (or, with a negative direction, previous) value; other indices do
    // nothing.
    void changeSetting(std::uint32_t option, int direction);
    // The original game's defaults, and leave to set a damaged settings file aside.
    void restoreDefaults();

    // Saves the settings before a game starts.
    PlaySave saveForPlay();
    void setStartFailure(const std::exception& failure);

    const DisplaySettings& storedSettings() const { return stored_; }
    const DisplaySettings& editedSettings() const { return edited_; }
    const SettingsOverrides& overrides() const { return overrides_; }
    bool gameDataReady() const { return gameDataReady_; }
    bool defaultsRestored() const { return defaultsRestored_; }
    const std::wstring& gameDataText() const { return gameDataText_; }
    const std::wstring& errorText() const { return errorText_; }

    const std::filesystem::path& assetPackPath() const { return assetPackPath_; }
    const std::filesystem::path& settingsPath() const { return settingsPath_; }
    const std::filesystem::path& recordingsFolder() const { return recordingsFolder_; }
    const std::filesystem::path& dataRoot() const { return dataRoot_; }

private:
    // Sets a damaged or foreign settings file aside so a new one can be written; throws with the
    // player's message when it must stay.
    void setDamagedSettingsAside();

    std::filesystem::path assetPackPath_;
    std::filesystem::path settingsPath_;
    std::filesystem::path recordingsFolder_;
    std::filesystem::path dataRoot_;
    DisplaySettings stored_;
    DisplaySettings edited_;
    SettingsOverrides overrides_;
    bool gameDataReady_ = false;
    bool defaultsRestored_ = false;
    std::wstring gameDataText_;
    std::wstring errorText_;
    std::vector<DiskVariant> variants_;
    platform::FileSystem* files_;
    std::function<std::int64_t()> steadyNanoseconds_;
};

// The status line a failed settings save at Play leaves.
inline constexpr const wchar_t* kSettingsNotSavedText =
    L"Settings could not be saved. Apply to retry.";

}  // namespace tvn::app

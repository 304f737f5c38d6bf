/*
 * Holds the launcher's state between its controls and the files on disk. Construction loads the
 * stored settings, applies the command-line overrides to get the edited ones, and examines the
 * asset pack. Edits then change the edited copy and are noted in the overrides, which decide
 * together with the stored copy what saveForPlay writes. Failures of checking, importing and
 * saving aside are caught and become the error text.
 */
#include "app/launcher_model.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "app/display_settings_file.h"
#include "app/exception_message.h"
#include "gamedata/adf_import.h"
#include "gamedata/asset_manifest.h"
#include "gamedata/asset_pack.h"
#include "platform/paths.h"

namespace tvn::app {

namespace {

constexpr const wchar_t* kRepairText =
    L"Imported game data is missing or damaged. Choose your supported ADF to repair it.\n";
constexpr const wchar_t* kStartFailureText =
    L"The game could not start. Your game data and selected settings are retained.\n";

// The count has no fixed relation to the date; it serves to make the name of a file set aside
// distinct.
std::int64_t steadyClockNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The query failed: reported as a failure of the operation, with the system's reason.
[[noreturn]] void throwStatusFailure(const platform::FileStatus& status) {
    throw std::system_error(static_cast<int>(status.error), std::system_category(),
                            "Cannot inspect the settings file");
}

}  // namespace

// The variants are copied, but the file system is kept as a plain pointer and must outlive the
// model. edited_ is filled in the body because it is declared before overrides_, which it needs.
LauncherModel::LauncherModel(const GameOptions& options, LauncherServices services)
    : assetPackPath_(options.assetPackPath),
      settingsPath_(options.settingsPath),
      recordingsFolder_(options.recordingsFolder),
      dataRoot_(options.dataRoot),
      stored_(loadDisplaySettings(options.settingsPath)),
      overrides_(options.fullscreenOverride, options.interpolateOverride),
      variants_(services.variants.begin(), services.variants.end()),
      files_(services.files),
      steadyNanoseconds_(services.steadyNanoseconds ? std::move(services.steadyNanoseconds)
                                                    : steadyClockNanoseconds) {
    edited_ = overrides_.applied(stored_);
    checkAssetPack();
}

// Everything is reset first, so the texts and readiness describe this check alone.
void LauncherModel::checkAssetPack() {
    gameDataReady_ = false;
    gameDataText_.clear();
    errorText_.clear();
    try {
        const platform::FileStatus status =
            files_->status(platform::toExtendedLengthPath(assetPackPath_));
        // A failed query does not count as missing; reading the pack then goes ahead and reports
        // any problem itself.
        if (!status.failed() && status.kind == platform::PathKind::Missing) {
            return;  // nothing imported yet: no message
        }
        readAssetPack(assetPackPath_, variants_);
        gameDataReady_ = true;
        gameDataText_ = std::filesystem::path(readAssetManifestFilename(assetPackPath_)).wstring();
    } catch (const std::exception& failure) {
        errorText_ = kRepairText + exceptionMessageText(failure);
    }
}

bool LauncherModel::importDiskImage(const std::filesystem::path& diskImage) {
    try {
        importAdfToAssetPack(diskImage, assetPackPath_, variants_);
    } catch (const std::exception& failure) {
        errorText_ = exceptionMessageText(failure);
        return false;
    }
    // Readiness comes from reading the pack back, not from the import having returned. This also
    // clears the message of an earlier failed import.
    checkAssetPack();
    return gameDataReady_;
}

void LauncherModel::changeSetting(std::uint32_t option, int direction) {
    // Larger indices are dropped before the cast to DisplayOption.
    if (option > static_cast<std::uint32_t>(DisplayOption::Timing)) {
        return;
    }
    overrides_.markChanged(option);
    cycleDisplayOption(edited_, static_cast<DisplayOption>(option), direction);
}

void LauncherModel::restoreDefaults() {
    edited_ = originalDefaultDisplaySettings();
    overrides_.markAllChanged();
    // This is the player's consent to move an unreadable settings file away; without it
    // setDamagedSettingsAside throws.
    defaultsRestored_ = true;
}

void LauncherModel::setStartFailure(const std::exception& failure) {
    errorText_ = kStartFailureText + exceptionMessageText(failure);
}

// Each obstacle throws before the file is touched, and saveForPlay turns the exception into the
// error text and a refusal.
void LauncherModel::setDamagedSettingsAside() {
    if (!defaultsRestored_) {
        throw std::runtime_error(
            "Settings are damaged or unsupported. Choose Restore original defaults to retain "
            "that file and save new settings.");
    }
    const std::filesystem::path extended = platform::toExtendedLengthPath(settingsPath_);
    const platform::FileStatus status = files_->status(extended);
    if (status.failed()) {
        throwStatusFailure(status);
    }
    if (status.isLink) {
        throw std::runtime_error("Settings file links cannot be replaced");
    }
    std::filesystem::path aside = extended;
    // The new name is the old path with a suffix, so the file stays in its folder: a counter of 5
    // adds ".unsupported-5". The move does not replace an existing file, and a nonzero result
    // stops the save before anything is overwritten.
    aside += ".unsupported-" + std::to_string(steadyNanoseconds_());
    if (files_->moveWithoutReplacing(extended, aside) != 0) {
        throw std::runtime_error("Cannot preserve the previous settings file");
    }
}

// The old file is dealt with before the write, since the write would otherwise take the place of a
// file the player has not agreed to give up.
PlaySave LauncherModel::saveForPlay() {
    if (!gameDataReady_) {
        return PlaySave::Refused;
    }
    const DisplaySettings toSave = overrides_.toSave(edited_, stored_);
    try {
        const platform::FileStatus status =
            files_->status(platform::toExtendedLengthPath(settingsPath_));
        if (status.failed()) {
            throwStatusFailure(status);
        }
        // A missing file needs no care and a readable one may be overwritten; just a file that
        // exists but cannot be read is set aside.
        if (status.kind != platform::PathKind::Missing && !readDisplaySettings(settingsPath_)) {
            setDamagedSettingsAside();
        }
    } catch (const std::exception& failure) {
        errorText_ = exceptionMessageText(failure);
        return PlaySave::Refused;
    }
    // A write that fails does not keep the player from the game: the edited settings still
    // apply, and the game menu can retry the save.
    bool written = false;
    try {
        written = writeDisplaySettings(settingsPath_, toSave);
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        return PlaySave::NotSaved;
    }
    // Updated after a successful write, so after a failed one stored_ still holds the earlier
    // settings and a later save starts from them.
    stored_ = toSave;
    errorText_.clear();
    return PlaySave::Saved;
}

}  // namespace tvn::app

/*
 * Turns the process command line into the paths and display overrides the shell starts with. The
 * executable's location gives the default data folder, the arguments are read over it, and the
 * chosen folder is resolved once at the end into the asset pack, settings and root paths. Bad
 * input ends in an exception instead of a partly filled result.
 */
#include "app/game_options.h"

#include <stdexcept>
#include <vector>

#include "app/data_folder_error.h"
#include "platform/path_forms.h"
#include "platform/paths.h"
#include "platform/process_info.h"

namespace tvn::app {

namespace {

// Takes the value after the option at `index` and moves `index` onto it, so the caller's loop does
// not read the value as an option. Whatever follows is accepted as the folder: "--data-dir
// --fullscreen" names a folder called "--fullscreen".
std::filesystem::path optionFolder(std::span<const std::wstring> arguments, std::size_t& index) {
    if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
        throw std::invalid_argument("Missing native game argument value");
    }
    ++index;
    return platform::lexicallyNormalPath(
        platform::absolutePath(std::filesystem::path(arguments[index])));
}

}  // namespace

PortableDefaults portableDefaults(const std::filesystem::path& executable) {
    const DataPaths paths = resolvePortableDataPaths(executable);
    return PortableDefaults{paths.assetPackPath, paths.settingsPath, {}, paths.root};
}

GameOptions parseGameArguments(const PortableDefaults& defaults,
                               std::span<const std::wstring> arguments) {
    GameOptions options;
    std::optional<std::filesystem::path> dataFolder;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (argument == L"--interpolate") {
            // There is no switch that turns smoothing off.
            options.interpolateOverride = true;
        } else if (argument == L"--fullscreen") {
            // Stays empty when neither window switch is given, which keeps "not chosen" apart from
            // a chosen false.
            options.fullscreenOverride = true;
        } else if (argument == L"--windowed") {
            options.fullscreenOverride = false;
        } else if (argument == L"--data-dir") {
            // Only filesystem errors are translated; a missing value still leaves as
            // std::invalid_argument.
            try {
                dataFolder = optionFolder(arguments, i);
            } catch (const std::filesystem::filesystem_error& error) {
                failDataFolder(static_cast<platform::SystemError>(error.code().value()));
            }
        } else if (argument == L"--recordings-dir") {
            options.recordingsFolder = optionFolder(arguments, i);
        } else {
            throw std::invalid_argument(
                "Unknown game argument. Use --data-dir for the complete player-data folder.");
        }
    }
    // Resolving after the loop means that only the last of several data folders is resolved, and
    // the default only when none was given.
    options.dataPaths = resolveDataPaths(dataFolder.value_or(defaults.dataRoot));
    options.assetPackPath = options.dataPaths.assetPackPath;
    options.settingsPath = options.dataPaths.settingsPath;
    options.dataRoot = options.dataPaths.root;
    return options;
}

GameOptions readGameArguments() {
    const std::optional<std::vector<std::wstring>> arguments = platform::processArguments();
    if (!arguments) {
        throw std::runtime_error("Cannot read native game arguments");
    }
    const PortableDefaults defaults = portableDefaults(executablePath());
    // The span only views the strings, so the vector in `arguments` must outlive the parsing.
    std::span<const std::wstring> afterProgram(*arguments);
    // An empty list has no program name to skip, and subspan(1) on it would be undefined
    // behaviour.
    if (!afterProgram.empty()) {
        afterProgram = afterProgram.subspan(1);
    }
    return parseGameArguments(defaults, afterProgram);
}

std::filesystem::path executablePath() {
    std::optional<std::filesystem::path> path = platform::runningExecutablePath();
    if (!path) {
        throw std::runtime_error("Cannot locate this game executable");
    }
    // The explicit move is needed because `*path` is not itself a local variable, so a plain
    // return would copy.
    return std::move(*path);
}

}  // namespace tvn::app

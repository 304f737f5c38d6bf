// A game start without the window: reads this process's own command line as the game does and
// prints the options, one "key=value" line each (paths in UTF-8), or "error=" and the message.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/game_options.h"

namespace {

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

const char* flag(const std::optional<bool>& value) {
    return !value ? "none" : (*value ? "1" : "0");
}

}  // namespace

int main() {
    try {
        const tvn::app::GameOptions options = tvn::app::readGameArguments();
        std::printf("executable=%s\n", utf8(tvn::app::executablePath()).c_str());
        std::printf("root=%s\n", utf8(options.dataRoot).c_str());
        std::printf("assets=%s\n", utf8(options.assetPackPath).c_str());
        std::printf("settings=%s\n", utf8(options.settingsPath).c_str());
        std::printf("recordings=%s\n", utf8(options.recordingsFolder).c_str());
        std::printf("interpolate=%s\n", flag(options.interpolateOverride));
        std::printf("fullscreen=%s\n", flag(options.fullscreenOverride));
        return 0;
    } catch (const std::exception& error) {
        std::printf("error=%s\n", error.what());
        return 1;
    }
}

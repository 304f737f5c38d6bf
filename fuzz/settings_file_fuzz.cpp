// libFuzzer target: arbitrary bytes as the text of "settings.ini", read by both of its readers
// (the first byte may choose a well-formed beginning to put in front).
// The selection reader may refuse only with its own two messages; a text the display reader
// accepts must be one the selection reader reads and whose first line heads a file of this
// program; and whatever either reader accepts must survive its writer: written again (display
// lines, then the selection lines) it reads back as the same settings and selections.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/display_settings_file.h"
#include "seed_inputs.h"
#include "storage/saved_game_selections.h"

using namespace tvn;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::optional<runtime::SavedGameSelections> selectionsOf(std::string_view text) {
    try {
        return runtime::parseSavedGameSelections(text);
    } catch (const std::runtime_error& error) {
        const std::string_view message = error.what();
        require(message == "Invalid saved-game preference" ||
                message == "Duplicate saved-game preference");
        return std::nullopt;
    }
}

}  // namespace

// Files this program writes: the display lines of a changed set, then both selections; and a
// selection line behind the selections' own header.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        app::DisplaySettings changed;
        changed.fullscreen = 1;
        changed.integerScale = 3;
        changed.scaling = app::ScalingMode::Fit;
        const std::string display = *app::displaySettingsText(changed);
        const std::string both = runtime::appendSelectionLines(
            display, runtime::SavedGameSelections{"Career \xC3\xA9", "Cup 2"});
        return std::vector<fuzzing::Input>{
            fuzzing::input(0, both),
            fuzzing::input(2, std::string(runtime::kMultiplayerSelectionKey) + "Cup\n")};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte may put one of this program's own beginnings in front of the rest, so that
    // mutations reach the lines behind a well-formed header.
    static const std::string kDisplayBlock = *app::displaySettingsText(app::DisplaySettings{});
    const std::string_view prefixes[] = {"", kDisplayBlock, "TVN selections 1\n",
                                         "\xEF\xBB\xBFTVN display 3\r\nfullscreen=1\r\n"};
    std::string input(prefixes[data[0] % 4]);
    input.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view text(input);

    for (const std::string_view line : runtime::settingsFileLines(text)) {
        require(line.find('\n') == std::string_view::npos);
        // Never throws, whatever the bytes of the name.
        if (runtime::isSavedGameSelectionLine(line)) {
            require(line.starts_with(runtime::kCareerSelectionKey) ||
                    line.starts_with(runtime::kMultiplayerSelectionKey));
        }
    }

    const std::optional<runtime::SavedGameSelections> selections = selectionsOf(text);
    const std::vector<std::string_view> lines = runtime::settingsFileLines(text);
    if (selections) {
        for (const std::string* name :
             {&selections->careerFolder, &selections->multiplayerFolder}) {
            require(name->empty() || runtime::isValidSavedGameFolderName(*name));
        }
        // An update's rewrite of a file of this program: every other line kept, the selections
        // read back unchanged.
        if (!lines.empty() && runtime::isOwnSettingsHeader(lines.front())) {
            const std::string rewritten =
                runtime::appendSelectionLines(runtime::removeSelectionLines(text), *selections);
            require(selectionsOf(rewritten) == selections);
        }
    }

    const std::optional<app::DisplaySettings> settings = app::parseDisplaySettingsText(text);
    if (settings) {
        // The two readers agree about the file.
        require(selections.has_value());
        require(!lines.empty() && runtime::isOwnSettingsHeader(lines.front()));
        const std::optional<std::string> displayText = app::displaySettingsText(*settings);
        require(displayText.has_value());
        const std::string written = runtime::appendSelectionLines(*displayText, *selections);
        require(app::parseDisplaySettingsText(written) == settings);
        require(selectionsOf(written) == selections);
    }
    return 0;
}

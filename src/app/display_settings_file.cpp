/*
 * Reads and writes the display block of the settings file from one table, kLines, so both
 * directions share keys, line order and spellings. Reading finds the version in the header, then
 * takes one line for each row valid in that version: lineValue turns it into a code and apply
 * stores it. Writing runs the rows of the current version through valueOf and looks up the
 * spelling by code. One refused line refuses the whole text, so a caller never gets partly read
 * settings. The selection lines after the block are checked on reading and handed to the save
 * storage on writing.
 */
#include "app/display_settings_file.h"

#include <array>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <stdexcept>
#include <vector>

#include "storage/saved_game_selections.h"

namespace tvn::app {

namespace {

// --- The grammar: one row per line of the block, in file order ------------------------------

enum class Field {
    Fullscreen,
    Scaling,
    Interpolate,
    Controls,
    Navigation,
    Filtering,
    IntegerScale,
    // View and Aspect are two keys for the same setting, DisplaySettings::aspect; no version has
    // both lines.
    View,
    Aspect,
    PracticeGhost,
    Timing,
};

// One accepted value of a line: its text, the versions that accept it, the value it stands
// for (the field's raw value, but see kSmoothScaling).
struct Spelling {
    std::string_view text;
    int firstVersion;
    int lastVersion;
    std::uint32_t code;
};

// A row takes part only in versions firstVersion to lastVersion, both included. A key that is
// dropped keeps its row with a closed range, so that older files can still be read.
struct LineRule {
    std::string_view key;
    int firstVersion;
    int lastVersion;
    Field field;
    std::span<const Spelling> spellings;  // empty: a decimal number 0..32
};

// "scaling=smooth" of versions 1 to 3 meant Fit with bilinear filtering.
constexpr std::uint32_t kSmoothScaling = 100;
constexpr std::uint32_t kMaxIntegerScale = 32;
// The last version of a line or spelling the current version still holds.
constexpr int kCurrent = kDisplaySettingsVersion;

constexpr Spelling kSwitch[] = {{"0", 1, kCurrent, 0}, {"1", 1, kCurrent, 1}};
// "sharp" shares code 1 with "fit", so an old file with it loads as Fit. Its range ends at version
// 3, which keeps the writer from choosing it.
constexpr Spelling kScaling[] = {
    {"integer", 1, kCurrent, 0}, {"fit", 4, kCurrent, 1},          {"stretch", 4, kCurrent, 2},
    {"sharp", 1, 3, 1},          {"smooth", 1, 3, kSmoothScaling},
};
constexpr Spelling kControls[] = {{"original", 1, kCurrent, 0}, {"modern", 1, kCurrent, 1}};
constexpr Spelling kNavigation[] = {{"original", 1, kCurrent, 0}, {"responsive", 1, kCurrent, 1}};
constexpr Spelling kFiltering[] = {{"nearest", 1, kCurrent, 0}, {"bilinear", 1, kCurrent, 1}};
// Version 5 named the taller 320-wide view "widescreen"; it is the Extended aspect.
constexpr Spelling kView[] = {{"original", 1, kCurrent, 0}, {"widescreen", 1, kCurrent, 1}};
// Each view's name from the version that first wrote it.
constexpr std::array<Spelling, kPresentationViewCount> kAspect = [] {
    // Each spelling is stored at its view's own number, so the table's order does not matter. A
    // number outside the array would stop the compilation, as this runs as a constant expression.
    std::array<Spelling, kPresentationViewCount> spellings{};
    for (const PresentationViewEntry& entry : kPresentationViews) {
        const std::uint32_t view = presentationViewNumber(entry.view);
        spellings[view] = {entry.settingsName, entry.settingsFirstVersion, kCurrent, view};
    }
    return spellings;
}();
// Were a name's first version above the current one, displaySettingsText would find no spelling
// for that view and refuse the settings. The check looks at the last view only.
static_assert(kAspect.back().firstVersion <= kCurrent, "a view's name is in a version written");
constexpr Spelling kTiming[] = {{"original", 1, kCurrent, 0}, {"enhanced", 1, kCurrent, 1}};

// Row order is the line order the parser demands, so a new row must stand where its line is
// written. Version 1 uses three rows, version 5 eight, and version 11 ten, since "view" has given
// way to "aspect".
constexpr LineRule kLines[] = {
    {"fullscreen", 1, kCurrent, Field::Fullscreen, kSwitch},
    {"scaling", 1, kCurrent, Field::Scaling, kScaling},
    {"interpolate", 1, kCurrent, Field::Interpolate, kSwitch},
    {"controls", 2, kCurrent, Field::Controls, kControls},
    {"navigation", 3, kCurrent, Field::Navigation, kNavigation},
    {"filtering", 4, kCurrent, Field::Filtering, kFiltering},
    {"integer-scale", 4, kCurrent, Field::IntegerScale, {}},
    {"view", 5, 5, Field::View, kView},
    {"aspect", 6, kCurrent, Field::Aspect, kAspect},
    {"practice-ghost", 9, kCurrent, Field::PracticeGhost, kSwitch},
    {"timing", 10, kCurrent, Field::Timing, kTiming},
};

bool inVersions(int version, int first, int last) {
    return version >= first && version <= last;
}

// Stores a code that lineValue has already accepted; the casts check nothing themselves.
void apply(DisplaySettings& settings, Field field, std::uint32_t code) {
    const auto byte = static_cast<std::uint8_t>(code);
    switch (field) {
        case Field::Fullscreen:
            settings.fullscreen = byte;
            break;
        case Field::Scaling:
            // One old line sets two fields. No later line can undo the filtering, because the
            // "filtering" row starts at version 4 and this spelling ends at 3.
            if (code == kSmoothScaling) {
                settings.scaling = ScalingMode::Fit;
                settings.filtering = FilteringMode::Bilinear;
            } else {
                settings.scaling = static_cast<ScalingMode>(code);
            }
            break;
        case Field::Interpolate:
            settings.interpolate = byte;
            break;
        case Field::Controls:
            settings.controls = static_cast<DrivingControls>(code);
            break;
        case Field::Navigation:
            settings.navigation = static_cast<NavigationMode>(code);
            break;
        case Field::Filtering:
            settings.filtering = static_cast<FilteringMode>(code);
            break;
        case Field::IntegerScale:
            settings.integerScale = code;
            break;
        case Field::View:
        case Field::Aspect:
            settings.aspect = presentationViewOfNumber(code);
            break;
        case Field::PracticeGhost:
            settings.practiceGhost = byte;
            break;
        case Field::Timing:
            settings.timing = static_cast<TimingCategory>(code);
            break;
    }
}

// The reverse of apply, giving the code to be spelled. Switch bytes are reduced to 0 or 1, so a
// byte such as 5 is still written as "1"; enum values pass unchecked and are refused later if they
// have no spelling.
std::uint32_t valueOf(const DisplaySettings& settings, Field field) {
    switch (field) {
        case Field::Fullscreen:
            return settings.fullscreen != 0 ? 1 : 0;
        case Field::Scaling:
            return static_cast<std::uint32_t>(settings.scaling);
        case Field::Interpolate:
            return settings.interpolate != 0 ? 1 : 0;
        case Field::Controls:
            return static_cast<std::uint32_t>(settings.controls);
        case Field::Navigation:
            return static_cast<std::uint32_t>(settings.navigation);
        case Field::Filtering:
            return static_cast<std::uint32_t>(settings.filtering);
        case Field::IntegerScale:
            return settings.integerScale;
        case Field::View:
        case Field::Aspect:
            return presentationViewNumber(settings.aspect);
        case Field::PracticeGhost:
            return settings.practiceGhost != 0 ? 1 : 0;
        case Field::Timing:
            return static_cast<std::uint32_t>(settings.timing);
    }
    return 0;
}

// One or more decimal digits and nothing else (leading zeros allowed), at most 32.
std::optional<std::uint32_t> integerScaleValue(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so the number cannot overflow however long the text is: the
        // value is at most 32 before a step and 329 after it. "007" gives 7, and "33" is refused
        // at its second digit.
        if (value > kMaxIntegerScale) {
            return std::nullopt;
        }
    }
    return value;
}

// Gives the code of one line, or none if the key, the text or the version does not fit.
// "scaling=fit" gives 1 in version 4 and none in version 3, where that spelling was not yet known.
std::optional<std::uint32_t> lineValue(const LineRule& rule, int version, std::string_view line) {
    // The length test comes before the index, which would otherwise read past a line made of the
    // key alone. Requiring "=" right after the key also refuses a longer key that merely begins
    // with it.
    if (!line.starts_with(rule.key) || line.size() <= rule.key.size() ||
        line[rule.key.size()] != '=') {
        return std::nullopt;
    }
    const std::string_view text = line.substr(rule.key.size() + 1);
    if (rule.spellings.empty()) {
        return integerScaleValue(text);
    }
    for (const Spelling& spelling : rule.spellings) {
        if (spelling.text == text &&
            inVersions(version, spelling.firstVersion, spelling.lastVersion)) {
            return spelling.code;
        }
    }
    return std::nullopt;
}

std::optional<int> headerVersion(std::string_view line) {
    for (int version = 1; version <= kDisplaySettingsVersion; ++version) {
        // Comparing the whole line with the text built for each version refuses leading zeros,
        // trailing blanks and unknown versions without parsing a number.
        if (line == std::string(runtime::kDisplayHeaderPrefix) + std::to_string(version)) {
            return version;
        }
    }
    return std::nullopt;
}

// Empty lines and selection lines only, and the selections readable as a whole.
bool trailingLinesAreSelections(std::span<const std::string_view> lines, std::string_view text) {
    for (const std::string_view line : lines) {
        if (!line.empty() && !runtime::isSavedGameSelectionLine(line)) {
            return false;
        }
    }
    try {
        // Called only to learn whether it throws; the selections themselves are not used here. It
        // gets the whole text, not just the trailing lines. Exceptions other than
        // std::runtime_error pass through to the caller.
        runtime::parseSavedGameSelections(text);
    } catch (const std::runtime_error&) {
        // A selection the selection reader refuses (a key given twice): the file is damaged,
        // and only reading it as such lets the player have it set aside.
        return false;
    }
    return true;
}

}  // namespace

void requireIniExtension(const std::filesystem::path& path) {
    // The comparison is case-sensitive, so "settings.INI" is refused. A file named just ".ini" is
    // refused too, because the standard library counts that as a name without an extension.
    if (path.extension().native() != std::filesystem::path(".ini").native()) {
        throw std::invalid_argument("Display preferences require an .ini file");
    }
}

std::optional<DisplaySettings> parseDisplaySettingsText(std::string_view text) {
    // The lines exactly as the selection reader takes them, so that the two readers never
    // disagree about one file.
    const std::vector<std::string_view> lines = runtime::settingsFileLines(text);
    if (lines.empty() || !runtime::isOwnSettingsHeader(lines[0])) {
        return std::nullopt;
    }
    DisplaySettings settings;
    std::size_t next = 1;
    if (lines[0] != runtime::kSelectionsOnlyHeader) {
        const std::optional<int> version = headerVersion(lines[0]);
        if (!version) {
            return std::nullopt;
        }
        for (const LineRule& rule : kLines) {
            // A row outside the file's version uses up no line, and its field keeps the default: a
            // version 9 file has no "timing" line and so reads as Enhanced.
            if (!inVersions(*version, rule.firstVersion, rule.lastVersion)) {
                continue;
            }
            if (next >= lines.size()) {
                return std::nullopt;
            }
            const std::optional<std::uint32_t> value = lineValue(rule, *version, lines[next++]);
            if (!value) {
                return std::nullopt;
            }
            apply(settings, rule.field, *value);
        }
    }
    // next is at most the number of lines here, so the subspan is valid, and empty when nothing
    // follows the block.
    if (!trailingLinesAreSelections(std::span(lines).subspan(next), text)) {
        return std::nullopt;
    }
    return settings;
}

std::optional<std::string> displaySettingsText(const DisplaySettings& settings) {
    std::string text =
        std::string(runtime::kDisplayHeaderPrefix) + std::to_string(kDisplaySettingsVersion) + "\n";
    for (const LineRule& rule : kLines) {
        if (!inVersions(kDisplaySettingsVersion, rule.firstVersion, rule.lastVersion)) {
            continue;
        }
        const std::uint32_t value = valueOf(settings, rule.field);
        std::string spelled;
        if (rule.spellings.empty()) {
            if (value > kMaxIntegerScale) {
                // Refused rather than cut down to 32, since the parser would reject the written
                // line.
                return std::nullopt;
            }
            spelled = std::to_string(value);
        } else {
            for (const Spelling& spelling : rule.spellings) {
                // The version test matters as much as the code: it passes over spellings that are
                // only read, such as "sharp" and "smooth".
                if (spelling.code == value &&
                    inVersions(kDisplaySettingsVersion, spelling.firstVersion,
                               spelling.lastVersion)) {
                    spelled = spelling.text;
                    break;
                }
            }
            // No current spelling has this value, as with a scaling of 7. Writing an empty value
            // would make a file that the parser refuses as a whole.
            if (spelled.empty()) {
                return std::nullopt;
            }
        }
        text += rule.key;
        text += '=';
        text += spelled;
        text += '\n';
    }
    return text;
}

std::optional<DisplaySettings> readDisplaySettings(const std::filesystem::path& path) {
    requireIniExtension(path);
    // Held until the return, and released as well when the reading throws.
    const std::lock_guard lock(runtime::settingsFileMutex());
    const runtime::SettingsFileContents contents = runtime::inspectSettingsFile(path);
    if (contents.state != runtime::SettingsFileState::Present) {
        return std::nullopt;
    }
    return parseDisplaySettingsText(contents.text);
}

DisplaySettings loadDisplaySettings(const std::filesystem::path& path) {
    // A missing file and a damaged one both end as defaults here, but a read error still throws.
    return readDisplaySettings(path).value_or(DisplaySettings{});
}

bool writeDisplaySettings(const std::filesystem::path& path, const DisplaySettings& settings) {
    return writeDisplaySettings(platform::systemFileSystem(), path, settings);
}

bool writeDisplaySettings(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                          const DisplaySettings& settings) {
    requireIniExtension(path);
    // A bare file name has no parent path, so no folder is made for it. This step comes before the
    // settings are checked, so the folder may exist afterwards even when the values are refused.
    if (path.has_parent_path() && fileSystem.createFolders(path.parent_path()) != 0) {
        return false;
    }
    const std::optional<std::string> text = displaySettingsText(settings);
    if (!text) {
        return false;
    }
    // The text holds the display block only; this call brings in the selection lines already in
    // the file, so writing the text directly would lose them.
    return runtime::preserveSavedGameSelections(fileSystem, path, *text);
}

}  // namespace tvn::app

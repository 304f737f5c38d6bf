#include "storage/saved_game_selections.h"

#include <stdexcept>
#include <system_error>
#include <vector>

#include "common/text_lines.h"
#include "platform/atomic_file_write.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/wide_text.h"
#include "platform/windows_path_rules.h"
#include "storage/preserved_generation_name.h"

namespace tvn::runtime {

namespace {

[[noreturn]] void failRead() {
    throw std::runtime_error("Cannot read settings");
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isForbiddenNameByte(unsigned char byte) {
    return byte < 0x20 || platform::isReservedWindowsNameCharacter(static_cast<char>(byte));
}

bool writeSettingsText(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                       std::string_view text) {
    // Every reader refuses a larger file, and then every later rewrite too: refusing this one
    // write is what keeps the player's settings readable.
    if (text.size() > kSettingsFileLimit) {
        throw std::runtime_error("Settings file would exceed its limit");
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return platform::writeFileAtomically(fileSystem, path, std::span(bytes, text.size()))
        .succeeded();
}

// Moves a settings file of another program to its name followed by ".unsupported-" and the steady
// clock's nanoseconds, never over an existing file; a link is never moved. False when it stays.
bool setForeignSettingsAside(platform::FileSystem& fileSystem, const std::filesystem::path& path) {
    const std::filesystem::path file = platform::toExtendedLengthPath(path);
    const platform::FileStatus status = fileSystem.status(file);
    if (status.failed() || status.isLink || status.kind != platform::PathKind::File) {
        return false;
    }
    std::filesystem::path aside = file;
    aside += ".unsupported-" + std::to_string(steadyClockNanoseconds());
    return fileSystem.moveWithoutReplacing(file, aside) == 0;
}

// isValidSavedGameFolderName, with a name that is not UTF-8 refused like any other bad name.
bool isValidUtf8FolderName(std::string_view name) {
    try {
        return isValidSavedGameFolderName(name);
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

std::vector<std::string_view> settingsFileLines(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return splitLines(text, TrailingCr::Dropped);
}

bool isOwnSettingsHeader(std::string_view firstLine) {
    return firstLine.starts_with(kDisplayHeaderPrefix) || firstLine == kSelectionsOnlyHeader;
}

std::mutex& settingsFileMutex() {
    // Process-wide by nature: the file is one per process, its writers run on different
    // threads and know nothing of each other. A mutex holds no game state.
    static std::mutex mutex;
    return mutex;
}

SettingsFileContents inspectSettingsFile(const std::filesystem::path& path) {
    std::filesystem::path extended;
    try {
        extended = platform::toExtendedLengthPath(path);
    } catch (const std::filesystem::filesystem_error&) {
        failRead();
    }
    // Only a definite "does not exist" is a missing file: one that cannot be read is never taken
    // for missing, so that no writer replaces it.
    const platform::WholeFileRead read =
        platform::readWholeFileWith(extended, platform::FileSharing::ReadWrite,
                                    platform::FileLinks::Follow, kSettingsFileLimit);
    switch (read.outcome) {
        case platform::WholeReadOutcome::Read:
            return {SettingsFileState::Present, std::string(read.bytes.begin(), read.bytes.end())};
        case platform::WholeReadOutcome::NotFound:
            return {SettingsFileState::Missing, {}};
        case platform::WholeReadOutcome::TooLarge:
            return {SettingsFileState::Oversized, {}};
        case platform::WholeReadOutcome::CannotOpen:
        case platform::WholeReadOutcome::Incomplete:
            break;
    }
    failRead();
}

std::string readSettingsFileText(const std::filesystem::path& path) {
    SettingsFileContents contents = inspectSettingsFile(path);
    if (contents.state == SettingsFileState::Oversized) {
        throw std::runtime_error("Settings file exceeds its limit");
    }
    return std::move(contents.text);
}

SavedGameSelections parseSavedGameSelections(std::string_view text) {
    SavedGameSelections selections;
    bool careerSeen = false;
    bool multiplayerSeen = false;
    for (const std::string_view line : settingsFileLines(text)) {
        std::string* name = nullptr;
        bool* seen = nullptr;
        std::string_view value;
        if (line.starts_with(kCareerSelectionKey)) {
            name = &selections.careerFolder;
            seen = &careerSeen;
            value = line.substr(kCareerSelectionKey.size());
        } else if (line.starts_with(kMultiplayerSelectionKey)) {
            name = &selections.multiplayerFolder;
            seen = &multiplayerSeen;
            value = line.substr(kMultiplayerSelectionKey.size());
        } else {
            continue;
        }
        if (!value.empty() && !isValidUtf8FolderName(value)) {
            throw std::runtime_error("Invalid saved-game preference");
        }
        if (*seen) {
            throw std::runtime_error("Duplicate saved-game preference");
        }
        *seen = true;
        *name = std::string(value);
    }
    return selections;
}

SavedGameSelections readSavedGameSelections(const std::filesystem::path& path) {
    const std::lock_guard lock(settingsFileMutex());
    return parseSavedGameSelections(readSettingsFileText(path));
}

bool updateSavedGameSelection(const std::filesystem::path& path, std::string_view name,
                              SelectionSlot slot, ForeignSettingsFile foreign) {
    return updateSavedGameSelection(platform::systemFileSystem(), path, name, slot, foreign);
}

bool updateSavedGameSelection(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                              std::string_view name, SelectionSlot slot,
                              ForeignSettingsFile foreign) {
    if (slot != SelectionSlot::Career && slot != SelectionSlot::Multiplayer) {
        throw std::invalid_argument("Invalid saved-game selection slot");
    }
    if (!name.empty() && !isValidUtf8FolderName(name)) {
        return false;
    }
    const std::lock_guard lock(settingsFileMutex());
    std::string text = readSettingsFileText(path);
    if (const std::vector<std::string_view> lines = settingsFileLines(text);
        !text.empty() && (lines.empty() || !isOwnSettingsHeader(lines.front()))) {
        // Not a file of this program: it is left as it is, or kept whole under another name.
        if (foreign == ForeignSettingsFile::Keep || !setForeignSettingsAside(fileSystem, path)) {
            return false;
        }
        text.clear();
    }
    SavedGameSelections selections = parseSavedGameSelections(text);
    (slot == SelectionSlot::Career ? selections.careerFolder : selections.multiplayerFolder) =
        std::string(name);
    if (text.empty()) {
        text = std::string(kSelectionsOnlyHeader) + "\n";
    }
    return writeSettingsText(fileSystem, path,
                             appendSelectionLines(removeSelectionLines(text), selections));
}

bool preserveSavedGameSelections(const std::filesystem::path& path, std::string_view displayText) {
    return preserveSavedGameSelections(platform::systemFileSystem(), path, displayText);
}

bool preserveSavedGameSelections(platform::FileSystem& fileSystem,
                                 const std::filesystem::path& path, std::string_view displayText) {
    const std::lock_guard lock(settingsFileMutex());
    const SavedGameSelections selections = parseSavedGameSelections(readSettingsFileText(path));
    return writeSettingsText(fileSystem, path, appendSelectionLines(displayText, selections));
}

bool isSavedGameSelectionLine(std::string_view line) {
    std::string_view value;
    if (line.starts_with(kCareerSelectionKey)) {
        value = line.substr(kCareerSelectionKey.size());
    } else if (line.starts_with(kMultiplayerSelectionKey)) {
        value = line.substr(kMultiplayerSelectionKey.size());
    } else {
        return false;
    }
    return value.empty() || isValidUtf8FolderName(value);
}

std::string removeSelectionLines(std::string_view text) {
    std::string result;
    for (const std::string_view line : settingsFileLines(text)) {
        if (line.starts_with(kCareerSelectionKey) || line.starts_with(kMultiplayerSelectionKey)) {
            continue;
        }
        result += line;
        result += '\n';
    }
    return result;
}

std::string appendSelectionLines(std::string_view text, const SavedGameSelections& selections) {
    std::string result(text);
    result += kCareerSelectionKey;
    result += selections.careerFolder;
    result += '\n';
    result += kMultiplayerSelectionKey;
    result += selections.multiplayerFolder;
    result += '\n';
    return result;
}

bool isValidSavedGameFolderName(std::string_view name) {
    if (name.empty() || name.size() > 1024) {
        return false;
    }
    if (name == "." || name == ".." || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    // The name becomes a path element on Windows, which takes UTF-16: a name that has no UTF-16
    // form is no name at all, and the caller learns it as an error rather than a "no".
    if (!platform::strictWideFromUtf8(name)) {
        throw std::system_error(std::make_error_code(std::errc::illegal_byte_sequence),
                                "Saved-game folder name is not UTF-8");
    }
    // A single path element: no separator and no drive or share root, which the forbidden
    // characters below (the separators and ":") already exclude.
    for (const char c : name) {
        if (isForbiddenNameByte(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool isLowercaseHexIdentity(std::string_view text) {
    if (text.size() != 32) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace tvn::runtime

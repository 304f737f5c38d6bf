#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tvn::runtime {

// The folder names of the last career and the last multiplayer game the player used, kept in
// "settings.ini" after the display lines. Each is empty (nothing selected) or a name that
// isValidSavedGameFolderName accepts.
struct SavedGameSelections {
    std::string careerFolder;       // slot 0, UTF-8
    std::string multiplayerFolder;  // slot 1, UTF-8
    friend bool operator==(const SavedGameSelections&, const SavedGameSelections&) = default;
};

enum class SelectionSlot : std::uint32_t {
    Career = 0,
    Multiplayer = 1,
};

inline constexpr std::string_view kCareerSelectionKey = "last-career-folder=";
inline constexpr std::string_view kMultiplayerSelectionKey = "last-multiplayer-folder=";
// The start of the first line of a file with display lines; the version number follows.
inline constexpr std::string_view kDisplayHeaderPrefix = "TVN display ";
// The first line of a file that holds selections and no display lines.
inline constexpr std::string_view kSelectionsOnlyHeader = "TVN selections 1";
// Every reader of "settings.ini" refuses a larger file.
inline constexpr std::size_t kSettingsFileLimit = 8192;

// The lines of a settings text, as every reader of the file takes them: a UTF-8 byte-order mark
// at the start is skipped (a text editor may add one; this program never writes one), the text
// is split at LF and one CR is dropped at the end of every line, the last one's included. A
// text that ends with LF has no empty line after it. The views point into `text`.
std::vector<std::string_view> settingsFileLines(std::string_view text);

// Whether a first line (as settingsFileLines gives it) heads a file of this program: display
// lines of any version ("TVN display " and anything after it) or "TVN selections 1" exactly.
bool isOwnSettingsHeader(std::string_view firstLine);

// The one lock of the whole process around every read and every read-modify-write of
// "settings.ini": the display lines are rewritten on the UI thread and the selection lines on
// the save writer thread, and each rewrite must keep the other's lines. Held only while
// reading, parsing and replacing the file, never while waiting for anything else.
std::mutex& settingsFileMutex();

enum class SettingsFileState {
    Missing,    // the system says definitely that the file does not exist
    Oversized,  // more than kSettingsFileLimit bytes
    Present,    // `text` holds the whole file
};

struct SettingsFileContents {
    SettingsFileState state = SettingsFileState::Missing;
    std::string text;
};

// The settings file as bytes, opened through its extended-length form in binary mode, shared
// for reading and writing. Any failure other than a definite "not found" (no access, a
// sharing conflict, a folder in its place, a read error) throws std::runtime_error
// "Cannot read settings": a file that exists but cannot be read is never taken for a missing
// one, so no writer replaces it. The caller holds settingsFileMutex.
SettingsFileContents inspectSettingsFile(const std::filesystem::path& path);

// The whole file text; empty for a missing file. Throws std::runtime_error "Settings file
// exceeds its limit" above kSettingsFileLimit bytes and "Cannot read settings" as
// inspectSettingsFile. The caller holds settingsFileMutex.
std::string readSettingsFileText(const std::filesystem::path& path);

// The selections named in a settings text (settingsFileLines); only lines beginning with a
// selection key count. Throws std::runtime_error "Invalid saved-game preference" for a
// non-empty name that isValidSavedGameFolderName refuses or that is not UTF-8, and "Duplicate
// saved-game preference" for a key given twice.
SavedGameSelections parseSavedGameSelections(std::string_view text);

// The selections of the file under settingsFileMutex; two empty names for a missing file.
// Throws the errors of readSettingsFileText and parseSavedGameSelections.
SavedGameSelections readSavedGameSelections(const std::filesystem::path& path);

// What a selection update does with a settings file that is not this program's (its first line
// fails isOwnSettingsHeader): leaves it alone and fails, or, once the player has asked to try
// again, sets it aside under its name followed by ".unsupported-" and the steady clock's
// nanoseconds, as the launcher does with settings it cannot read, and writes a new file.
enum class ForeignSettingsFile {
    Keep,
    SetAside,
};

// Replaces one slot's name in the file, keeping every other line. False, without touching the
// file, for a name that isValidSavedGameFolderName refuses (or that is not UTF-8) and for a
// file that is not this program's, unless `foreign` sets it aside (false also when that move
// fails or the file is a link); a missing or set-aside file becomes a selections-only file. Read
// and parse failures are thrown, and so is std::runtime_error "Settings file would exceed its
// limit" when the new text would be larger than kSettingsFileLimit (nothing is written then: a
// larger file would lock every reader out); true when the file now holds the new selection.
bool updateSavedGameSelection(const std::filesystem::path& path, std::string_view name,
                              SelectionSlot slot,
                              ForeignSettingsFile foreign = ForeignSettingsFile::Keep);
// The same with the file moved and replaced through `fileSystem` (the reads go to the system).
bool updateSavedGameSelection(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                              std::string_view name, SelectionSlot slot,
                              ForeignSettingsFile foreign = ForeignSettingsFile::Keep);

// Replaces the file by `displayText` followed by the selection lines it held before (any other
// old line is dropped), under settingsFileMutex. Read and parse failures are thrown, and so is
// the limit error of updateSavedGameSelection; true when the file now holds the new text.
bool preserveSavedGameSelections(const std::filesystem::path& path, std::string_view displayText);
bool preserveSavedGameSelections(platform::FileSystem& fileSystem,
                                 const std::filesystem::path& path, std::string_view displayText);

// A line that begins with one of the two keys and whose name is empty or valid (a name that is
// not UTF-8 is not valid here). An empty line is not one.
bool isSavedGameSelectionLine(std::string_view line);

// The text without its selection lines (settingsFileLines), every remaining line ended by LF:
// CR LF becomes LF and a byte-order mark goes.
std::string removeSelectionLines(std::string_view text);

// The text followed by both selection lines, each ended by LF.
std::string appendSelectionLines(std::string_view text, const SavedGameSelections& selections);

// A saved-game folder name: 1 to 1,024 bytes of UTF-8; not "." or ".."; not ending in a dot
// or a space; one path element only; no byte below 0x20 and none of < > : " / \ | ? *.
// A name that is not valid UTF-8 cannot be a path on Windows and throws std::system_error.
bool isValidSavedGameFolderName(std::string_view name);

// Exactly 32 characters, each 0-9 or a-f.
bool isLowercaseHexIdentity(std::string_view text);

}  // namespace tvn::runtime

#include "storage/saved_game_entry.h"

#include "platform/wide_text.h"

namespace tvn::runtime {

std::string SavedGameEntry::folderNameUtf8() const {
    // A career the library has not placed yet is known by its identity, so that the open career
    // and its list entry still match before the first write lands.
    return folder.empty() ? identity : utf8FromPath(folder.filename());
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace {

// A path holds UTF-16 on Windows and bytes elsewhere: one overload for each, the other unused.
[[maybe_unused]] std::optional<std::string> strictUtf8(const std::wstring& native) {
    return platform::strictUtf8FromWide(native);
}

[[maybe_unused]] std::optional<std::string> strictUtf8(const std::string& native) {
    if (!platform::strictWideFromUtf8(native)) {
        return std::nullopt;
    }
    return native;
}

}  // namespace

std::optional<std::string> strictUtf8FromPath(const std::filesystem::path& path) {
    return strictUtf8(path.native());
}

}  // namespace tvn::runtime

#include "storage/saved_game_entry.h"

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

}  // namespace tvn::runtime

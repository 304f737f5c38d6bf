#include "storage/saved_game_folder_name.h"

#include "platform/windows_path_rules.h"

namespace tvn::runtime {

namespace {

// Everything outside printable ASCII is replaced too, so that a folder name reads the same in
// every code page.
bool isReplaced(unsigned char byte) {
    return byte < 0x20 || byte > 0x7E ||
           platform::isReservedWindowsNameCharacter(static_cast<char>(byte));
}

}  // namespace

std::string sanitiseSavedGameFolderName(std::string_view name) {
    std::string stem;
    stem.reserve(name.size());
    for (const char c : name) {
        stem += isReplaced(static_cast<unsigned char>(c)) ? '_' : c;
    }
    // Windows drops trailing dots and spaces from a name, so a folder named with them could not
    // be found again under its own name.
    while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) {
        stem.pop_back();
    }
    return stem.empty() ? std::string("Saved Game") : stem;
}

}  // namespace tvn::runtime

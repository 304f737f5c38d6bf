#include "storage/saved_game_folder_name.h"

namespace tvn::runtime {

namespace {

bool isReplaced(unsigned char byte) {
    if (byte < 0x20 || byte > 0x7E) {
        return true;
    }
    switch (byte) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return true;
        default:
            return false;
    }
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

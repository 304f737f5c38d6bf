/*
 * Helpers that list and compare the files of a category folder, and that change index bytes so
 * that a reader rejects them.
 */
#include "hall_category_files.h"

#include "fixtures/file_bytes.h"
#include "hall_test_support.h"

#include "storage/saved_game_entry.h"

namespace tvn::runtime::testing_support {

std::set<std::string> ghostFolderNames(const fs::path& root) {
    std::set<std::string> names;
    // A directory_iterator on a missing folder would throw; a category without ghosts gives an
    // empty set.
    if (!fs::exists(root / "ghosts")) {
        return names;
    }
    for (const auto& item : fs::directory_iterator(root / "ghosts")) {
        names.insert(utf8FromPath(item.path().filename()));
    }
    return names;
}

std::set<std::string> filesHolding(const fs::path& folder, const std::vector<std::uint8_t>& bytes) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.is_regular_file() && fixtures::readFileBytes(item.path()) == bytes) {
            names.insert(utf8FromPath(item.path().filename()));
        }
    }
    return names;
}

std::vector<std::uint8_t> damaged(std::vector<std::uint8_t> bytes) {
    // XOR with a nonzero value always changes the byte, and the closing checksum is not renewed.
    // The input must not be empty.
    bytes[bytes.size() / 2] ^= 0x5A;
    return bytes;
}

std::vector<std::uint8_t> unsupportedVersion(std::vector<std::uint8_t> bytes) {
    bytes[4] = 2;                       // the version field follows the magic
    return resealed(std::move(bytes));  // another release's index keeps its closing checksum
}

}  // namespace tvn::runtime::testing_support

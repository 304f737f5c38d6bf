#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "storage/saved_game_read.h"

namespace tvn::runtime {

// One saved game as the lists show it: a career or a multiplayer game. The last six fields are
// set only by the multiplayer store; careers keep their defaults.
struct SavedGameEntry {
    std::string identity;  // 32 lowercase hexadecimal characters, the game's permanent identity
    std::string name;      // as the player typed it (careers: 1..12 bytes of 0x20..0x7E)
    std::uint32_t division = 0;   // 0..3 (image byte 0x1C9CE)
    std::uint32_t league = 0;     // 0 Normal or 11 Super (image byte 0x1C9D0)
    std::uint64_t savedTime = 0;  // milliseconds since 1970-01-01 UTC, stamped by the front end
    SavedGameFileState state = SavedGameFileState::Valid;  // how the entry's file was read
    std::filesystem::path folder;  // absolute; empty until the folder library places the entry
    std::uint32_t playerCount = 1;
    std::uint32_t championshipNumber = 0;
    std::uint32_t round = 0;
    bool championshipRunning = false;
    bool report = false;
    bool finish = false;

    // The entry's folder key: the last element of the folder as UTF-8, the identity without a
    // folder.
    std::string folderNameUtf8() const;

    friend bool operator==(const SavedGameEntry&, const SavedGameEntry&) = default;
};

// UTF-8 text to a path element and back, the same on every build (a path holds UTF-16 on
// Windows and bytes elsewhere).
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

// The UTF-8 form of a path element found on disk; none when it has none (Windows: an unpaired
// surrogate; elsewhere: bytes that are not well-formed UTF-8). Such a name is never one this
// program made, so a listing skips it instead of failing over it.
std::optional<std::string> strictUtf8FromPath(const std::filesystem::path& path);

}  // namespace tvn::runtime

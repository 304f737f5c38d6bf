#pragma once

#include <cstddef>
#include <cstdint>

namespace tvn::runtime {

// One of the 32 boards of a Hall table. Keys are compared through their board indexes.
struct HallBoardKey {
    std::uint32_t track = 0;    // the original track number, 0..7
    std::uint8_t super = 0;     // 0 Normal league, 1 Super league
    std::uint8_t raceKind = 0;  // 0 single lap, 1 three-lap race
};

constexpr std::uint32_t kHallBoardCount = 32;

// Every board, Original or Enhanced, holds at most this many entries.
inline constexpr std::size_t kMaxHallBoardEntries = 20;

// track x 4 + Super x 2 + race kind; a field out of range: std::invalid_argument
// "Invalid Hall board".
std::uint32_t hallBoardIndex(HallBoardKey key);

// The key of a board index; 32 or more: std::invalid_argument "Invalid Hall board index".
HallBoardKey hallBoardKeyFromIndex(std::uint32_t index);

}  // namespace tvn::runtime

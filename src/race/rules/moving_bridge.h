#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

// The bridge of original track 5, whose middle (segment 51) rises and falls while no car is on
// it: it rewrites the bridge piece's height profile in the track database, the heights of four
// point records of segment 51 in the generated point stream, and the opponent's speed bytes of
// the bridge segments.
namespace tvn {

inline constexpr std::uint8_t kMovingBridgeTrack = 5;

struct MovingBridgeInputs {
    std::uint8_t trackId = 0;          // b 0x1CA33
    std::uint8_t playerSegment = 0;    // b 0x1BB1C
    std::uint8_t opponentSegment = 0;  // b 0x1BB1D
    std::uint8_t paceBorrow = 0;       // b 0x1BBCD; bit 7 holds the counter

    friend bool operator==(const MovingBridgeInputs&, const MovingBridgeInputs&) = default;
};

struct MovingBridgeTable {
    // b 0x5A996 + k: entries 0..15 the speed of segments 51 and 52 over the triangle, entries
    // 16..31 the steps of the approach speeds (segments 48..50).
    std::array<std::uint8_t, 32> steps{};
    std::uint16_t pieceWord = 0;    // w 0x1F060: piece 95's pointer, low byte first
    std::uint16_t baseHeightA = 0;  // w 0x1C6B6: segment 51's side A
    // w 0x1C6B8, the crest's base. It is the word after segment 51's side A height, that is
    // segment 52's side A height (segment 51's side B height is at 0x1C77E); the original reads
    // this word.
    std::uint16_t baseHeightB = 0;

    friend bool operator==(const MovingBridgeTable&, const MovingBridgeTable&) = default;
};

struct MovingBridgeState {
    std::uint8_t counter = 0;                      // b 0x1BBB0, the triangle counter
    std::uint8_t hold = 0;                         // b 0x1BB3F
    std::uint8_t active = 0;                       // b 0x1BB71, 0x80 once the bridge has moved
    std::uint8_t pointCount = 0;                   // b 0x1BB1B
    std::uint16_t heightAccumulator = 0;           // w 0x1BC2A
    std::uint16_t heightStep = 0;                  // w 0x1BBF6
    std::uint16_t pieceWord = 0;                   // w 0x1BCC0
    std::array<std::uint8_t, 2> bridgeSpeeds{};    // b 0x1C985, 0x1C986: segments 51, 52
    std::array<std::uint8_t, 3> approachSpeeds{};  // b 0x1C982 .. 0x1C984: segments 48..50
    // 36 two-byte points of the bridge piece, high byte first, in the track database.
    std::array<std::uint8_t, 72> profile{};
    // Side A and B heights of segment 51's stream records 0 and 5, then of records 1 and 4:
    // at P + 6, 12, 76, 82, 20, 26, 62, 68 with P = l 0x7AAE6. Read only while active.
    std::array<std::uint16_t, 8> streamHeights{};

    friend bool operator==(const MovingBridgeState&, const MovingBridgeState&) = default;
};

// Result bits of stepMovingBridge.
inline constexpr std::uint16_t kBridgeMoved = 0x0001;
inline constexpr std::uint16_t kBridgeMovedWhileActive = 0x0100;

MovingBridgeInputs readMovingBridgeInputs(const ChipRamImage& image);
MovingBridgeTable readMovingBridgeTable(const ChipRamImage& image);

// The stream words go through the image's checked access: a pointer that puts one at or past
// the image's end fails with its std::out_of_range.
MovingBridgeState readMovingBridgeState(const ChipRamImage& image, const MovingBridgeTable& table);

// One tick of the bridge. Returns 0 when it stayed put (or off track 5), kBridgeMoved when it
// moved, with kBridgeMovedWhileActive too when it had moved before.
std::uint16_t stepMovingBridge(const MovingBridgeTable& table, const MovingBridgeInputs& inputs,
                               MovingBridgeState& state);

// Writes back what the step's result says it changed.
void writeMovingBridgeState(ChipRamImage& image, const MovingBridgeTable& table,
                            const MovingBridgeState& state, std::uint16_t result);

// One tick of the bridge in the image: its inputs, table and state read, stepped and written
// back. Returns what stepMovingBridge returns.
std::uint16_t stepMovingBridgeInImage(ChipRamImage& image);

}  // namespace tvn

#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/track_progress_state.h"

// The opponent steps' record; fields named by the image address they mirror.
namespace tvn {

struct OpponentState {
    // 1: the opponent works in the same progress fields as the player.
    TrackProgressState progress;
    // 2
    std::uint32_t l625A2 = 0;  // the random generator's state
    std::uint8_t b625A6 = 0;   // and its output byte
    std::uint8_t b1BB1D = 0, b1BB3C = 0, b1BB44 = 0, b1BBB8 = 0, b1BBC7 = 0, b1BBC0 = 0, b1BBC2 = 0,
                 b1BB9D = 0, b1BBBD = 0, b1BBBE = 0, b1BBBF = 0, b1BB45 = 0, b1BB4A = 0;
    std::uint8_t b1BBED = 0;  // read only: never written back
    // 3
    std::uint16_t w1BB0C = 0, w1BBEE = 0, w1BBF0 = 0, w63EDE = 0;
    std::array<std::uint16_t, 3> w1BD5E{};  // w 0x1BD5E .. w 0x1BD62
    std::array<std::uint16_t, 3> w1BD6E{};  // w 0x1BD6E .. w 0x1BD72
    std::array<std::uint16_t, 3> w1BD76{};  // w 0x1BD76 .. w 0x1BD7A
    std::array<std::uint16_t, 3> w1BD7E{};  // w 0x1BD7E .. w 0x1BD82
    // 4
    std::array<std::uint16_t, 4> w1BD66{};  // w 0x1BD66 .. w 0x1BD6C
    std::array<std::uint16_t, 4> w1BD86{};  // w 0x1BD86 .. w 0x1BD8C
    std::array<std::uint16_t, 4> w1BF64{};  // w 0x1BF64 .. w 0x1BF6A
    // 5
    std::array<std::uint16_t, 16> w1BD8E{};  // w 0x1BD8E + 2k
    std::array<std::uint16_t, 16> w1BDAE{};  // w 0x1BDAE + 2k
    // 6
    std::uint16_t w1BC02 = 0, w1BC04 = 0, w1BC06 = 0, w1BC08 = 0, w1BC0A = 0, w1BC0C = 0,
                  w1BB12 = 0, w1BC24 = 0, w1BBF2 = 0, w1BC4C = 0, w5A54E = 0, w1BB2A = 0,
                  w1BB2C = 0, w1BBEC = 0;
    // 7
    std::uint32_t l1BB18 = 0;  // read only: its bytes are written from their own fields
    std::uint8_t b1BB40 = 0, b1BBA6 = 0, b1BB43 = 0, b1BBE6 = 0, b1BC41 = 0, b1BBBA = 0, b1BB91 = 0,
                 b1BB18 = 0, b1BB19 = 0;
};

OpponentState readOpponentState(const ChipRamImage& image);

// Writes the progress fields with writeTrackProgressState, then every other field but b 0x1BBED
// and l 0x1BB18.
void writeOpponentState(ChipRamImage& image, const OpponentState& state);

}  // namespace tvn

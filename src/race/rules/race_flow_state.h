#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

// The race flow steps' records; fields named by the image address they mirror.
namespace tvn {

struct RaceFlowState {
    std::uint8_t b1BB6F = 0, b1BBC8 = 0, b1BB41 = 0, b1BB6C = 0, b1BB75 = 0, b1BBB4 = 0, b1BB63 = 0,
                 b57C5B = 0, b1BBA4 = 0, b1BBB9 = 0, b1BB8E = 0, b5E65A = 0, b5E65B = 0, b1BB8C = 0;
    // Host-only: they keep the message word and byte 0x5E65B during a pause, and belong to no
    // image address (never read, never written back).
    std::array<std::uint8_t, 3> spare{};
    std::uint8_t b5DABE = 0;
    std::uint8_t b616D8 = 0;  // the six-field hold
    std::uint8_t b1BCC8 = 0, b1B816 = 0, b5D724 = 0, b1C9CF = 0;
    std::uint16_t w1BBF4 = 0, w1BC62 = 0, w69EDE = 0;
    std::uint32_t l6A584 = 0, l6A588 = 0, l6A58C = 0, l6A590 = 0, l1B812 = 0, l636B8 = 0;
};

struct RaceFlowInput {
    std::uint8_t b1BBDF = 0, b1BB7E = 0, b1BB9C = 0;
    std::uint8_t b1BCD0 = 0;  // the height word's high byte
    std::uint8_t b1BB9B = 0, b1BBAF = 0, b1BBCC = 0, b1BB73 = 0, b1C9CF = 0;
    std::uint8_t pauseKey = 0;  // 1 when the key table entry 0xEAEF is 0xB3 (key down)
    std::uint8_t quitKey = 0;   // 1 when 0xEB1B is 0xB3
    std::uint8_t b1CA22 = 0, b1BBB5 = 0, b625A6 = 0;
    std::uint16_t w23C32 = 0;
    std::uint32_t l625A2 = 0;
};

RaceFlowState readRaceFlowState(const ChipRamImage& image);
void writeRaceFlowState(ChipRamImage& image, const RaceFlowState& state);
RaceFlowInput readRaceFlowInput(const ChipRamImage& image);

}  // namespace tvn

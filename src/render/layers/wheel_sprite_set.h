#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tvn {

inline constexpr std::uint32_t kWheelSprites = 12;

// One wheel hardware sprite: two data words a row, A carrying bit 0 and B bit 1 of the 2-bit
// colour index of each of its 16 pixels (bit 15 leftmost).
struct WheelSprite {
    std::uint32_t address = 0;
    std::vector<std::array<std::uint16_t, 2>> rows;

    friend bool operator==(const WheelSprite&, const WheelSprite&) = default;
};

// The twelve wheel sprites (original objects 37..48) and their colours; colour 0 is never drawn.
struct WheelSpriteSet {
    std::array<std::uint32_t, kWheelSprites> addresses{};
    std::array<WheelSprite, kWheelSprites> sprites;
    std::array<std::uint32_t, 4> colours{};  // 0xRRGGBB

    friend bool operator==(const WheelSpriteSet&, const WheelSpriteSet&) = default;
};

// The sprites as the image build laid them out. Sprite colours take each 4-bit channel times 17.
// std::invalid_argument "Expected 512 KiB initialized Chip RAM image", "Wheel sprite word outside
// local assets", "Wheel sprite extent outside local assets", "Wheel sprite has no original DMA
// terminator".
WheelSpriteSet decodeWheelSprites(std::span<const std::uint8_t> image);

}  // namespace tvn

/*
 * Works out where each wheel sprite stands in the picture from the two header words at its address
 * in the Chip RAM image. The addresses and the row counts come from a WheelSpriteSet decoded
 * earlier, while positions are read afresh from the image. When the flag byte is set, the vertical
 * bytes are first replaced in local copies, so the image is never written. A failed check throws,
 * so no partly filled result is returned.
 */
#include "render/layers/wheel_sprite_placements.h"

#include <stdexcept>

#include "common/chip_ram_image.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "render/layers/checked_bytes.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace pi = prepared_image_address;

constexpr const char* kOutside = "Wheel sprite word outside local assets";

}  // namespace

WheelSpritePlacements readWheelSpritePlacements(const WheelSpriteSet& sprites,
                                                std::span<const std::uint8_t> image) {
    if (image.data() == nullptr || image.size() != ChipRamImage::kSize) {
        throw std::invalid_argument("Expected 512 KiB initialized Chip RAM image");
    }
    const std::uint16_t base = checkedWord(image, pi::kWheelSpriteVerticalBase, kOutside);
    const bool reposition = image[cockpit_address::kWheelSpriteFlag] != 0;
    WheelSpritePlacements placements{};
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        const std::uint32_t a = sprites.addresses[i];
        std::uint16_t pos = checkedWord(image, a, kOutside);
        std::uint16_t ctl = checkedWord(image, a + 2, kOutside);
        if (reposition) {
            // The two start and stop line bytes keep their difference; the ninth bits stay.
            const std::uint32_t travel =
                ca::kObjectHeaders + ca::kObjectHeaderBytes * (pi::kFirstWheelSprite + i) + 6;
            const std::uint32_t v =
                ((base & 0xFFu) + (checkedWord(image, travel, kOutside) & 0xFFu)) & 0xFFu;
            // Moves the stop by as much as the start. Start 100 and stop 130 with a new start of
            // 120 give 120 + 130 - 100 = 150, still 30 lines.
            const std::uint32_t stop = (v + (ctl >> 8) - (pos >> 8)) & 0xFFu;
            pos = static_cast<std::uint16_t>((v << 8) | (pos & 0xFF));
            ctl = static_cast<std::uint16_t>((stop << 8) | (ctl & 0xFF));
        }
        if ((ctl & 0x80) != 0) {
            throw std::invalid_argument("Original wheel sprites use independent two-plane mode");
        }
        // Lines have nine bits: control bit 2 is the start's bit 8 and control bit 1 the stop's,
        // each shifted up to 256.
        const std::int32_t vstart = (pos >> 8) | ((ctl & 4) << 6);
        const std::int32_t vstop = (ctl >> 8) | ((ctl & 2) << 7);
        WheelSpritePlacement& placement = placements[i];
        // The position byte holds the upper eight bits of the horizontal position and control bit
        // 0 the lowest. A byte of 0x50 with bit 0 set gives 161 - 128 = 33.
        placement.x = ((pos & 0xFF) * 2 + (ctl & 1)) - 128;
        placement.y = vstart - base;
        // The difference is taken modulo 512, so a stop one line above its start becomes 511 and
        // not a negative height. The row check below must therefore follow it, or a reader would
        // run past the sprite's rows.
        placement.height = static_cast<std::uint32_t>((vstop - vstart) & 511);
        if (placement.height > sprites.sprites[i].rows.size()) {
            throw std::invalid_argument("Wheel sprite header exceeds immutable source rows");
        }
    }
    return placements;
}

}  // namespace tvn

/*
 * Decodes the four sprite colours and the wheel sprites' pixel rows from a Chip RAM image into a
 * set that owns its data. Each sprite is found through the object pointer table, while its row
 * count comes from a separate object header. The whole extent is checked before any row is read,
 * and one bad sprite makes the entire decode throw.
 */
#include "render/layers/wheel_sprite_set.h"

#include <stdexcept>

#include "common/chip_ram_image.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "render/layers/checked_bytes.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace pi = prepared_image_address;

constexpr const char* kOutside = "Wheel sprite word outside local assets";
constexpr std::uint32_t kMaxRows = 256;
constexpr std::uint32_t kLowestSprite = 4096;

// Times 17 repeats a 4-bit digit, so 0 stays 0 and 15 becomes 255: the word 0x0F8 gives 0x00FF88.
std::uint32_t spriteColour(std::uint16_t word) {
    return ((word >> 8) & 15u) * 17u << 16 | ((word >> 4) & 15u) * 17u << 8 | (word & 15u) * 17u;
}

}  // namespace

WheelSpriteSet decodeWheelSprites(std::span<const std::uint8_t> image) {
    if (image.data() == nullptr || image.size() != ChipRamImage::kSize) {
        throw std::invalid_argument("Expected 512 KiB initialized Chip RAM image");
    }
    WheelSpriteSet set;
    for (std::uint32_t i = 0; i < set.colours.size(); ++i) {
        set.colours[i] = spriteColour(checkedWord(image, pi::kSpriteColourWords + 2 * i, kOutside));
    }
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        const std::uint32_t object = pi::kFirstWheelSprite + i;
        const std::uint32_t a = checkedLong(image, pi::kObjectPointerTable + 4 * object, kOutside);
        const std::uint32_t header = ca::kObjectHeaders + ca::kObjectHeaderBytes * object;
        const std::uint16_t first = checkedWord(image, header, kOutside);
        // The header stores the last row's number, so 0 means one row. The sum is 32 bits wide:
        // 0xFFFF gives 65,536, which the row limit refuses.
        const std::uint32_t rows = std::uint32_t{checkedWord(image, header + 2, kOutside)} + 1;
        // The order matters: the row limit keeps 4 * rows small, and the address is known to be
        // below the image size before it is subtracted, so the difference can't wrap. The 8 bytes
        // are the control long before the rows and the terminator long after them; 20 rows need 88
        // bytes.
        if (first != 0 || rows > kMaxRows || a < kLowestSprite || a >= ChipRamImage::kSize ||
            ChipRamImage::kSize - a < 4 * rows + 8) {
            throw std::invalid_argument("Wheel sprite extent outside local assets");
        }
        WheelSprite& sprite = set.sprites[i];
        sprite.address = a;
        sprite.rows.resize(rows);
        for (std::uint32_t j = 0; j < rows; ++j) {
            // The first long at the address holds the sprite's control words.
            sprite.rows[j] = {checkedWord(image, a + 4 + 4 * j, kOutside),
                              checkedWord(image, a + 6 + 4 * j, kOutside)};
        }
        // The terminator lies straight after the last row, so a wrong row count usually shows up
        // here as a long that is not zero.
        if (checkedLong(image, a + 4 + 4 * rows, kOutside) != 0) {
            throw std::invalid_argument("Wheel sprite has no original DMA terminator");
        }
        set.addresses[i] = a;
    }
    return set;
}

}  // namespace tvn

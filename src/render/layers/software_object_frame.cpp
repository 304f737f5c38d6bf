/*
 * Takes from a RAM image what the cockpit's objects need for one picture. Placements come from the
 * object records through bounds-checked reads, while the damage strip is decoded from the
 * displayed screen's four bit planes into one palette index per pixel. The image size and the
 * screen pointer are checked before the strip is read, because its inner loop indexes the image
 * directly.
 */
#include "render/layers/software_object_frame.h"

#include <stdexcept>

#include "common/chip_ram_image.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "common/image_map/race_addresses.h"
#include "render/layers/checked_bytes.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace pa = presentation_address;

constexpr const char* kOutsideImage = "Image word outside supplied bytes";
constexpr std::uint32_t kStripOffset = 4;  // column 32
constexpr std::uint32_t kRowBytes = 40;
constexpr std::uint32_t kPlaneBytes = 8000;

}  // namespace

ObjectPlacement readObjectPlacement(std::span<const std::uint8_t> image, std::uint32_t object) {
    const std::uint32_t header = ca::kObjectHeaders + ca::kObjectHeaderBytes * object;
    ObjectPlacement placement;
    // Width and height are stored less one, so a stored 0 means one word or one row, and 0xFFFF
    // wraps to 0.
    placement.width = static_cast<std::uint16_t>(checkedWord(image, header, kOutsideImage) + 1);
    placement.height =
        static_cast<std::uint16_t>(checkedWord(image, header + 2, kOutsideImage) + 1);
    // Only the low byte counts, in units of 16 pixels: a stored 0x0302 gives column 32.
    placement.x =
        static_cast<std::uint16_t>(16 * (checkedWord(image, header + 4, kOutsideImage) & 0xFF));
    placement.y = static_cast<std::uint16_t>(checkedWord(image, header + 6, kOutsideImage) & 0xFF);
    return placement;
}

SoftwareObjectFrame captureSoftwareObjects(std::span<const std::uint8_t> image) {
    if (image.data() == nullptr || image.size() != ChipRamImage::kSize) {
        throw std::invalid_argument("Expected512KiB initialized Chip RAM image");
    }
    SoftwareObjectFrame frame;
    for (std::uint32_t k = 0; k < frame.placements.size(); ++k) {
        frame.placements[k] = readObjectPlacement(image, k);
    }
    frame.wheelRotationFrame = image[race_address::kWheelRotationFrame];
    frame.flameOn = image[input_address::kBoostActive];
    frame.flameFrame = image[race_address::kFlameFrame];
    const std::uint32_t buffer =
        checkedLong(image, prepared_image_address::kDisplayedScreenPointer, kOutsideImage);
    // The furthest byte read below is 24315 past the buffer start: 4 + 40 * 7 + 31 + 3 * 8000.
    if (buffer > ca::kHighestStripBuffer) {
        throw std::invalid_argument("Captured damage framebuffer outside Chip RAM");
    }
    for (std::uint32_t r = 0; r < kDamageStripRows; ++r) {
        for (std::uint32_t c = 0; c < kDamageStripColumns; ++c) {
            // Row 1, column 9 of the strip is byte 4 + 40 + 1 = 45 of a plane, bit 6.
            const std::uint32_t byte = buffer + kStripOffset + kRowBytes * r + c / 8;
            const unsigned bit = 7 - c % 8;
            std::uint8_t index = 0;
            for (std::uint32_t p = 0; p < 4; ++p) {
                // Plane p supplies bit p of the index.
                index = static_cast<std::uint8_t>(
                    index | (((image[byte + kPlaneBytes * p] >> bit) & 1u) << p));
            }
            frame.damageStrip[r][c] = index;
        }
    }
    return frame;
}

}  // namespace tvn

/*
 * Reads and writes four-plane bitmaps inside the chip RAM image, where a pixel's colour is spread
 * over one bit in each plane. Single pixels are set bit by bit, while stored objects are merged a
 * 16-pixel word at a time through a mask. Object drawing takes its destination from a pointer in
 * the image, and the pair function redirects that pointer to reach both buffers.
 */
#include "render/cockpit/cockpit_framebuffer.h"

#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/prepared_image_addresses.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace pi = prepared_image_address;

constexpr std::uint32_t kPlanes = 4;
constexpr std::uint32_t kObjectWordBytes = 10;  // mask and four planes

}  // namespace

// Read from the image at each call, so a changed pointer takes effect at once. Buffer B is
// addressed as kFramebufferBytes beyond this.
std::uint32_t framebufferA(const ChipRamImage& image) {
    return image.readLong(pi::kDisplayedScreenPointer);
}

void setFramebufferPixel(ChipRamImage& image, std::uint32_t buffer, std::uint32_t x,
                         std::uint32_t y, std::uint8_t colour) {
    // The leftmost pixel is the top bit: x = 10 selects byte 1 and bit 0x20. Colour 5 sets that
    // bit in planes 0 and 2 and clears it in 1 and 3. Coordinates are not clipped, so callers must
    // keep them on the screen.
    const std::uint32_t address = buffer + x / 8 + kFramebufferRowBytes * y;
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
    for (std::uint32_t n = 0; n < kPlanes; ++n) {
        const std::uint32_t at = address + kFramebufferPlaneBytes * n;
        const std::uint8_t byte = image.readByte(at);
        image.writeByte(at, ((colour >> n) & 1) != 0 ? static_cast<std::uint8_t>(byte | bit)
                                                     : static_cast<std::uint8_t>(byte & ~bit));
    }
}

std::uint8_t planeColourOfWords(const ChipRamImage& image, std::uint32_t address) {
    std::uint8_t colour = 0;
    for (std::uint32_t n = 0; n < kPlanes; ++n) {
        // Any nonzero word counts as a set plane: the words 0xFFFF, 0, 0xFFFF, 0 give colour 5.
        if (image.readWord(address + 2 * n) != 0) {
            colour = static_cast<std::uint8_t>(colour | (1u << n));
        }
    }
    return colour;
}

std::uint32_t drawFramebufferObject(ChipRamImage& image, std::uint32_t object) {
    const std::uint32_t header = ca::kObjectHeaders + ca::kObjectHeaderBytes * object;
    // The header stores width and height less one, with width and x in 16-pixel words. Stored
    // values 1 and 7 mean 32 pixels by 8 rows, which takes 2 * 8 * 10 = 160 data bytes.
    const std::uint32_t width = std::uint32_t{image.readWord(header)} + 1;
    const std::uint32_t height = std::uint32_t{image.readWord(header + 2)} + 1;
    const std::uint32_t x = image.readWord(header + 4) & 0xFF;
    const std::uint32_t y = image.readWord(header + 6) & 0xFF;
    std::uint32_t data = image.readLong(pi::kObjectPointerTable + 4 * object);
    const std::uint32_t target = image.readLong(pi::kObjectScreenPointer);
    for (std::uint32_t r = 0; r < height; ++r) {
        for (std::uint32_t k = 0; k < width; ++k, data += kObjectWordBytes) {
            const std::uint16_t mask = image.readWord(data);
            for (std::uint32_t n = 0; n < kPlanes; ++n) {
                const std::uint32_t at = target + kFramebufferRowBytes * (y + r) + 2 * (x + k) +
                                         kFramebufferPlaneBytes * n;
                // Mask bits that are 1 keep the background and 0 bits clear it before the plane
                // word is ORed in. One mask serves all four planes.
                image.writeWord(at, static_cast<std::uint16_t>((image.readWord(at) & mask) |
                                                               image.readWord(data + 2 + 2 * n)));
            }
        }
    }
    // The address just past the object's last data word.
    return data;
}

void drawObjectToFramebufferPair(ChipRamImage& image, std::uint32_t object) {
    // The pointer is shared state that target-only glyphs also draw through, so it is put back
    // after both passes.
    const std::uint32_t kept = image.readLong(pi::kObjectScreenPointer);
    const std::uint32_t a = framebufferA(image);
    image.writeLong(pi::kObjectScreenPointer, a);
    drawFramebufferObject(image, object);
    image.writeLong(pi::kObjectScreenPointer, a + kFramebufferBytes);
    drawFramebufferObject(image, object);
    image.writeLong(pi::kObjectScreenPointer, kept);
}

}  // namespace tvn

/*
 * Draws the row of damage cells straight into the two framebuffers held in the chip RAM image.
 * drawDamageHoles first validates the count, the buffer address and the four cell objects, then
 * picks an object for each cell, records its column in the object's header and has drawCell merge
 * it into both buffers. Because validation comes first, a rejected image is left unchanged.
 */
#include "render/layers/damage_holes.h"

#include <stdexcept>

#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/season_addresses.h"
#include "render/cockpit/cockpit_framebuffer.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;

constexpr std::uint8_t kCells = 10;
constexpr std::uint32_t kUsedCell = 23;
constexpr std::uint32_t kLeftCell = 27;
constexpr std::uint32_t kCellObjects[] = {23, 24, 27, 28};
constexpr std::uint32_t kLowestBuffer = 4'096;
constexpr std::uint32_t kLowestData = 4'096;
constexpr std::uint32_t kRows = 8;
constexpr std::uint32_t kWords = 2;

std::uint32_t headerOf(std::uint32_t object) {
    return ca::kObjectHeaders + ca::kObjectHeaderBytes * object;
}

std::uint32_t dataOf(const ChipRamImage& image, std::uint32_t object) {
    return image.readLong(prepared_image_address::kObjectPointerTable + 4 * object);
}

void checkCellObject(const ChipRamImage& image, std::uint32_t object) {
    const std::uint32_t header = headerOf(object);
    const std::uint32_t data = dataOf(image, object);
    // The header holds width in words and height in rows, each less one, so 1 and 7 are expected.
    // drawCell relies on this, since it uses fixed dimensions and never reads them from the
    // header.
    if (image.readWord(header) != kWords - 1 || image.readWord(header + 2) != kRows - 1 ||
        image.readWord(header + 6) != 0 || (data & 1) != 0 || data < kLowestData ||
        data > ca::kHighestHoleImage) {
        throw std::invalid_argument("Damage holes require the original32x8 masked assets");
    }
}

void drawCell(ChipRamImage& image, std::uint32_t object, std::uint32_t buffer,
              std::uint32_t byteColumn) {
    std::uint32_t data = dataOf(image, object);
    for (std::uint32_t row = 0; row < kRows; ++row) {
        // Each group of 10 bytes is one mask word followed by four plane words, so a cell takes 8
        // x 2 x 10 = 160 bytes.
        for (std::uint32_t word = 0; word < kWords; ++word, data += 10) {
            const std::uint16_t mask = image.readWord(data);
            for (std::uint32_t n = 0; n < 4; ++n) {
                const std::uint32_t at = buffer + kFramebufferRowBytes * row + byteColumn +
                                         2 * word + kFramebufferPlaneBytes * n;
                // Set mask bits keep the background and clear ones remove it before the plane's
                // bits are added. The same mask serves all four planes.
                image.writeWord(at, static_cast<std::uint16_t>((image.readWord(at) & mask) |
                                                               image.readWord(data + 2 + 2 * n)));
            }
        }
    }
}

}  // namespace

void drawDamageHoles(ChipRamImage& image) {
    const std::uint8_t count = image.readByte(season_address::kHolesLeft);
    if (count > kCells) {
        throw std::invalid_argument("Damage holes require an original position0..10");
    }
    const std::uint32_t a = framebufferA(image);
    if ((a & 1) != 0 || a < kLowestBuffer || a > ca::kHighestFramebufferPair) {
        throw std::invalid_argument("Damage holes require the original framebuffer pair");
    }
    for (const std::uint32_t object : kCellObjects) {
        checkCellObject(image, object);
    }
    // Running from right to left also decides what the headers keep: the x word of each object
    // used ends at its leftmost cell. With a count of 4, object 23 is last drawn for j = 4 and
    // keeps 9.
    for (int j = kCells - 1; j >= 0; --j) {
        const auto e = static_cast<std::uint32_t>(3 * j + 6);
        // Words must be written at even addresses, so an odd column takes the next object and is
        // rounded down: j = 1 gives e = 9, object 28 or 24, drawn at byte 8.
        const std::uint32_t object = (j < count ? kLeftCell : kUsedCell) + (e & 1);
        // The header's x word keeps the cell's position in words, as the original leaves it.
        image.writeByte(headerOf(object) + 4, static_cast<std::uint8_t>(e >> 9));
        image.writeByte(headerOf(object) + 5, static_cast<std::uint8_t>(e >> 1));
        drawCell(image, object, a, e & ~1u);
        drawCell(image, object, a + kFramebufferBytes, e & ~1u);
    }
}

}  // namespace tvn

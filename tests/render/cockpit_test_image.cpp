/*
 * Builds the synthetic chip RAM image that the cockpit tests draw into, and compares drawn text
 * with the same fixture font. cockpitImage() supplies the buffer pointers, font, text colours and
 * lamp objects; the timer needs writeTimerPositions() on top of it.
 */
#include "render/cockpit_test_image.h"

#include <sstream>

#include "fixtures/framebuffer_pixels.h"
#include "fixtures/synthetic_cockpit.h"

namespace tvn::cockpit_test {

namespace {

constexpr std::uint32_t kHeaders = 0x6A170;
constexpr std::uint32_t kPointers = 0x6A4AC;
constexpr std::uint32_t kLampData = 0x30000;

}  // namespace

ChipRamImage cockpitImage() {
    ChipRamImage image;
    image.writeLong(0x6A584, kBufferA);
    image.writeLong(0x6A58C, kBufferA);
    for (std::uint32_t code = 32; code < 128; ++code) {
        const auto& glyph = fixtures::synthetic::fontGlyph(static_cast<std::uint8_t>(code));
        for (std::uint32_t i = 0; i < 8; ++i) {
            // The font table starts at code 32, so '0' (48) lies 128 bytes in, at 0x1FF02.
            image.writeByte(0x1FE82 + 8 * (code - 32) + i, glyph[i]);
        }
    }
    // One word per plane: planes 1 to 3 set give 2 + 4 + 8 = 14 as background, and four zero words
    // give foreground 0.
    const std::uint16_t background[4] = {0x0000, 0xFFFF, 0xFFFF, 0xFFFF};
    for (std::uint32_t n = 0; n < 4; ++n) {
        image.writeWord(0x5982E + 2 * n, background[n]);
        image.writeWord(0x59836 + 2 * n, 0);
    }
    for (std::uint32_t lamp = 15; lamp <= 18; ++lamp) {
        const std::uint32_t header = kHeaders + 16 * lamp;
        image.writeWord(header, 0);
        image.writeWord(header + 2, 0);
        // The position is stored in units of 16 pixels, so kLampX has to be a multiple of 16.
        image.writeWord(header + 4, kLampX / 16);
        image.writeWord(header + 6, lamp <= 16 ? kPositionLampLine : kTimingLampLine);
        const std::uint32_t data = kLampData + 10 * (lamp - 15);
        image.writeLong(kPointers + 4 * lamp, data);
        image.writeWord(data, 0);  // no mask: all 16 pixels painted
        // Objects 15 to 18 get colours 1 to 4, which lets a single pixel tell which lamp was
        // drawn. Colour 3, for example, fills planes 0 and 1.
        const std::uint32_t colour = lamp - 14;
        for (std::uint32_t n = 0; n < 4; ++n) {
            image.writeWord(data + 2 + 2 * n, ((colour >> n) & 1) != 0 ? 0xFFFF : 0);
        }
    }
    return image;
}

void writeTimerPositions(ChipRamImage& image) {
    const std::uint8_t rows[] = {21, 22, 22, 23, 2, 2, 3, 4};
    for (std::uint32_t i = 0; i < 8; ++i) {
        image.writeByte(0x5E46C + i, rows[i]);
    }
}

std::uint8_t pixelAt(const ChipRamImage& image, std::uint32_t buffer, std::uint32_t x,
                     std::uint32_t y) {
    return fixtures::framebufferPixel(image, buffer, x, y);
}

std::string cellShows(const ChipRamImage& image, std::uint32_t buffer, std::uint8_t code,
                      std::uint32_t x, std::uint32_t y) {
    const auto& glyph = fixtures::synthetic::fontGlyph(code);
    for (std::uint32_t i = 0; i < 8; ++i) {
        // The eighth column is skipped because digits can start seven pixels apart, as at x 248
        // and 255, where it belongs to the next cell.
        for (std::uint32_t j = 0; j < 7; ++j) {
            const bool set = ((glyph[i] >> (7 - j)) & 1) != 0;
            const std::uint8_t expected = set ? kTextForeground : kTextBackground;
            const std::uint8_t actual = pixelAt(image, buffer, x + j, y + i);
            if (actual != expected) {
                std::ostringstream message;
                message << "glyph " << int{code} << " at (" << x << ", " << y << "): pixel ("
                        << x + j << ", " << y + i << ") is " << int{actual} << ", not "
                        << int{expected};
                return message.str();
            }
        }
    }
    return "";
}

}  // namespace tvn::cockpit_test

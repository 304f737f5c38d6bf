#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"

// Small hand-made images for the picture tests: a font whose few glyphs can be read off by eye.
namespace tvn::picture_test {

inline constexpr std::uint32_t kFont = 0x1FE82;

// 'A': a diagonal from the top left with the top row's right pixel set too (rows 0x81, 0x40,
// 0x20, ..., 0x01). 'B': only the top-left pixel. 'I': the left column. Every other glyph blank.
inline ChipRamImage fontImage() {
    ChipRamImage image;
    for (std::uint32_t i = 0; i < 8; ++i) {
        image.writeByte(kFont + ('A' - 32) * 8 + i, static_cast<std::uint8_t>(0x80u >> i));
        image.writeByte(kFont + ('I' - 32) * 8 + i, 0x80);
    }
    image.writeByte(kFont + ('A' - 32) * 8, 0x81);
    image.writeByte(kFont + ('B' - 32) * 8, 0x80);
    return image;
}

using Point = std::pair<std::uint32_t, std::uint32_t>;  // x, y

// The pixels of `pixels` that differ from `background`.
inline std::set<Point> paintedPoints(const MenuPixels& pixels, std::uint8_t background) {
    std::set<Point> points;
    for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != background) {
            points.insert({i % kMenuPageWidth, i / kMenuPageWidth});
        }
    }
    return points;
}

// The points of glyph 'A' with its top-left pixel at (x, y).
inline std::set<Point> glyphA(std::uint32_t x, std::uint32_t y) {
    std::set<Point> points = {{x + 7, y}};
    for (std::uint32_t i = 0; i < 8; ++i) {
        points.insert({x + i, y + i});
    }
    return points;
}

}  // namespace tvn::picture_test

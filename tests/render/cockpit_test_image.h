#pragma once

#include <cstdint>
#include <string>

#include "common/chip_ram_image.h"

// Hand-made images for the cockpit panel tests: a display buffer pair at a known place, the
// fixture's font, the panel's text colours and four one-word lamp objects, so that every
// pixel a read-out draws can be worked out by hand.
namespace tvn::cockpit_test {

inline constexpr std::uint32_t kBufferA = 0x10000;
inline constexpr std::uint32_t kBufferB = kBufferA + 32000;
inline constexpr std::uint8_t kTextBackground = 14;  // background words 0, FFFF, FFFF, FFFF
inline constexpr std::uint8_t kTextForeground = 0;

// Lamp objects 15..18 are one word by one row at x word 18: 15 and 16 on line 170, 17 and 18 on
// line 180, painting colours 1, 2, 3 and 4 over all 16 pixels.
inline constexpr std::uint32_t kLampX = 288;
inline constexpr std::uint32_t kPositionLampLine = 170;
inline constexpr std::uint32_t kTimingLampLine = 180;

ChipRamImage cockpitImage();

// The timer's four positions: text rows 21, 22, 22, 23 with y adjustments 2, 2, 3, 4.
void writeTimerPositions(ChipRamImage& image);

// The colour of pixel (x, y) of the buffer at `buffer`.
std::uint8_t pixelAt(const ChipRamImage& image, std::uint32_t buffer, std::uint32_t x,
                     std::uint32_t y);

// "" when the 8 x 8 cell at (x, y) of `buffer` shows glyph `code` of the fixture font in the
// foreground colour, with the background colour in the rest of its first seven columns;
// otherwise the first pixel that differs.
std::string cellShows(const ChipRamImage& image, std::uint32_t buffer, std::uint8_t code,
                      std::uint32_t x, std::uint32_t y);

}  // namespace tvn::cockpit_test

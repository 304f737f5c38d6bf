#pragma once

#include <cstdint>
#include <span>

#include "records/enhanced/enhanced_clock.h"

// The Enhanced clock over the cockpit: two boxes of palette colour 14 at screen rows 178 and
// 188, columns 234..283, with the line's text in colour 0, its characters narrowed until the
// text fits 48 columns.
namespace tvn::runtime {

inline constexpr std::size_t kCockpitFontBytes = 768;   // 96 glyphs of 8 rows from the space
inline constexpr std::size_t kPanelRowsBytes = 10'240;  // screen rows 168..199, 320 per row
inline constexpr std::size_t kFinishCanvasPixels = 64'000;

using CockpitFont = std::span<const std::uint8_t, kCockpitFontBytes>;

// Draws both lines into the cockpit panel rows (palette indices, the first row screen row 168).
void drawEnhancedClock(std::span<std::uint8_t, kPanelRowsBytes> panelRows, CockpitFont font,
                       const EnhancedClockReading& reading);

// Draws both lines onto the saved 320 x 200 picture of a finished race, the boxes' pixels
// through `palette`. Any other size is std::invalid_argument "Enhanced finish requires the
// original saved canvas".
void drawEnhancedFinishClock(std::span<std::uint32_t> canvas, CockpitFont font,
                             std::span<const std::uint32_t, 16> palette,
                             const EnhancedClockReading& reading);

}  // namespace tvn::runtime

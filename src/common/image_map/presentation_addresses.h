#pragma once

#include <cstdint>

// What the race picture's 2D layers take from the image besides the cockpit's and the race's
// own bytes, each named once: the cockpit picture's palette (the picture itself is the image
// build's start picture) and the dust animation table.
namespace tvn::presentation_address {

inline constexpr std::uint32_t kCockpitPalette = 0x20184;  // 16 colour words before the picture

inline constexpr std::uint32_t kDustOffsets = 0x60F9C;  // eight words, one per dust object
inline constexpr std::uint32_t kDustEntries = 0x60FAC;  // sixteen bytes, dust objects 0..7

// The lowest queue offset the near painter fills down to.
inline constexpr std::uint32_t kNearMinQueueOffset = 0x1BC1E;  // word

}  // namespace tvn::presentation_address

#pragma once

#include <cstdint>

// Image addresses the menus' track preview reads, each named once.
namespace tvn::preview_address {

inline constexpr std::uint32_t kPalette = 0x2B974;      // 16 colour words
inline constexpr std::uint32_t kBackground = 0x2B994;   // run-length picture, 320 x 200, 4 planes
inline constexpr std::uint32_t kNameColumns = 0x6129A;  // text column of each track's name
// The page strings' byte that holds the track-name line's column (start 89 of the block at
// menu_address::kPageStrings), and the byte that selects the bottom line (66: start 67).
inline constexpr std::uint32_t kNameLineColumn = 0x643AD;
inline constexpr std::uint32_t kBottomLineChoice = 0x64383;
// Per view 0..3: the high bytes of the observer's x and z and of its heading word.
inline constexpr std::uint32_t kViewX = 0x60552;
inline constexpr std::uint32_t kViewZ = 0x60556;
inline constexpr std::uint32_t kViewHeading = 0x6055A;

}  // namespace tvn::preview_address

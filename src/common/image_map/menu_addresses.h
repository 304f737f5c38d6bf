#pragma once

#include <cstdint>

// What the native menu pages read of the image, each named once.
namespace tvn::menu_address {

// Reused address: the menu palette's 16 colour words, whose first word the race's exit reads
// as its exit word.
inline constexpr std::uint32_t kPalette = 0x23C32;
inline constexpr std::uint32_t kExitWord = 0x23C32;  // word

// The background picture: 320 x 200, four planes interleaved by 16-pixel group (four words,
// plane 0 first), 160 bytes a row.
inline constexpr std::uint32_t kBackground = 0x23C52;
inline constexpr std::uint32_t kPictureRowBytes = 160;
// The selection bars: one long per style 0..3, the bar picture's offset from kBarPictures, in
// the background's layout.
inline constexpr std::uint32_t kBarOffsets = 0x64C1A;
inline constexpr std::uint32_t kBarPictures = 0x23752;

// Menu string blocks: 256-byte windows, strings end with 255, 31 is a position code.
inline constexpr std::uint32_t kPageStrings = 0x64354;      // division title, Practice rows
inline constexpr std::uint32_t kRowMenuStrings = 0x5A69A;   // the ordinary row menus
inline constexpr std::uint32_t kPracticeStrings = 0x5EB7F;  // the Practice division menu
inline constexpr std::uint32_t kRowTextStarts = 0x5BCD0;    // by menu identity + row
inline constexpr std::uint32_t kRowTextRows = 0x64AF4;      // text row of menu rows 0..7
inline constexpr std::uint32_t kPracticeTracks = 0x648C2;   // by Practice division x 2 + row
inline constexpr std::uint32_t kTrackNames = 0x1EDAA;       // 16 bytes per track, 15 drawn
inline constexpr std::uint32_t kTrackNameBytes = 16;
inline constexpr std::uint32_t kDivision = 0x1C9CE;  // byte 0..3
// The in-race messages: 4-byte entries of a marker byte and three glyph codes.
inline constexpr std::uint32_t kGameMessages = 0x5E65C;
inline constexpr std::uint32_t kGameMessageBytes = 228;

}  // namespace tvn::menu_address

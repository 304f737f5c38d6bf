#pragma once

#include <cstdint>

// The game's 8 x 8 font and the state of the cockpit's text routine, each named once. The menus
// draw from the same glyphs; the cockpit routine keeps a small terminal's state in the image.
namespace tvn::font_address {

// Glyphs for codes 32 on, eight rows of one byte each, the leftmost pixel in bit 7.
inline constexpr std::uint32_t kGlyphs = 0x1FE82;
inline constexpr std::uint32_t kGlyphBytes = 8;
inline constexpr std::uint32_t kCockpitFontBytes = 768;  // the part the race keeps at hand

inline constexpr std::uint32_t kCursorColumn = 0x5983E;      // byte; a cell is 7 pixels wide
inline constexpr std::uint32_t kCursorRow = 0x5983F;         // byte; a row is 8 pixels high
inline constexpr std::uint32_t kLastGlyphWord = 0x59840;     // byte: x / 16 of the last glyph
inline constexpr std::uint32_t kLastGlyphBit = 0x59841;      // byte: x mod 16 of the last glyph
inline constexpr std::uint32_t kSavedBackground = 0x59842;   // byte, kept during an erase
inline constexpr std::uint32_t kEscapePending = 0x59843;     // byte, non-zero after code 31
inline constexpr std::uint32_t kEscapeCount = 0x59844;       // byte: escape bytes received
inline constexpr std::uint32_t kBackgroundColour = 0x5982E;  // four words, bit n = word n != 0
inline constexpr std::uint32_t kForegroundColour = 0x59836;  // four words, same form
inline constexpr std::uint32_t kColourWords = 4;
inline constexpr std::uint32_t kXAdjustment = 0x1BB6D;  // byte, added to column x 7
inline constexpr std::uint32_t kYAdjustment = 0x1BB6E;  // byte, added to row x 8
// Bit 7 set: text goes into the blitter target only; clear: into display buffer B and copied
// into buffer A.
inline constexpr std::uint32_t kTargetSwitch = 0x1BBBC;
inline constexpr std::uint32_t kTransparentSwitch = 0x1BBD3;  // bit 7 set: no background cell
inline constexpr std::uint32_t kAlternateFont = 0x5924A;      // byte, 0 for the primary font

}  // namespace tvn::font_address

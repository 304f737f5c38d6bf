#pragma once

#include <cstdint>

// Image addresses of the keyboard read and the original text entry, each named once. The key
// matrix itself, one cell per Amiga raw key at 0xEAD6, is input_address::kRawKeyMatrix.
namespace tvn::keyboard_address {

inline constexpr std::uint8_t kKeyDown = 179;  // a key matrix cell while the key is down
inline constexpr std::uint8_t kLeftShiftKey = 0x60;
inline constexpr std::uint8_t kRightShiftKey = 0x61;
inline constexpr std::uint8_t kF1Key = 0x50;  // its cell is read by the competition round page
inline constexpr std::uint8_t kEscKey = 0x45;

inline constexpr std::uint32_t kNormalKeymapPointer = 0x1B890;   // long: one character per key
inline constexpr std::uint32_t kShiftedKeymapPointer = 0x1B894;  // long

// The name area (race_address::kPlayerNames): 256 bytes addressed modulo 256 from a base; driver
// d's name starts at base 16d, the save menu's name field at base 192.
inline constexpr std::uint8_t kSaveNameBase = 192;
inline constexpr std::uint32_t kTypedNameLimit = 0x5B83C;
// The special key of the last text-entry step (128 Esc, 32 up, 64 down, 8 right, 16 left); the
// main menu clears it whenever it is entered.
inline constexpr std::uint32_t kTextEntrySpecialKey = 0x5B83D;
inline constexpr std::uint32_t kTypedNameStart = 0x5B83E;  // cleared when a player's entry starts
// Bit 7 while the save menu types: the text entry then also takes Esc and the cursor keys.
inline constexpr std::uint32_t kSaveMenuTyping = 0x62BB5;

}  // namespace tvn::keyboard_address

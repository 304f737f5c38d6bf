/*
 * Gives the key rules one 32-bit number for each key or mouse button they name, equal to Windows'
 * own code for it. Runs of neighbouring keys have only some members named; the three functions
 * reach the rest by adding an offset to the run's start or, for letters, by using the character
 * itself. None of them checks its argument.
 */
#pragma once

#include <cstdint>

// The Windows virtual-key codes the shell reads, so that its key rules build and are tested
// without the system headers.
namespace tvn::app::vk {

inline constexpr std::uint32_t kLeftButton = 0x01;  // the mouse buttons are 0x01, 0x02, 0x04..0x06
inline constexpr std::uint32_t kRightButton = 0x02;
inline constexpr std::uint32_t kMiddleButton = 0x04;
inline constexpr std::uint32_t kExtraButton1 = 0x05;
inline constexpr std::uint32_t kExtraButton2 = 0x06;
inline constexpr std::uint32_t kBackspace = 0x08;
inline constexpr std::uint32_t kTab = 0x09;
inline constexpr std::uint32_t kEnter = 0x0D;
// Key messages report either Shift key as this code, and likewise Control and Alt; they do not
// carry the sided codes from 0xA0 on as the key.
inline constexpr std::uint32_t kShift = 0x10;
inline constexpr std::uint32_t kControl = 0x11;
inline constexpr std::uint32_t kAlt = 0x12;
inline constexpr std::uint32_t kCapsLock = 0x14;
inline constexpr std::uint32_t kEscape = 0x1B;
inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t kLeft = 0x25;
inline constexpr std::uint32_t kUp = 0x26;
inline constexpr std::uint32_t kRight = 0x27;
inline constexpr std::uint32_t kDown = 0x28;
inline constexpr std::uint32_t kDelete = 0x2E;
inline constexpr std::uint32_t kDigit0 = 0x30;   // '0'..'9' are 0x30..0x39
inline constexpr std::uint32_t kLetterA = 0x41;  // 'A'..'Z' are 0x41..0x5A
inline constexpr std::uint32_t kLeftWindows = 0x5B;
inline constexpr std::uint32_t kRightWindows = 0x5C;
inline constexpr std::uint32_t kNumpad0 = 0x60;  // numeric pad 0..9 are 0x60..0x69
inline constexpr std::uint32_t kDecimal = 0x6E;
inline constexpr std::uint32_t kF1 = 0x70;  // F1..F12 are 0x70..0x7B
inline constexpr std::uint32_t kF10 = 0x79;
inline constexpr std::uint32_t kF11 = 0x7A;
inline constexpr std::uint32_t kLeftShift = 0xA0;
inline constexpr std::uint32_t kRightShift = 0xA1;
inline constexpr std::uint32_t kLeftControl = 0xA2;
inline constexpr std::uint32_t kRightControl = 0xA3;
inline constexpr std::uint32_t kLeftAlt = 0xA4;
inline constexpr std::uint32_t kRightAlt = 0xA5;
// The character on this key varies with the keyboard layout and the name follows the US one; plus,
// comma, minus and period keep their codes on every layout.
inline constexpr std::uint32_t kOemSemicolon = 0xBA;
inline constexpr std::uint32_t kOemPlus = 0xBB;
inline constexpr std::uint32_t kOemComma = 0xBC;
inline constexpr std::uint32_t kOemMinus = 0xBD;
inline constexpr std::uint32_t kOemPeriod = 0xBE;
inline constexpr std::uint32_t kOemSlash = 0xBF;
inline constexpr std::uint32_t kOemBackquote = 0xC0;
inline constexpr std::uint32_t kOemOpenBracket = 0xDB;
inline constexpr std::uint32_t kOemBackslash = 0xDC;
inline constexpr std::uint32_t kOemCloseBracket = 0xDD;
inline constexpr std::uint32_t kOemQuote = 0xDE;
inline constexpr std::uint32_t kOem102 = 0xE2;

// Works because letter keys share their codes with the ASCII capitals: letter('C') is 0x43. A
// small 'a' is 0x61, which is numeric pad 1.
constexpr std::uint32_t letter(char upper) {
    return static_cast<std::uint32_t>(upper);
}
constexpr std::uint32_t digit(int value) {
    return kDigit0 + static_cast<std::uint32_t>(value);
}
// numpad(5) is 0x65. The value must stay in 0..9, since 10 gives 0x6A, the multiply key.
constexpr std::uint32_t numpad(int value) {
    return kNumpad0 + static_cast<std::uint32_t>(value);
}

}  // namespace tvn::app::vk

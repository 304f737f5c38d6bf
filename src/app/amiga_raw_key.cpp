/*
 * Turns a Windows virtual key into an Amiga raw key code by trying a chain of rules and returning
 * at the first match. Keys that depend on the message's scan code or extended flag come first,
 * then the table of fixed codes, then the ranges whose codes can be computed or indexed: digits,
 * numeric pad, function keys and letters. A key that no rule matches gives an empty result. No
 * state is kept between calls.
 */
#include "app/amiga_raw_key.h"

#include <array>

#include "app/virtual_keys.h"

namespace tvn::app {

namespace {

struct KeyCode {
    std::uint32_t virtualKey;
    std::uint8_t raw;
};

// The keys whose code does not depend on the key message's flags.
constexpr std::array kFixedCodes{
    KeyCode{vk::kBackspace, 0x41},    KeyCode{vk::kTab, 0x42},
    KeyCode{vk::kLeftShift, 0x60},    KeyCode{vk::kRightShift, 0x61},
    KeyCode{vk::kControl, 0x63},      KeyCode{vk::kLeftControl, 0x63},
    KeyCode{vk::kRightControl, 0x63}, KeyCode{vk::kLeftAlt, 0x64},
    KeyCode{vk::kRightAlt, 0x65},     KeyCode{vk::kCapsLock, 0x62},
    KeyCode{vk::kEscape, 0x45},       KeyCode{vk::kSpace, 0x40},
    KeyCode{vk::kLeft, 0x4F},         KeyCode{vk::kUp, 0x4C},
    KeyCode{vk::kRight, 0x4E},        KeyCode{vk::kDown, 0x4D},
    KeyCode{vk::kDelete, 0x46},       KeyCode{vk::kLeftWindows, 0x66},
    KeyCode{vk::kRightWindows, 0x67}, KeyCode{vk::kDecimal, 0x3C},
    KeyCode{vk::kOemSemicolon, 0x29}, KeyCode{vk::kOemPlus, 0x0C},
    KeyCode{vk::kOemComma, 0x38},     KeyCode{vk::kOemMinus, 0x0B},
    KeyCode{vk::kOemPeriod, 0x39},    KeyCode{vk::kOemSlash, 0x3A},
    KeyCode{vk::kOemBackquote, 0x00}, KeyCode{vk::kOemOpenBracket, 0x1A},
    KeyCode{vk::kOemBackslash, 0x0D}, KeyCode{vk::kOemCloseBracket, 0x1B},
    KeyCode{vk::kOemQuote, 0x2A},     KeyCode{vk::kOem102, 0x30},
};

// The letter rows in keyboard order and the first raw code of each.
struct LetterRow {
    const char* letters;
    std::uint8_t firstRaw;
};
constexpr std::array kLetterRows{LetterRow{"QWERTYUIOP", 0x10}, LetterRow{"ASDFGHJKL", 0x20},
                                 LetterRow{"ZXCVBNM", 0x31}};

// Numeric pad 1..9 in rows of three from the bottom, 0 apart.
constexpr std::array<std::uint8_t, 10> kNumpadCodes{0x0F, 0x1D, 0x1E, 0x1F, 0x2D,
                                                    0x2E, 0x2F, 0x3D, 0x3E, 0x3F};

constexpr std::uint32_t kRightShiftScanCode = 0x36;

}  // namespace

std::optional<std::uint8_t> amigaRawKeyFromVirtualKey(std::uint32_t virtualKey,
                                                      std::uint32_t scanCode, bool extended) {
    // Enter, generic Shift and generic Alt are settled here because one virtual key stands for two
    // raw codes; the table below holds only the sided Shift and Alt keys.
    if (virtualKey == vk::kEnter) {
        return extended ? 0x43 : 0x44;  // numeric-pad Enter, else Return
    }
    if (virtualKey == vk::kShift) {
        return scanCode == kRightShiftScanCode ? 0x61 : 0x60;
    }
    if (virtualKey == vk::kAlt) {
        return extended ? 0x65 : 0x64;
    }
    // The backquote's code is 0x00, a real result, so callers must test whether the optional holds
    // a value and not whether the code is nonzero.
    for (const KeyCode& code : kFixedCodes) {
        if (code.virtualKey == virtualKey) {
            return code.raw;
        }
    }
    if (virtualKey >= vk::digit(1) && virtualKey <= vk::digit(9)) {
        return static_cast<std::uint8_t>(virtualKey - vk::kDigit0);
    }
    // Zero follows 9 in the raw codes, so it gets 0x0A; the subtraction above would give 0x00,
    // which is the backquote.
    if (virtualKey == vk::digit(0)) {
        return 0x0A;
    }
    // The range check keeps the index within the ten entries: pad 7 reads entry 7, 0x3D.
    if (virtualKey >= vk::numpad(0) && virtualKey <= vk::numpad(9)) {
        return kNumpadCodes[virtualKey - vk::kNumpad0];
    }
    if (virtualKey >= vk::kF1 && virtualKey <= vk::kF10) {
        return static_cast<std::uint8_t>(0x50 + (virtualKey - vk::kF1));
    }
    // A letter's code is its row's first code plus its place in the row: D is third in its row, so
    // 0x20 + 2 gives 0x22.
    for (const LetterRow& row : kLetterRows) {
        for (std::uint8_t i = 0; row.letters[i] != '\0'; ++i) {
            if (vk::letter(row.letters[i]) == virtualKey) {
                return static_cast<std::uint8_t>(row.firstRaw + i);
            }
        }
    }
    return std::nullopt;
}

}  // namespace tvn::app

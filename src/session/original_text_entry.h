#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "session/original_keyboard.h"

namespace tvn {

// The original text-entry routine's record: a name in the image's name area (0x1ECAB, 256
// bytes addressed modulo 256 from the base), typed one key at a time.
struct OriginalTextEntry {
    std::uint8_t base = 0;
    std::uint8_t maximumLength = 12;
    std::uint8_t cursor = 0;  // characters typed
    std::uint8_t done = 0;

    friend bool operator==(const OriginalTextEntry&, const OriginalTextEntry&) = default;
};

// The glyph of a step that erases the cell before the cursor.
inline constexpr std::uint8_t kEraseGlyph = 127;

struct TextEntryStep {
    std::uint8_t changed = 0;
    std::uint8_t done = 0;
    std::uint8_t glyph = 0;  // the character drawn, or kEraseGlyph

    friend bool operator==(const TextEntryStep&, const TextEntryStep&) = default;
};

// One key of the original text entry: Return finishes (the rest of the name becomes spaces),
// backspace steps back, digits, '.', '/', ':' and letters are taken (a space only after the
// first character) while the name is shorter than its maximum; in the save menu's name field
// lower case is stored as upper case. While the save menu types (bit 7 of 0x62BB5), Esc and the
// cursor keys finish the entry too and are kept as its special key.
TextEntryStep originalTextEntryStep(ChipRamImage& image, OriginalTextEntry& entry,
                                    OriginalKeyWord key);

}  // namespace tvn

/*
 * Turns the key matrix and the stick flags into one key word per call. Key events set or clear
 * matrix cells, and a read scans those cells before it falls back on the stick, so a key that is
 * down hides the stick for that call.
 */
#include "session/original_keyboard.h"

#include <stdexcept>

#include "common/image_map/input_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/race_startup_addresses.h"

namespace tvn {

namespace {

namespace ka = keyboard_address;

constexpr std::uint32_t kMatrix = input_address::kRawKeyMatrix;
constexpr std::uint32_t kRawKeys = 128;

struct JoystickKey {
    std::uint8_t flag;
    OriginalKeyWord word;
};

// The stick as keys, in the order of precedence: the cursor keys, then fire as Return.
constexpr JoystickKey kJoystickKeys[] = {
    {0x01, 0x4C00}, {0x02, 0x4D00}, {0x04, 0x4F00}, {0x08, 0x4E00}, {0x10, 0x440D}};

}  // namespace

void setAmigaRawKey(ChipRamImage& image, std::uint32_t rawKey, bool down) {
    if (rawKey >= kRawKeys) {
        throw std::out_of_range("Amiga raw key code exceeds 127");
    }
    image.writeByte(kMatrix + rawKey, down ? ka::kKeyDown : 0);
}

std::optional<OriginalKeyWord> readOriginalKeyboard(ChipRamImage& image, std::uint8_t menuFlags) {
    // The flags are stored inverted, a pressed direction as a 0 bit: 0x10 becomes 0xEF.
    image.writeByte(input_address::kInvertedJoystickFlags, static_cast<std::uint8_t>(~menuFlags));
    for (std::uint32_t key = kRawKeys; key-- > 0;) {
        if (key == ka::kLeftShiftKey || key == ka::kRightShiftKey ||
            image.readByte(kMatrix + key) != ka::kKeyDown) {
            continue;
        }
        // Clearing the cell makes a key count once until setAmigaRawKey marks it down again. Shift
        // cells are skipped above and so stay set for the following keys.
        image.writeByte(kMatrix + key, 0);
        const bool shifted = image.readByte(kMatrix + ka::kLeftShiftKey) != 0 ||
                             image.readByte(kMatrix + ka::kRightShiftKey) != 0;
        const std::uint32_t keymap =
            image.readLong(shifted ? ka::kShiftedKeymapPointer : ka::kNormalKeymapPointer);
        // Raw key 0x44 with character 0x0D gives 0x440D, the same word as fire in the table above.
        return static_cast<OriginalKeyWord>((key << 8) | image.readByte(keymap + key));
    }
    for (const JoystickKey& joystick : kJoystickKeys) {
        if ((menuFlags & joystick.flag) != 0) {
            return joystick.word;
        }
    }
    return std::nullopt;
}

}  // namespace tvn

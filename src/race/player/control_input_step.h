#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// The joystick word the control reading sees, rebuilt every tick from the control mask: the
// joystick data register's counter bits (right XOR down in bit 0, right in bit 1, left XOR up in
// bit 8, left in bit 9), bits 16-22 set, bit 23 the active-low fire bit; bits 24-31 are kept
// from `previous`. A scene starts from kInitialJoystickInputWord.
inline constexpr std::uint32_t kInitialJoystickInputWord = 0xFFFF0000;
std::uint32_t encodeJoystickInputWord(std::uint32_t controlMask, std::uint32_t previous);

// One control reading over the image: copies the records out, runs the step, writes them back
// and updates the joystick word's top byte when the stick was read. Returns true when a unit of
// boost fuel was used (the tick's stage 0). A failure leaves the image and the word unchanged.
bool runControlInputStep(ChipRamImage& image, std::uint32_t& joystickWord);

}  // namespace tvn

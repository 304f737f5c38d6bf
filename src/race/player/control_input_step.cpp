/*
 * Packs the control mask into a joystick word and runs one control reading over the image,
 * carrying the word's top byte from tick to tick.
 */
#include "race/player/control_input_step.h"

#include "race/player/control_input.h"
#include "race/player/control_mask.h"

namespace tvn {

std::uint32_t encodeJoystickInputWord(std::uint32_t controlMask, std::uint32_t previous) {
    const bool up = (controlMask & kControlUp) != 0;
    const bool down = (controlMask & kControlDown) != 0;
    const bool left = (controlMask & kControlLeft) != 0;
    const bool right = (controlMask & kControlRight) != 0;
    const bool fire = (controlMask & kControlFire) != 0;
    std::uint32_t word = previous & 0xFF000000U;
    word |= 0x7FU << 16;
    if (!fire) {
        word |= 1U << 23;
    }
    // readControlInputStep undoes this XOR: right and down together set bit 1 and leave bit 0
    // clear, which decodes to both again.
    if (right != down) {
        word |= 1U << 0;
    }
    if (right) {
        word |= 1U << 1;
    }
    if (left != up) {
        word |= 1U << 8;
    }
    if (left) {
        word |= 1U << 9;
    }
    return word;
}

bool runControlInputStep(ChipRamImage& image, std::uint32_t& joystickWord) {
    ControlInputState state = readControlInputState(image);
    const ControlInputContext context = readControlInputContext(image, joystickWord);
    const ControlInputResult result = readControlInputStep(context, state);
    // Reached only if the step did not throw, so a failure leaves neither the image nor
    // joystickWord half updated.
    writeControlInputState(image, state);
    if (result.joystickRead()) {
        joystickWord =
            (joystickWord & 0x00FFFFFFU) | (std::uint32_t{result.joystickTopByte()} << 24);
    }
    return result.fuelUsed();
}

}  // namespace tvn

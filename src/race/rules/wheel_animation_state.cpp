/*
 * Reads the wheel sprite animation from the memory image into one record and writes nothing back.
 */
#include "race/rules/wheel_animation_state.h"

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/race_addresses.h"

namespace tvn {

namespace {

// The halves of each sprite address are separate words four bytes apart, so one long read would
// not join them. High 0x0006 and low 0xA176 give 0x0006A176.
std::uint32_t splitLong(const ChipRamImage& image, std::uint32_t high, std::uint32_t low) {
    return (std::uint32_t{image.readWord(high)} << 16) | image.readWord(low);
}

}  // namespace

WheelAnimationState readWheelAnimationState(const ChipRamImage& image) {
    WheelAnimationState wheel;
    wheel.speedCarry = image.readByte(race_address::kWheelSpeedCarry);
    wheel.phase = image.readByte(race_address::kWheelRotationFrame);
    wheel.leftSprite = splitLong(image, prepared_image_address::kSpriteAddressEntries, 0xE7F4);
    wheel.rightSprite = splitLong(image, prepared_image_address::kSpriteAddressEntry1, 0xE7FC);
    wheel.holdCountdown = image.readByte(race_address::kSixFieldHold);
    wheel.secondCountdown = image.readByte(race_address::kSecondCountdown);
    return wheel;
}

}  // namespace tvn

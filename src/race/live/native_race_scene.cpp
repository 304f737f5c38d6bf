/*
 * Builds a race scene from a chip RAM image and refuses an image that cannot be raced here. The
 * scene keeps one copy as entered, while the live state, the flame frame and the wheel animation
 * are read from the same source.
 */
#include "race/live/native_race_scene.h"

#include <stdexcept>

#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"

namespace tvn {

namespace {

// Joins two words that need not be neighbours: high 0x0001 and low 0x2345 give 0x00012345.
std::uint32_t splitLong(const ChipRamImage& image, std::uint32_t high, std::uint32_t low) {
    return (std::uint32_t{image.readWord(high)} << 16) | image.readWord(low);
}

}  // namespace

NativeRaceState checkedNativeRaceState(const ChipRamImage& source) {
    NativeRaceState state(source);
    if (state.image.readByte(season_address::kLinkMode) != 0) {
        throw std::invalid_argument("Replay requires local single-player mode");
    }
    if (state.playerStepTables.tables.segmentCount == 0) {
        throw std::invalid_argument("Replay requires loaded track data");
    }
    return state;
}

WheelAnimationState readWheelAnimationState(const ChipRamImage& image) {
    WheelAnimationState wheel;
    wheel.speedCarry = image.readByte(race_address::kByte1BBE3);
    wheel.phase = image.readByte(race_address::kByte1BBDB);
    // The halves of each sprite address lie four bytes apart, so one long read would not return
    // it.
    wheel.leftSprite = splitLong(image, prepared_image_address::kSpriteAddressEntries, 0xE7F4);
    wheel.rightSprite = splitLong(image, prepared_image_address::kSpriteAddressEntry1, 0xE7FC);
    wheel.holdCountdown = image.readByte(race_address::kSixFieldHold);
    wheel.secondCountdown = image.readByte(race_address::kSecondCountdown);
    return wheel;
}

// Members are initialised in declaration order, and an exception from the state check leaves no
// scene behind.
NativeRaceScene::NativeRaceScene(const ChipRamImage& source)
    : startImage(source),
      state(checkedNativeRaceState(source)),
      flameFrame(source.readByte(race_address::kFlameFrame)),
      wheelAnimation(readWheelAnimationState(source)) {}

}  // namespace tvn

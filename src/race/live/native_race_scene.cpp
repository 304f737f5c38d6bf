#include "race/live/native_race_scene.h"

#include <stdexcept>

namespace tvn {

namespace {

constexpr std::uint32_t kLinkMode = 0x57C3C;
constexpr std::uint32_t kFlameFrame = 0x1BB69;

std::uint32_t splitLong(const ChipRamImage& image, std::uint32_t high, std::uint32_t low) {
    return (std::uint32_t{image.readWord(high)} << 16) | image.readWord(low);
}

}  // namespace

NativeRaceState checkedNativeRaceState(const ChipRamImage& source) {
    NativeRaceState state(source);
    if (state.image.readByte(kLinkMode) != 0) {
        throw std::invalid_argument("Replay requires local single-player mode");
    }
    if (state.playerStepTables.tables.segmentCount == 0) {
        throw std::invalid_argument("Replay requires loaded track data");
    }
    return state;
}

WheelAnimationState readWheelAnimationState(const ChipRamImage& image) {
    WheelAnimationState wheel;
    wheel.speedCarry = image.readByte(0x1BBE3);
    wheel.phase = image.readByte(0x1BBDB);
    wheel.leftSprite = splitLong(image, 0xE7F0, 0xE7F4);
    wheel.rightSprite = splitLong(image, 0xE7F8, 0xE7FC);
    wheel.holdCountdown = image.readByte(0x616D8);
    wheel.secondCountdown = image.readByte(0x616DA);
    return wheel;
}

NativeRaceScene::NativeRaceScene(const ChipRamImage& source)
    : startImage(source),
      state(checkedNativeRaceState(source)),
      flameFrame(source.readByte(kFlameFrame)),
      wheelAnimation(readWheelAnimationState(source)) {}

}  // namespace tvn

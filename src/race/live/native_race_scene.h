#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/live/live_recordings.h"
#include "race/live/native_race_state.h"
#include "records/enhanced_clock.h"

namespace tvn {

// The wheel sprite animation of the current field.
struct WheelAnimationState {
    std::uint8_t speedCarry = 0;       // from b 0x1BBE3
    std::uint8_t phase = 0;            // 0..2, from b 0x1BBDB
    std::uint32_t leftSprite = 0;      // w 0xE7F0 high, w 0xE7F4 low
    std::uint32_t rightSprite = 0;     // w 0xE7F8 high, w 0xE7FC low
    std::uint8_t holdCountdown = 0;    // b 0x616D8, the six-field hold
    std::uint8_t secondCountdown = 0;  // b 0x616DA

    friend bool operator==(const WheelAnimationState&, const WheelAnimationState&) = default;
};

WheelAnimationState readWheelAnimationState(const ChipRamImage& image);

// One race: the image as it was entered, the live race and the tick bookkeeping.
// A race state over a copy of `image`, refused as a scene refuses it: "Replay requires local
// single-player mode" when the link mode byte 0x57C3C is set, "Replay requires loaded track
// data" without a loaded track (std::invalid_argument).
NativeRaceState checkedNativeRaceState(const ChipRamImage& image);

struct NativeRaceScene {
    // Fails with std::invalid_argument "Replay requires local single-player mode" when the link
    // mode byte 0x57C3C is set and "Replay requires loaded track data" when no track is loaded.
    explicit NativeRaceScene(const ChipRamImage& source);

    NativeRaceScene(const NativeRaceScene&) = delete;
    NativeRaceScene& operator=(const NativeRaceScene&) = delete;

    ChipRamImage startImage;  // never changes during the race; the sound samples come from it
    NativeRaceState state;
    std::uint8_t flameFrame = 0;
    std::uint16_t chainAnimationWord = 0;
    std::uint32_t chainRestartMark = 0;
    WheelAnimationState wheelAnimation;
    // Slot 0: the state at the start of the tick; slots 1..6 after each field of the tick.
    std::array<WheelAnimationState, 7> wheelAnimationSlots{};
    std::uint32_t fieldSteps = 0;
    std::uint32_t tickCount = 0;
    std::uint32_t restartsAtTickStart = 0;
    std::uint32_t drivingScheme = 0;
    runtime::EnhancedClock enhancedClock;
    LiveRecordings recordings;  // closed unless the session records this race
    // Set once the race exit has run on the live image: leaving twice, or taking a checkpoint
    // after leaving, must not apply it (and a local championship's after-race step) again.
    bool raceExitApplied = false;
};

}  // namespace tvn

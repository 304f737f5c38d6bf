#pragma once

#include <cstdint>
#include <vector>

#include "race/player/control_mask.h"
#include "session/native_menu_input.h"

namespace tvn {

// One key event for the native game: an Amiga raw key code 0..127, down (1) or up (0).
struct TypedKey {
    std::uint8_t rawKey = 0;
    std::uint8_t down = 0;

    friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

// One host frame's input from the shell to the session.
struct FrameInput {
    std::uint8_t menuFlags = 0;      // 1 up, 2 down, 4 left, 8 right, 0x10 confirm or fire
    std::uint8_t directChoices = 0;  // bits 0..3: the keys 1 to 4
    std::uint8_t back = 0;
    ControlMask raceControls = 0;     // bits 0..4
    std::uint8_t padBack = 0;         // held pad Back: the race's quit flag
    std::vector<TypedKey> typedKeys;  // in arrival order
    std::uint32_t drivingScheme = 0;  // 0 original, 1 modern
    std::uint8_t leaveRace = 0;

    // The three navigation bytes as the menus read them.
    NativeMenuInput menuInput() const { return NativeMenuInput{menuFlags, directChoices, back}; }

    friend bool operator==(const FrameInput&, const FrameInput&) = default;
};

}  // namespace tvn

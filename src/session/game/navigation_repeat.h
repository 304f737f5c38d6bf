#pragma once

#include <cstdint>

#include "session/game/frame_input.h"
#include "session/native_menu_input.h"

namespace tvn {

// Turns held menu buttons into single presses and timed repeats for the responsive navigation:
// a direction acts at once, again after 0.3 s and then every 0.1 s; confirm, the direct
// choices and back act once per press. Buttons held when the page changed are ignored until
// released.
struct NavigationRepeat {
    static constexpr double kFirstRepeatSeconds = 0.3;
    static constexpr double kRepeatSeconds = 0.1;

    std::uint8_t previousFlags = 0;
    std::uint8_t previousDirect = 0;
    std::uint8_t heldFlags = 0;
    std::uint8_t heldDirect = 0;
    std::uint8_t previousBack = 0;
    std::uint8_t heldBack = 0;
    std::uint32_t repeatDirection = 0;  // 1 up, 2 down, 4 left, 8 right, 0 none
    double repeatSeconds = kFirstRepeatSeconds;

    // All clear, nothing held.
    void clear() { *this = NavigationRepeat{}; }
    // What is down in `input` now counts as held until it is released.
    void rearm(const NativeMenuInput& input);

    // The filtered menu input of one frame. std::invalid_argument "Invalid navigation elapsed
    // time" for a time that is negative or not finite, with nothing changed.
    NativeMenuInput filter(const NativeMenuInput& input, double elapsedSeconds);

    friend bool operator==(const NavigationRepeat&, const NavigationRepeat&) = default;
};

}  // namespace tvn

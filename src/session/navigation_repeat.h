#pragma once

#include <cstdint>

#include "session/native_menu_input.h"

namespace tvn {

// The edge and repeat filter of one page's menu input. Confirm, the direct choices and back count
// only on their press edge; of the four directions the first held one is reported at once, then
// after 0.3 s and every 0.1 s while it stays down. Buttons that were down when the page changed
// are ignored until they are released, so a press that opened a page does not act on it.
struct NavigationRepeat {
    std::uint8_t previousFlags = 0;
    std::uint8_t previousDirect = 0;
    std::uint8_t heldFlags = 0;
    std::uint8_t heldDirect = 0;
    std::uint8_t previousBack = 0;
    std::uint8_t heldBack = 0;
    std::uint32_t repeatDirection = 0;  // 1 up, 2 down, 4 left, 8 right, 0 none
    double repeatSeconds = kFirstRepeatSeconds;

    static constexpr double kFirstRepeatSeconds = 0.3;
    static constexpr double kNextRepeatSeconds = 0.1;

    // Every button released, no repeat running.
    void clear();
    // The buttons of `input` count as held at a page change: ignored until released.
    void rearm(const NativeMenuInput& input);
    // The filtered input of one frame after `elapsed` seconds; back clears the other outputs.
    // std::invalid_argument "Invalid navigation elapsed time" for a non-finite or negative time,
    // with the filter unchanged.
    NativeMenuInput filter(const NativeMenuInput& input, double elapsed);

    friend bool operator==(const NavigationRepeat&, const NavigationRepeat&) = default;
};

}  // namespace tvn

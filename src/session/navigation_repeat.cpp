#include "session/navigation_repeat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvn {

namespace {

constexpr std::uint8_t kDirections[] = {kMenuUp, kMenuDown, kMenuLeft, kMenuRight};

// A repeat that falls due within a nanosecond counts as due, so that frame times summing to the
// delay in floating point do not miss it by a rounding error.
constexpr double kRepeatTolerance = 0.000000001;

}  // namespace

void NavigationRepeat::clear() {
    *this = NavigationRepeat{};
}

void NavigationRepeat::rearm(const NativeMenuInput& input) {
    previousFlags = heldFlags = input.flags;
    previousDirect = heldDirect = input.direct;
    previousBack = heldBack = input.back;
    repeatDirection = 0;
    repeatSeconds = kFirstRepeatSeconds;
}

NativeMenuInput NavigationRepeat::filter(const NativeMenuInput& input, double elapsed) {
    if (!std::isfinite(elapsed) || elapsed < 0) {
        throw std::invalid_argument("Invalid navigation elapsed time");
    }
    heldFlags &= input.flags;
    heldDirect &= input.direct;
    heldBack &= input.back;

    NativeMenuInput out;
    out.flags = input.flags & ~previousFlags & ~heldFlags & kMenuFire;
    out.direct = input.direct & ~previousDirect & ~heldDirect;
    out.back = input.back & ~previousBack & ~heldBack;

    std::uint8_t direction = 0;
    for (std::uint8_t d : kDirections) {
        if ((input.flags & d) != 0 && (heldFlags & d) == 0) {
            direction = d;
            break;
        }
    }
    if (direction != repeatDirection) {
        repeatDirection = direction;
        repeatSeconds = kFirstRepeatSeconds;
        out.flags |= direction;
    } else if (direction != 0) {
        repeatSeconds -= elapsed;
        if (repeatSeconds <= kRepeatTolerance) {
            out.flags |= direction;
            // The overshoot of a late repeat is carried into the next one.
            repeatSeconds =
                kNextRepeatSeconds - std::fmod(std::max(-repeatSeconds, 0.0), kNextRepeatSeconds);
        }
    }

    previousFlags = input.flags;
    previousDirect = input.direct;
    previousBack = input.back;
    if (out.back != 0) {
        out.flags = 0;
        out.direct = 0;
    }
    return out;
}

}  // namespace tvn

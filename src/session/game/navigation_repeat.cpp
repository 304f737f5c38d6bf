#include "session/game/navigation_repeat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvn {

namespace {

// A countdown this close to zero has run out: repeated subtraction of frame times leaves
// rounding residue that must not delay a repeat by a whole frame.
constexpr double kRepeatEpsilon = 0.000000001;

}  // namespace

void NavigationRepeat::rearm(const NativeMenuInput& input) {
    previousFlags = input.flags;
    previousDirect = input.direct;
    previousBack = input.back;
    heldFlags = input.flags;
    heldDirect = input.direct;
    heldBack = input.back;
    repeatDirection = 0;
    repeatSeconds = kFirstRepeatSeconds;
}

NativeMenuInput NavigationRepeat::filter(const NativeMenuInput& input, double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0.0) {
        throw std::invalid_argument("Invalid navigation elapsed time");
    }
    heldFlags &= input.flags;
    heldDirect &= input.direct;
    heldBack &= input.back;

    NativeMenuInput out;
    out.flags = input.flags & ~previousFlags & ~heldFlags & kMenuFire;
    out.direct = input.direct & ~previousDirect & ~heldDirect;
    out.back = input.back & ~previousBack & ~heldBack;

    std::uint32_t direction = 0;
    for (const std::uint8_t bit : {kMenuUp, kMenuDown, kMenuLeft, kMenuRight}) {
        if ((input.flags & bit) != 0 && (heldFlags & bit) == 0) {
            direction = bit;
            break;
        }
    }
    if (direction != repeatDirection) {
        repeatDirection = direction;
        repeatSeconds = kFirstRepeatSeconds;
        out.flags |= static_cast<std::uint8_t>(direction);
    } else if (direction != 0) {
        repeatSeconds -= elapsedSeconds;
        if (repeatSeconds <= kRepeatEpsilon) {
            out.flags |= static_cast<std::uint8_t>(direction);
            // The overshoot is carried, but never more than one repeat per frame.
            repeatSeconds =
                kRepeatSeconds - std::fmod(std::max(-repeatSeconds, 0.0), kRepeatSeconds);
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

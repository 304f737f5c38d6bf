/*
 * Turns raw gamepad readings into press events and menu button bits. PadPoller remembers the index
 * that answered and the buttons of its last reading, so a poll can tell a new press of Start or
 * Back from a held one. The two free functions keep no state and work on a pad state such as a
 * poll returns.
 */
#include "app/pad_poller.h"

#include "app/frame_input.h"

namespace tvn::app {

namespace {

constexpr std::int16_t kMenuStickThreshold = 16000;

}  // namespace

PadPoll PadPoller::poll(std::int64_t nowNanoseconds, const PadReader& read) {
    PadPoll result;
    std::optional<PadState> reading;
    if (padIndex_ != kNoPad) {
        reading = read(padIndex_);
        if (!reading) {
            padIndex_ = kNoPad;
            previousButtons_ = 0;
            result.disconnected = 1;
            nextRescan_ = nowNanoseconds + kRescanNanoseconds;
        }
    } else if (nowNanoseconds >= nextRescan_) {
        // Set before the scan, so a scan that finds no pad also waits a second. nextRescan_ starts
        // at 0, so the first poll at time 0 or later scans at once.
        nextRescan_ = nowNanoseconds + kRescanNanoseconds;
        for (std::uint32_t index = 0; index < kNoPad && !reading; ++index) {
            reading = read(index);
            if (reading) {
                padIndex_ = index;
                // Makes wentDown false for buttons already held; they count after a release and a
                // new press.
                previousButtons_ = reading->buttons;
            }
        }
    }
    if (!reading) {
        return result;
    }
    result.state = *reading;
    result.state.connected = 1;
    const std::uint16_t buttons = reading->buttons;
    const auto wentDown = [&](std::uint16_t bit) {
        return static_cast<std::uint8_t>((buttons & bit) != 0 && (previousButtons_ & bit) == 0);
    };
    result.startPressed = wentDown(kPadStart);
    result.backPressed = wentDown(kPadBack);
    previousButtons_ = buttons;
    return result;
}

std::uint8_t padDirectionAndConfirmButtons(const PadState& pad) {
    if (pad.connected == 0) {
        return 0;
    }
    std::uint8_t bits = 0;
    // The comparison is strict: a stick at 16000 gives no direction, 16001 does.
    if ((pad.buttons & kPadDpadUp) != 0 || pad.leftStickY > kMenuStickThreshold) {
        bits |= kMenuUp;
    }
    if ((pad.buttons & kPadDpadDown) != 0 || pad.leftStickY < -kMenuStickThreshold) {
        bits |= kMenuDown;
    }
    if ((pad.buttons & kPadDpadLeft) != 0 || pad.leftStickX < -kMenuStickThreshold) {
        bits |= kMenuLeft;
    }
    if ((pad.buttons & kPadDpadRight) != 0 || pad.leftStickX > kMenuStickThreshold) {
        bits |= kMenuRight;
    }
    if ((pad.buttons & kPadA) != 0) {
        bits |= kMenuConfirm;
    }
    return bits;
}

std::uint8_t padMenuButtons(const PadState& pad) {
    std::uint8_t bits = padDirectionAndConfirmButtons(pad);
    if (pad.connected != 0 && (pad.buttons & kPadB) != 0) {
        bits |= kMenuBack;
    }
    return bits;
}

}  // namespace tvn::app

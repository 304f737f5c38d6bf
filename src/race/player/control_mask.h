#pragma once

#include <cstdint>

namespace tvn {

// The five control bits the race reads each tick.
using ControlMask = std::uint32_t;
inline constexpr ControlMask kControlUp = 1;
inline constexpr ControlMask kControlDown = 2;
inline constexpr ControlMask kControlLeft = 4;
inline constexpr ControlMask kControlRight = 8;
inline constexpr ControlMask kControlFire = 16;  // boost

// One frame of the pad poller's result, the part the control masks read.
struct PadState {
    std::uint8_t connected = 0;
    std::int16_t leftStickX = 0;
    std::int16_t leftStickY = 0;
    std::uint8_t leftTrigger = 0;   // 0..255
    std::uint8_t rightTrigger = 0;  // 0..255
    std::uint16_t buttons = 0;      // XInput button bits
};

// The five driving keys held in this frame.
struct DrivingKeys {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool fire = false;
};

// Driving-controls schemes: original (stick and d-pad give all four directions) and modern
// (right trigger up, left trigger down; stick and d-pad still steer).
inline constexpr std::int32_t kOriginalDrivingControls = 0;
inline constexpr std::int32_t kModernDrivingControls = 1;

// The published XInput left-thumb dead zone and trigger threshold.
inline constexpr std::int16_t kPadStickThreshold = 7849;
inline constexpr std::uint8_t kPadTriggerThreshold = 30;

ControlMask buildControlMask(const DrivingKeys& keys, const PadState& pad, bool stickEnabled,
                             bool triggersEnabled);

// The mask under a scheme; a scheme other than 0 or 1 enables neither stick nor triggers.
ControlMask drivingControlMask(const DrivingKeys& keys, const PadState& pad, std::int32_t scheme);

// Both schemes at once: used to wait until every driving input is released.
ControlMask combinedControlMask(const DrivingKeys& keys, const PadState& pad);

// Up is dropped while down is held; left and right are both dropped while both are held.
ControlMask resolveControlConflicts(std::uint32_t mask);

}  // namespace tvn

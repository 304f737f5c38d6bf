#pragma once

#include <cstdint>
#include <optional>

namespace tvn::platform {

// One reading of a game pad: the XInput button word, the left stick and the triggers.
struct GamePadReading {
    std::uint16_t buttons = 0;
    std::int16_t leftStickX = 0;
    std::int16_t leftStickY = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
};

// The pad in slot `index` (0..3), or none when no pad answers there (always none where the
// system has no pad interface).
std::optional<GamePadReading> readGamePad(std::uint32_t index);

}  // namespace tvn::platform

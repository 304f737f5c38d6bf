/*
 * Takes one snapshot of a controller's buttons, left stick and triggers through XInput.
 */
#include <windows.h>
#include <xinput.h>

#include "platform/game_pad.h"

namespace tvn::platform {

std::optional<GamePadReading> readGamePad(std::uint32_t index) {
    XINPUT_STATE state{};
    // The index is checked before the call. A slot with no controller connected also gives none.
    if (index >= XUSER_MAX_COUNT || XInputGetState(index, &state) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    GamePadReading reading;
    reading.buttons = state.Gamepad.wButtons;
    reading.leftStickX = state.Gamepad.sThumbLX;
    reading.leftStickY = state.Gamepad.sThumbLY;
    reading.leftTrigger = state.Gamepad.bLeftTrigger;
    reading.rightTrigger = state.Gamepad.bRightTrigger;
    return reading;
}

}  // namespace tvn::platform

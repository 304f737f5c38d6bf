#include "platform/game_pad.h"

namespace tvn::platform {

// The native build runs tests and tools only; it reads no pads.
std::optional<GamePadReading> readGamePad(std::uint32_t) {
    return std::nullopt;
}

}  // namespace tvn::platform

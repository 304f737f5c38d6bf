#pragma once

#include <cstdint>
#include <optional>

namespace tvn::app {

// The Amiga raw key code (0..127) of a Windows virtual key, so the game reads its own keyboard.
// `scanCode` tells a generic Shift's side (0x36 is right Shift) and `extended` a generic Alt's
// side and the numeric-pad Enter. Keys the original keyboard lacks have no code.
std::optional<std::uint8_t> amigaRawKeyFromVirtualKey(std::uint32_t virtualKey,
                                                      std::uint32_t scanCode, bool extended);

}  // namespace tvn::app

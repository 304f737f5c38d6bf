#pragma once

#include <cstddef>
#include <cstdint>

namespace tvn {

// Where the game's code-and-data payload lies on the disk image and where the game loads it.
inline constexpr std::size_t kAdfBytes = 901'120;
inline constexpr std::size_t kPayloadDiskOffset = 0xDC00;
inline constexpr std::size_t kPayloadBytes = 408'540;
inline constexpr std::uint32_t kPayloadLoadAddress = 0xE700;

}  // namespace tvn

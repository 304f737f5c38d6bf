#pragma once

#include <cstddef>
#include <cstdint>

namespace tvn {

// Where the game's code-and-data payload lies on the disk image (it loads at
// prepared_image_address::kPayloadLoadAddress).
inline constexpr std::size_t kAdfBytes = 901'120;
inline constexpr std::size_t kPayloadDiskOffset = 0xDC00;
inline constexpr std::size_t kPayloadBytes = 408'540;

}  // namespace tvn

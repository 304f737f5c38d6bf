#pragma once

#include <array>
#include <cstdint>

#include "picture/original_palette.h"

namespace tvn {

inline constexpr std::uint32_t kMenuPageWidth = 320;
inline constexpr std::uint32_t kMenuPageHeight = 200;
inline constexpr std::uint32_t kMenuPagePixels = kMenuPageWidth * kMenuPageHeight;

// The palette indices of one front-end page, 320 x 200, row-major from the top left.
using MenuPixels = std::array<std::uint8_t, kMenuPagePixels>;

}  // namespace tvn

namespace tvn::runtime {

// One page of the native front end: every pixel a palette index 0..15, with the page's palette
// already through the colour rule. A plain value, copied freely.
struct NativeMenuImage {
    MenuPixels pixels{};
    PaletteColours colours{};

    friend bool operator==(const NativeMenuImage&, const NativeMenuImage&) = default;
};

}  // namespace tvn::runtime

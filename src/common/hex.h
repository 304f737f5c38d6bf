#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tvn {

// Lowercase hexadecimal, two digits per byte, high nibble first.
std::string hexFromBytes(std::span<const std::uint8_t> bytes);

// 64 lowercase hexadecimal digits to the 32 bytes they spell; anything else gives none.
std::optional<std::array<std::uint8_t, 32>> bytesFromHex(std::string_view hex);

}  // namespace tvn

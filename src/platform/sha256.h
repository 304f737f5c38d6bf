#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tvn::platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 through the operating system's cryptography provider. Any failing provider call
// throws std::runtime_error("Windows SHA-256 validation failed").
Sha256Digest sha256(std::span<const std::uint8_t> bytes);

// The same digest as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace tvn::platform

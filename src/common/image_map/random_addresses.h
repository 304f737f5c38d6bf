#pragma once

#include <cstdint>

// Image addresses of the original random generator, each named once.
namespace tvn::random_address {

inline constexpr std::uint32_t kState = 0x625A2;   // long
inline constexpr std::uint32_t kOutput = 0x625A6;  // byte

}  // namespace tvn::random_address

#pragma once

#include <cstdint>
#include <span>

namespace tvn::platform {

// Fills `bytes` from the system-preferred random generator. Returns false when the system
// could not supply them; callers report that with their own message.
bool fillSystemRandomBytes(std::span<std::uint8_t> bytes);

}  // namespace tvn::platform

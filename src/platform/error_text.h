#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvn::platform {

// A failing system call is reported as the message followed by " (Windows error N)", N being
// the system error code in unsigned decimal.
std::string withSystemErrorCode(std::string_view message, std::uint32_t code);

// The system's own text for an error code, for diagnostics shown to a person.
std::string systemErrorDescription(std::uint32_t code);

}  // namespace tvn::platform

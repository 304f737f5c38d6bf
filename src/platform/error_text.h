#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvn::platform {

// A failing system call is reported as the message followed by " (", the name of the system's
// error codes, " N" and ")", N being the code in unsigned decimal: " (Windows error 5)" on
// Windows, " (POSIX error 13)" where the codes are errno values.
std::string withSystemErrorCode(std::string_view message, std::uint32_t code);

// What the system's error codes are called in those texts: "Windows error" or "POSIX error".
std::string_view systemErrorCodeName();

// The system's own text for an error code, for diagnostics shown to a person.
std::string systemErrorDescription(std::uint32_t code);

}  // namespace tvn::platform

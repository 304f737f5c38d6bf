#pragma once

#include <system_error>

namespace tvn::platform {

// The category of the system's own error codes (GetLastError on Windows, errno elsewhere),
// whose messages are the system's texts (systemErrorDescription; FormatMessageW on Windows).
// A std::system_error built from it with a message reads "message: system text".
const std::error_category& systemErrorCategory() noexcept;

}  // namespace tvn::platform

/*
 * Supplies the label for errno codes and their texts, which come from strerror.
 */
#include <cstring>

#include "platform/error_text.h"

namespace tvn::platform {

std::string_view systemErrorCodeName() {
    return "POSIX error";
}

std::string systemErrorDescription(std::uint32_t code) {
    return std::strerror(static_cast<int>(code));
}

}  // namespace tvn::platform

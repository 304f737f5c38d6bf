/*
 * Appends to a copy of the message; systemErrorCodeName() supplies the one part that differs
 * between systems.
 */
#include "platform/error_text.h"

namespace tvn::platform {

std::string withSystemErrorCode(std::string_view message, std::uint32_t code) {
    std::string text(message);
    text += " (";
    text += systemErrorCodeName();
    text += ' ';
    text += std::to_string(code);
    text += ")";
    return text;
}

}  // namespace tvn::platform

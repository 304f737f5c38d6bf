/*
 * Builds the stored spelling of a driver name in one pass, refusing a byte outside the allowed set
 * as soon as it is met.
 */
#include "records/hall/hall_name.h"

#include <stdexcept>

namespace tvn::runtime {

namespace {

constexpr std::size_t kNativeDriverField = 12;

bool isAllowedNameCharacter(char c) {
    return c == '.' || c == '/' || c == ':' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

}  // namespace

std::string normaliseHallName(std::string_view text) {
    // The length is tested on the raw text, so thirteen bytes are refused even if collapsing
    // spaces would bring them down to twelve.
    if (text.empty() || text.size() > kNativeDriverField) {
        throw std::invalid_argument("Hall name exceeds native driver field");
    }
    std::string name;
    bool pendingSpace = false;
    for (const char c : text) {
        if (c == ' ') {
            // A space is only remembered here and written before the next accepted character: "A",
            // two spaces, "B" and a space give "A B", and a trailing space never reaches the
            // result.
            pendingSpace = !name.empty();
            continue;
        }
        if (!isAllowedNameCharacter(c)) {
            throw std::invalid_argument("Hall name contains an unsupported character");
        }
        if (pendingSpace) {
            name += ' ';
            pendingSpace = false;
        }
        name += c;
    }
    if (name.empty()) {
        throw std::invalid_argument("Empty Hall name");
    }
    return name;
}

}  // namespace tvn::runtime

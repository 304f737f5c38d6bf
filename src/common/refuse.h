#pragma once

#include <stdexcept>

namespace tvn {

// Stops a read or a write at data it must not take: a std::runtime_error with `text`, which the
// callers show or log as it stands.
[[noreturn]] inline void refuse(const char* text) {
    throw std::runtime_error(text);
}

}  // namespace tvn

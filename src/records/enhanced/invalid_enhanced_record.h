#pragma once

#include <stdexcept>

namespace tvn::runtime {

// The one failure of every broken Enhanced record invariant.
[[noreturn]] inline void throwInvalidEnhancedRecord() {
    throw std::invalid_argument("Invalid Enhanced record");
}

}  // namespace tvn::runtime

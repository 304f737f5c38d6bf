/*
 * Closes the descriptor once, since its number may be reused afterwards.
 */
#include <unistd.h>

#include "platform/system_handle.h"

namespace tvn::platform {

void SystemHandle::close() noexcept {
    if (value_ != kNone) {
        ::close(static_cast<int>(value_));
        value_ = kNone;
    }
}

}  // namespace tvn::platform

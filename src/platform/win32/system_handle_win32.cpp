/*
 * Closes a held Windows handle and marks it empty, so a repeated close does nothing.
 */
#include <windows.h>

#include "platform/system_handle.h"

namespace tvn::platform {

void SystemHandle::close() noexcept {
    if (value_ != kNone) {
        CloseHandle(reinterpret_cast<HANDLE>(value_));
        value_ = kNone;
    }
}

}  // namespace tvn::platform

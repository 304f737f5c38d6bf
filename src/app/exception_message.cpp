/*
 * Turns a caught exception into text for the player, replacing a null message by an empty one
 * first, since a string_view must not be built from null.
 */
#include "app/exception_message.h"

#include <string_view>

#include "platform/wide_text.h"

namespace tvn::app {

std::wstring exceptionMessageText(const std::exception& error) {
    const char* what = error.what();
    const std::string_view message = what != nullptr ? what : "";
    if (message.empty()) {
        return L"The operation failed. Check the selected file and data folder, then retry.";
    }
    return platform::wideFromUtf8(message);
}

}  // namespace tvn::app

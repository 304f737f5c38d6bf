#pragma once

#include <exception>
#include <string>

namespace tvn::app {

// The text of a caught exception for an error box or the launcher: its UTF-8 message as wide
// text (an ill-formed byte shows as U+FFFD), or "The operation failed. Check the selected file
// and data folder, then retry." when the message is empty.
std::wstring exceptionMessageText(const std::exception& error);

}  // namespace tvn::app

/*
 * Turns a Windows error code into the system's own message as UTF-8, with a numbered fallback text
 * where the system has none.
 */
#include <windows.h>

#include <array>

#include "platform/error_text.h"

namespace tvn::platform {

namespace {

std::string utf8FromWide(const wchar_t* text, int length) {
    if (length <= 0) {
        return {};
    }
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string gets exactly the text's bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::string_view systemErrorCodeName() {
    return "Windows error";
}

std::string systemErrorDescription(std::uint32_t code) {
    // System messages are a line or two; a fixed buffer avoids a LocalFree'd allocation.
    std::array<wchar_t, 2048> buffer{};
    // No arguments are passed, so inserts such as %1 must stay in the text unexpanded.
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    if (length == 0) {
        return "Unknown error " + std::to_string(code);
    }
    // System messages end in a line break, which would disturb text placed after them.
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n')) {
        --length;
    }
    return utf8FromWide(buffer.data(), static_cast<int>(length));
}

}  // namespace tvn::platform

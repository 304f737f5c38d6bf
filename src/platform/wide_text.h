#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvn::platform {

// UTF-8 to the system's wide text (UTF-16 where wchar_t has 16 bits, as on Windows; code
// points elsewhere) and back. Pure text rules, the same on every build.

// Every ill-formed sequence (a stray continuation byte, a truncated sequence, an overlong
// form, a surrogate, a value above U+10FFFF) becomes one U+FFFD for its longest valid prefix.
std::wstring wideFromUtf8(std::string_view text);

// None when `text` is not well-formed UTF-8.
std::optional<std::wstring> strictWideFromUtf8(std::string_view text);

// The UTF-8 form of wide text; none when it has no such form: an unpaired surrogate where
// wchar_t has 16 bits (as a Windows file name may hold), a surrogate or a value above U+10FFFF
// where it holds code points.
std::optional<std::string> strictUtf8FromWide(std::wstring_view text);

}  // namespace tvn::platform

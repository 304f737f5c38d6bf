/*
 * Checks the wide text made from an exception's UTF-8 message: well-formed text converts, a bad
 * byte is replaced without losing its neighbours, and an empty message gives way to fixed advice.
 */
#include "app/exception_message.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tvn::app {
namespace {

TEST(ExceptionMessageText, ConvertsTheUtf8MessageToWideText) {
    EXPECT_EQ(exceptionMessageText(std::runtime_error("Cannot read settings")),
              L"Cannot read settings");
    // e with acute accent (two bytes) and G clef (four bytes, a surrogate pair in UTF-16).
    const std::wstring converted =
        exceptionMessageText(std::invalid_argument("Caf\xC3\xA9 \xF0\x9D\x84\x9E"));
    // wchar_t is two bytes on Windows and usually four elsewhere, so U+1D11E is two units in the
    // first branch and one in the second.
    if constexpr (sizeof(wchar_t) == 2) {
        EXPECT_EQ(converted, std::wstring(L"Caf\u00E9 ") + wchar_t(0xD834) + wchar_t(0xDD1E));
    } else {
        EXPECT_EQ(converted, std::wstring(L"Caf\u00E9 ") + wchar_t(0x1D11E));
    }
}

TEST(ExceptionMessageText, AnIllFormedByteShowsAsTheReplacementCharacter) {
    EXPECT_EQ(exceptionMessageText(std::runtime_error("bad \xFF byte")), L"bad \uFFFD byte");
}

TEST(ExceptionMessageText, AnEmptyMessageGivesTheGeneralAdvice) {
    EXPECT_EQ(exceptionMessageText(std::runtime_error("")),
              L"The operation failed. Check the selected file and data folder, then retry.");
}

}  // namespace
}  // namespace tvn::app

/*
 * Pins the text that withSystemErrorCode builds from a message and a code, and the shape of the
 * system's own description of a code. TVN_SYSTEM_ERROR_NAME is joined to the literals around it at
 * compile time, so the expected strings follow the platform's name.
 */
#include "platform/error_text.h"

#include <gtest/gtest.h>

#include "fixtures/system_error_name.h"

namespace tvn::platform {
namespace {

TEST(WithSystemErrorCode, AppendsCodeInUnsignedDecimal) {
    struct Case {
        const char* message;
        std::uint32_t code;
        const char* expected;
    };
    // A code of 0 is still appended, and an empty message still gets the space before the bracket.
    const Case cases[] = {
        {"Cannot x", 5, "Cannot x (" TVN_SYSTEM_ERROR_NAME " 5)"},
        {"Lock shared Hall transaction", 258,
         "Lock shared Hall transaction (" TVN_SYSTEM_ERROR_NAME " 258)"},
        {"Cannot read", 0, "Cannot read (" TVN_SYSTEM_ERROR_NAME " 0)"},
        // The top bit set must not turn the code negative.
        {"Cannot open", 0x80070005u, "Cannot open (" TVN_SYSTEM_ERROR_NAME " 2147942405)"},
        {"Cannot open", 0xFFFFFFFFu, "Cannot open (" TVN_SYSTEM_ERROR_NAME " 4294967295)"},
        {"", 2, " (" TVN_SYSTEM_ERROR_NAME " 2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withSystemErrorCode(c.message, c.code), c.expected) << "code " << c.code;
    }
}

TEST(SystemErrorDescription, GivesOneTrimmedLineOfText) {
    // 2 is "file not found" on both Windows and POSIX systems.
    const std::string text = systemErrorDescription(2);
    // Stops the test on empty text, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n') << text;
    EXPECT_NE(text.back(), '\r') << text;
    EXPECT_EQ(text.find('\0'), std::string::npos) << "the terminator was copied";
}

}  // namespace
}  // namespace tvn::platform

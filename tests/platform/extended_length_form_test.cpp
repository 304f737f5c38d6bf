/*
 * Checks how extendedLengthForm rewrites absolute Windows paths, with one parameterised test fed
 * by a table of inputs and expected results.
 */
#include "platform/extended_length_form.h"

#include <gtest/gtest.h>

#include <string>

namespace tvn::platform {
namespace {

struct FormCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::u16string input;
    std::u16string expected;
};

class ExtendedLengthForm : public testing::TestWithParam<FormCase> {};

TEST_P(ExtendedLengthForm, PrefixesTheAbsolutePath) {
    EXPECT_TRUE(extendedLengthForm(GetParam().input) == GetParam().expected);
}

// A share swaps its two leading slashes for the UNC prefix, and a path that already has a prefix
// comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExtendedLengthForm,
    testing::Values(FormCase{"DrivePath", u"C:\\Games\\data", u"\\\\?\\C:\\Games\\data"},
                    FormCase{"ForwardSlashes", u"C:/Games/data/x.ini",
                             u"\\\\?\\C:\\Games\\data\\x.ini"},
                    FormCase{"Share", u"\\\\server\\share\\dir", u"\\\\?\\UNC\\server\\share\\dir"},
                    FormCase{"ShareWithSlashes", u"//server/share", u"\\\\?\\UNC\\server\\share"},
                    FormCase{"AlreadyExtended", u"\\\\?\\C:\\x", u"\\\\?\\C:\\x"},
                    FormCase{"AlreadyExtendedShare", u"\\\\?\\UNC\\s\\h", u"\\\\?\\UNC\\s\\h"}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tvn::platform

#include "platform/windows_path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tvn::platform {
namespace {

std::string shown(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

struct RootCase {
    const char* name;
    std::u16string path;
    std::u16string rootPart;
    bool fullyQualified;
};

class WindowsRootPart : public ::testing::TestWithParam<RootCase> {};

TEST_P(WindowsRootPart, IsTheRootNameAndTheSeparatorsAfterIt) {
    EXPECT_EQ(shown(std::u16string(windowsRootPart(GetParam().path))), shown(GetParam().rootPart));
    EXPECT_EQ(isFullyQualifiedWindowsPath(GetParam().path), GetParam().fullyQualified);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsRootPart,
    ::testing::Values(
        RootCase{"Drive", u"C:\\Games\\data", u"C:\\", true},
        RootCase{"DriveRoot", u"C:\\", u"C:\\", true},
        RootCase{"DriveSlashes", u"c://Games", u"c://", true},
        RootCase{"DriveRelative", u"C:Games", u"C:", false},
        RootCase{"DriveOnly", u"C:", u"C:", false},
        RootCase{"ShareServerIsTheRootName", u"\\\\server\\share\\dir", u"\\\\server\\", true},
        RootCase{"ShareWithSlashes", u"//server/share", u"//server/", true},
        RootCase{"ServerOnly", u"\\\\server", u"\\\\server", false},
        RootCase{"ExtendedDrive", u"\\\\?\\C:\\x", u"\\\\?\\C:\\", true},
        RootCase{"ExtendedShare", u"\\\\?\\UNC\\server\\share\\x", u"\\\\?\\UNC\\server\\", true},
        RootCase{"ExtendedVolume", u"\\\\?\\Volume{1234}\\x", u"\\\\?\\Volume{1234}\\", true},
        RootCase{"DeviceDrive", u"\\\\.\\C:\\x", u"\\\\.\\C:\\", true},
        RootCase{"RootDirectoryOnly", u"\\Games", u"\\", false},
        RootCase{"ThreeSeparators", u"\\\\\\x", u"\\\\\\", false},
        RootCase{"Relative", u"Games\\data", u"", false},
        RootCase{"DigitIsNoDrive", u"1:\\x", u"", false}, RootCase{"Empty", u"", u"", false}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return info.param.name; });

struct NormalCase {
    const char* name;
    std::u16string path;
    std::u16string normal;
    std::u16string withoutLast;
};

class WindowsNormalForm : public ::testing::TestWithParam<NormalCase> {};

TEST_P(WindowsNormalForm, HasBackslashesAndNoDotsOrEmptyElements) {
    EXPECT_EQ(shown(lexicallyNormalWindowsPath(GetParam().path)), shown(GetParam().normal));
    EXPECT_EQ(shown(windowsPathWithoutLastElement(GetParam().path)), shown(GetParam().withoutLast));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsNormalForm,
    ::testing::Values(
        NormalCase{"Plain", u"C:\\Games\\data", u"C:\\Games\\data", u"C:\\Games"},
        NormalCase{"SlashesAndDoubles", u"D:/x//y", u"D:\\x\\y", u"D:\\x"},
        NormalCase{"TrailingSeparator", u"C:\\Games\\", u"C:\\Games", u"C:\\"},
        NormalCase{"DotAndDotDot", u"C:\\a\\.\\b\\..\\c", u"C:\\a\\c", u"C:\\a"},
        NormalCase{"UpToTheDriveRoot", u"C:\\Games\\..", u"C:\\", u"C:\\"},
        NormalCase{"AboveTheDriveRoot", u"C:\\..\\..\\x", u"C:\\x", u"C:\\"},
        NormalCase{"DriveRootSpelledLong", u"C:/./", u"C:\\", u"C:\\"},
        NormalCase{"ShareKeepsItsServer", u"//server/share/../x", u"\\\\server\\x",
                   u"\\\\server\\"},
        NormalCase{"ShareUpToTheServer", u"\\\\server\\share\\..", u"\\\\server\\",
                   u"\\\\server\\"},
        NormalCase{"ExtendedDrive", u"\\\\?\\C:\\a\\..\\b", u"\\\\?\\C:\\b", u"\\\\?\\C:\\"},
        NormalCase{"DriveRelativeKeepsDotDot", u"C:..\\x", u"C:..\\x", u"C:.."},
        NormalCase{"RelativeKeepsLeadingDotDot", u"..\\a\\..\\..\\b", u"..\\..\\b", u"..\\.."},
        NormalCase{"RelativeToNothing", u"a\\..", u"", u""},
        NormalCase{"ExecutableInDriveRoot", u"C:\\torvane.exe", u"C:\\torvane.exe", u"C:\\"},
        NormalCase{"Empty", u"", u"", u""}),
    [](const ::testing::TestParamInfo<NormalCase>& info) { return info.param.name; });

TEST(PlainFormOfExtendedLengthPath, UndoesThePrefixWherePlainSpellingExists) {
    EXPECT_EQ(shown(plainFormOfExtendedLengthPath(u"\\\\?\\C:\\Games")), "C:\\Games");
    EXPECT_EQ(shown(plainFormOfExtendedLengthPath(u"\\\\?\\UNC\\server\\share\\x")),
              "\\\\server\\share\\x");
    EXPECT_EQ(shown(plainFormOfExtendedLengthPath(u"\\\\?\\Volume{1}\\x")), "\\\\?\\Volume{1}\\x");
    EXPECT_EQ(shown(plainFormOfExtendedLengthPath(u"C:\\Games")), "C:\\Games");
    EXPECT_EQ(shown(plainFormOfExtendedLengthPath(u"\\\\server\\share")), "\\\\server\\share");
}

}  // namespace
}  // namespace tvn::platform

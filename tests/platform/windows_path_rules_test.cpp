/*
 * Checks the Windows path rules as plain text: the split into root and rest, the normal form, the
 * removal of the last element, the plain spelling of extended-length paths and the search for
 * refused characters. The paths are char16_t strings and the tests carry no platform condition, so
 * no Windows file system is needed. Two tables drive the root and normal-form tests, and the
 * remaining tests list their paths in place. Results pass through a narrowing helper so that a
 * failure prints readable text.
 */
#include "platform/windows_path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tvn::platform {
namespace {

// Narrows each unit to one char, so comparing through it is exact only for ASCII. The compared
// paths hold nothing else; names beyond ASCII reach it only as failure messages.
std::string shown(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

struct RootCase {
    const char* name;
    std::u16string path;
    std::u16string rootPart;
    // True when a root name is followed by a separator. C:Games lacks the separator, \Games lacks
    // the name, and \\server has a name with nothing after it.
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
    // Expected from the path as given, not from its normal form.
    std::u16string withoutLast;
};

class WindowsNormalForm : public ::testing::TestWithParam<NormalCase> {};

TEST_P(WindowsNormalForm, HasBackslashesAndNoDotsOrEmptyElements) {
    EXPECT_EQ(shown(lexicallyNormalWindowsPath(GetParam().path)), shown(GetParam().normal));
    // The normal form is a fixed point: read again, it names the same thing.
    EXPECT_EQ(shown(lexicallyNormalWindowsPath(GetParam().normal)), shown(GetParam().normal));
    EXPECT_EQ(shown(windowsPathWithoutLastElement(GetParam().path)), shown(GetParam().withoutLast));
}

// A ".." removes the element before it, vanishes directly below a root, and is kept where a
// relative path has nothing left to remove. In ..\a\..\..\b the first inner ".." cancels a, the
// second finds only "..", and ..\..\b remains. C:..\x keeps its dots too, since C: without a
// separator is relative.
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
        // A relative path whose first element reads as a drive once the elements before it
        // are gone keeps a leading ".\" and so stays relative.
        NormalCase{"DotBeforeADriveLikeName", u".\\T:.", u".\\T:.", u"."},
        NormalCase{"DotDotBeforeADriveLikeName", u"a\\..\\T:x\\y", u".\\T:x\\y", u".\\T:x"},
        NormalCase{"SeparatorsBeforeADriveLikeName", u".//./c:", u".\\c:", u"."},
        NormalCase{"DriveLikeNameAfterTheFirst", u".\\a\\T:x", u"a\\T:x", u"a"},
        NormalCase{"DriveLikeNameBelowARoot", u"\\.\\T:x", u"\\T:x", u"\\"},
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

TEST(CharacterRefusedInWindowsNames, IsFoundInEveryNameButNotInTheRootName) {
    // The entry with an embedded NUL passes its length, 6 + 1 + 6 = 13, because construction from
    // the bare literal would stop at the NUL and leave C:\nul, which holds no refused character.
    const std::u16string refused[] = {
        u"C:\\a<b>|c", u"C:\\a>b", u"C:\\Games\\a\"b", u"C:\\Games\\what?", u"C:\\*",
        u"C:\\Games\\a|b\\c",
        // A colon after the drive names a stream, which cannot be a folder.
        u"C:\\data:stream", u"\\\\server\\share:x", u"\\\\?\\C:\\a:b", u"C:\\tab\there",
        std::u16string(u"C:\\nul\0inside", 13), u"relative\x1F"};
    for (const std::u16string& path : refused) {
        EXPECT_TRUE(hasCharacterRefusedInWindowsNames(path)) << shown(path);
    }
    const std::u16string accepted[] = {u"C:\\Games\\Torvane data",
                                       u"C:/Games/data",
                                       u"\\\\server\\share\\data",
                                       u"\\\\?\\C:\\Games",
                                       u"\\\\?\\UNC\\server\\share",
                                       u"\\\\.\\C:\\x",
                                       u"C:\\J\u00FCrgen\\\u65E5\u672C",
                                       u"C:\\a.b;c,d=e[f]{g}'h`i~j!k@l#m$n%o^p&q+r",
                                       u"C:",
                                       u""};
    for (const std::u16string& path : accepted) {
        EXPECT_FALSE(hasCharacterRefusedInWindowsNames(path)) << shown(path);
    }
}

}  // namespace
}  // namespace tvn::platform

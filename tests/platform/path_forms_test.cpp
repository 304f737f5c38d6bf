/*
 * Checks the path helpers against the real file system and, for each platform, against literal
 * paths. Existing folders and links must be resolved by weaklyCanonicalPath, while the other
 * helpers are compared on text alone. The comparisons use native(), since equality of fs::path
 * works element by element and would overlook a doubled separator. The Windows and POSIX cases
 * stand in opposite branches of one #ifdef, so a build runs one set or the other.
 */
#include "platform/path_forms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "fixtures/temporary_folder.h"
#include "platform/paths.h"

namespace tvn::platform {
namespace {

namespace fs = std::filesystem;
using fixtures::TemporaryFolder;

TEST(WeaklyCanonicalPath, ResolvesTheExistingPartAndKeepsTheRest) {
    TemporaryFolder folder;
    // The temporary folder may itself lie behind a link, so the base is resolved first; otherwise
    // the expected paths built from it could differ.
    const fs::path base = weaklyCanonicalPath(absolutePath(folder.path()));
    fs::create_directory(base / "real");
    EXPECT_EQ(weaklyCanonicalPath(base / "real" / "not" / "yet").native(),
              childPath(childPath(childPath(base, "real"), "not"), "yet").native());
    std::error_code error;
    fs::create_directory_symlink(base / "real", base / "link", error);
    // A system may refuse to create links, so this skips only the link check; the check above has
    // already run.
    if (error) {
        GTEST_SKIP() << "no folder links here: " << error.message();
    }
    EXPECT_EQ(weaklyCanonicalPath(base / "link" / "x").native(),
              childPath(childPath(base, "real"), "x").native());
}

#ifdef _WIN32

TEST(PathForms, FollowTheWindowsRules) {
    EXPECT_EQ(lexicallyNormalPath(L"D:/x//y/./").native(), L"D:\\x\\y");
    EXPECT_EQ(rootPartOf(L"\\\\server\\share\\x").native(), L"\\\\server\\");
    EXPECT_TRUE(isFullyQualifiedPath(L"C:\\x"));
    // C:x is relative to the current folder of drive C, so a drive letter alone is not enough.
    EXPECT_FALSE(isFullyQualifiedPath(L"C:x"));
    EXPECT_EQ(pathWithoutLastElement(L"C:\\Games\\torvane.exe").native(), L"C:\\Games");
    EXPECT_EQ(childPath(L"C:\\", L"data").native(), L"C:\\data");
    EXPECT_EQ(childPath(L"C:\\Games", L"data").native(), L"C:\\Games\\data");
}

TEST(WeaklyCanonicalPath, GivesThePlainSpellingOfAnExtendedLengthPath) {
    TemporaryFolder folder;
    const fs::path base = weaklyCanonicalPath(absolutePath(folder.path()));
    EXPECT_EQ(weaklyCanonicalPath(fs::path(L"\\\\?\\" + base.native())).native(), base.native());
}

#else

TEST(PathForms, FollowThePosixRules) {
    EXPECT_EQ(lexicallyNormalPath("/x//y/./").native(), "/x/y");
    EXPECT_EQ(lexicallyNormalPath("/").native(), "/");
    EXPECT_EQ(rootPartOf("/x/y").native(), "/");
    EXPECT_TRUE(isFullyQualifiedPath("/x"));
    EXPECT_FALSE(isFullyQualifiedPath("x"));
    EXPECT_EQ(pathWithoutLastElement("/opt/torvane").native(), "/opt");
    EXPECT_EQ(pathWithoutLastElement("/torvane").native(), "/");
    // The root already ends in a separator, so no second one is added.
    EXPECT_EQ(childPath("/", "data").native(), "/data");
}

#endif

}  // namespace
}  // namespace tvn::platform

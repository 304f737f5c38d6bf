/*
 * Tests how a folder name becomes the layout of paths below it: the name is made absolute and
 * normalised, links in its existing part are resolved, and an empty name or a root is refused. The
 * UnusableDataFolder fixture sends bad names through resolving, reserving and the command line,
 * and expects the same message from each. Expected paths mostly start from the root that
 * resolveDataPaths returns for the temporary folder, because that folder's own path may contain a
 * link. Windows and the other systems have separate cases where their path rules differ.
 */
#include "app/data_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/data_folder_error.h"
#include "app/data_folder_reservation.h"
#include "app/game_options.h"
#include "app/test_support.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"

namespace tvn::app {
namespace {

namespace fs = std::filesystem;
using test_support::hostPath;

TEST(ResolveDataPaths, ComposesTheLayoutBelowTheFolder) {
    fixtures::TemporaryFolder folder;
    // The temporary folder in the resolved spelling (links of the system's temporary folder
    // resolved), so that the layout below can be spelled out.
    const fs::path root = resolveDataPaths(folder.path()).root / "player";
    const DataPaths paths = resolveDataPaths(root);
    EXPECT_EQ(paths.root, root);
    EXPECT_EQ(paths.assetPackPath, root / "assets" / "torvane.tvn-assets");
    EXPECT_EQ(paths.settingsPath, root / "settings.ini");
    EXPECT_EQ(paths.careersFolder, root / "careers");
    EXPECT_EQ(paths.multiplayerFolder, root / "multiplayer");
    EXPECT_EQ(paths.originalHallFolder, root / "hall-of-fame" / "original");
    EXPECT_EQ(paths.enhancedHallFolder, root / "hall-of-fame" / "enhanced");
    EXPECT_FALSE(fs::exists(root)) << "composing the layout creates nothing";
}

TEST(ResolveDataPaths, NormalisesDotsSeparatorsAndTheTrailingSeparator) {
    fixtures::TemporaryFolder folder;
    const fs::path base = resolveDataPaths(folder.path()).root;
    // The two texts are joined as strings because operator/ would drop the base in front of a part
    // that starts with a separator. Of "/./a//b/../c/", the dot goes, the double separator shrinks
    // to one, "b" cancels against the two dots and the last separator is cut, leaving a/c.
    const fs::path spelled = hostPath(base.native() + fs::path("/./a//b/../c/").native());
    // Compares the native text, since comparing paths element by element would not notice a
    // doubled separator.
    EXPECT_EQ(resolveDataPaths(spelled).root.native(), (base / "a" / "c").native());
}

TEST(ResolveDataPaths, TakesARelativeNameAgainstTheCurrentDirectory) {
    fixtures::TemporaryFolder folder;
    // The lambda ends the life of `current` right after the call, so the result must already be
    // absolute and not depend on a later current directory.
    const DataPaths paths = [&] {
        const test_support::CurrentDirectory current(folder.path());
        return resolveDataPaths("save");
    }();
    EXPECT_EQ(paths.root, resolveDataPaths(folder.path()).root / "save");
}

TEST(ResolveDataPaths, ResolvesALinkInTheExistingPart) {
    fixtures::TemporaryFolder folder;
    const fs::path base = resolveDataPaths(folder.path()).root;
    fs::create_directory(base / "real");
    std::error_code error;
    fs::create_directory_symlink(base / "real", base / "link", error);
    if (error) {
        GTEST_SKIP() << "no folder links here: " << error.message();
    }
    // "missing" does not exist, so only the part up to the link can be looked up; the rest is
    // appended to the link's target as it stands.
    EXPECT_EQ(resolveDataPaths(base / "link" / "missing").root, base / "real" / "missing");
}

TEST(ResolveDataPaths, RefusesAnEmptyName) {
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([] { resolveDataPaths(""); }),
              "The game data directory cannot be empty");
}

// --- Folders that can never be used ------------------------------------------------------

// A folder the system refuses is refused with the data folder's one message and the system's
// code, from every step that can find it out, and the message never repeats the path.
class UnusableDataFolder : public ::testing::Test {
protected:
    // Passes when the call throws a std::system_error with the data folder's message and, if one
    // is given, the expected code; nullopt leaves the code open. The handler for filesystem_error
    // has to come first, because that type derives from system_error and the later handler would
    // otherwise take it.
    void expectRefusal(const std::function<void()>& call, std::optional<int> code) {
        try {
            call();
            ADD_FAILURE() << "nothing thrown";
        } catch (const fs::filesystem_error& error) {
            ADD_FAILURE() << "the system's own text: " << std::string(error.what()).substr(0, 200);
        } catch (const std::system_error& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(std::string(kDataFolderUnusableMessage) + ": "))
                << message.substr(0, 200);
            // The limit catches a message that repeats the path: the name of 5000 characters could
            // never fit. Cutting the text to 200 keeps a failure report readable.
            EXPECT_LT(message.size(), 200u) << message.substr(0, 200);
            if (code) {
                EXPECT_EQ(error.code().value(), *code) << message;
            }
        }
    }

    // Sends one name through the three ways it can enter, so that resolving, reserving and parsing
    // cannot drift apart in message or code.
    void expectRefusedEverywhere(const fs::path& spelled, std::optional<int> code) {
        expectRefusal([&] { resolveDataPaths(spelled); }, code);
        expectRefusal([&] { reserveDataFolder(spelled); }, code);
        // The executable's path only has to be absolute; no such file is created, and the tests
        // later expect the folder to be empty.
        const PortableDefaults defaults = portableDefaults(base / "game" / "torvane.exe");
        expectRefusal(
            [&] {
                const std::vector<std::wstring> arguments{L"--data-dir", spelled.wstring()};
                // The result is dropped because parsing itself has to refuse the folder, before
                // anything uses the options.
                parseGameArguments(defaults, arguments);
            },
            code);
    }

    // Must stay declared before `base`, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    fixtures::TemporaryFolder folder;
    fs::path base = resolveDataPaths(folder.path()).root;
};

TEST_F(UnusableDataFolder, AVeryLongNameIsRefusedWithoutItsPath) {
    // A single name of 5000 characters, far above the 255 that common file systems allow for one
    // part of a path.
    const fs::path spelled = base / std::string(5000, 'x');
#ifdef _WIN32
    // Windows resolves a name it cannot look at lexically, and refuses it only when the folder
    // is made: the reservation's message, whichever code the system picks.
    expectRefusal([&] { reserveDataFolder(spelled); }, std::nullopt);
#else
    expectRefusedEverywhere(spelled, ENAMETOOLONG);
#endif
    // The refusal must come without leaving a folder behind.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

#ifdef _WIN32

TEST_F(UnusableDataFolder, ACharacterWindowsRefusesInNamesIsRefusedBeforeTheFolderIsMade) {
    // The Windows error code ERROR_INVALID_NAME.
    constexpr int kInvalidName = 123;
    // The colon in the third name is not the one after the drive letter; NTFS would read it as the
    // start of a stream name.
    for (const wchar_t* spelled :
         {L"C:\\a<b>|c", L"C:\\Games\\what?", L"C:\\data:stream", L"C:\\a\"b\\c"}) {
        expectRefusedEverywhere(spelled, kInvalidName);
    }
    // Relative to the current folder, spelled with the same characters.
    const test_support::CurrentDirectory current(folder.path());
    // A relative name takes its drive and folder from the current directory, and the forbidden
    // character must still be found in what was typed.
    expectRefusedEverywhere(L"a*b", kInvalidName);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(UnusableDataFolder, AShareOrDeviceThatCannotBeReachedGetsTheDataFolderMessage) {
    // No such server, and a device name: the system answers with its own error, which the
    // player sees only behind the data folder's message.
    for (const wchar_t* spelled : {L"\\\\srv\\share", L"\\\\srv\\share\\data", L"C:\\NUL"}) {
        // Two refusals are accepted, without fixing which spelling gets which: the one for a root,
        // and the data folder's message. The code is left open because it depends on how the
        // system fails to reach the name.
        try {
            reserveDataFolder(spelled);
            ADD_FAILURE() << "reserved " << fs::path(spelled).string();
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "Choose a game data folder below the drive root");
        } catch (const std::exception& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(std::string(kDataFolderUnusableMessage) + ": "))
                << message;
        }
    }
}

#endif

#ifdef _WIN32

TEST(ResolveDataPaths, RefusesTheDriveRootHoweverItIsSpelled) {
    // "C:\Games\.." only turns into the root once the dots are resolved, so the check has to look
    // at the normalised path and not at the text given.
    for (const wchar_t* spelled : {L"C:\\", L"C:\\Games\\..", L"C:/", L"C:\\.\\"}) {
        EXPECT_EQ(
            fixtures::thrownMessage<std::invalid_argument>([&] { resolveDataPaths(spelled); }),
            "Choose a game data folder below the drive root");
    }
    // One level below the root is enough to be accepted.
    EXPECT_EQ(resolveDataPaths(L"C:\\Games").root.native(), L"C:\\Games");
}

TEST(ResolveDataPaths, TurnsSlashesToBackslashesBeforeComposing) {
    // No drive D: exists in the test prefix: nothing of the path exists and it stays lexical.
    const DataPaths paths = resolveDataPaths(L"D:/x//y");
    // The native text is compared because Windows treats both kinds of separator as equal when it
    // compares paths, which would hide a slash left over.
    EXPECT_EQ(paths.root.native(), L"D:\\x\\y");
    EXPECT_EQ(paths.assetPackPath.native(), L"D:\\x\\y\\assets\\torvane.tvn-assets");
    EXPECT_EQ(paths.originalHallFolder.native(), L"D:\\x\\y\\hall-of-fame\\original");
}

TEST(ResolvePortableDataPaths, UsesTheFolderDataBesideTheExecutable) {
    EXPECT_EQ(resolvePortableDataPaths(L"D:\\Games\\Torvane\\torvane.exe").root.native(),
              L"D:\\Games\\Torvane\\data");
    // An executable directly in the drive root is allowed, since the folder "data" beside it is
    // already one level below.
    EXPECT_EQ(resolvePortableDataPaths(L"D:\\torvane.exe").settingsPath.native(),
              L"D:\\data\\settings.ini");
    // None of these is absolute on Windows: the first has neither drive nor root, the second is
    // relative to the current folder of drive D, and the third names no drive.
    for (const wchar_t* relative : {L"torvane.exe", L"D:torvane.exe", L"\\Games\\torvane.exe"}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { resolvePortableDataPaths(relative); }),
                  "Portable data resolution needs an absolute executable filename");
    }
}

#else

TEST(ResolveDataPaths, RefusesTheRootHoweverItIsSpelled) {
    // "/tmp/.." and "/." become the root only after normalising. The message speaks of a drive
    // root on these systems too.
    for (const char* spelled : {"/", "//", "/tmp/..", "/."}) {
        EXPECT_EQ(
            fixtures::thrownMessage<std::invalid_argument>([&] { resolveDataPaths(spelled); }),
            "Choose a game data folder below the drive root");
    }
}

TEST(ResolvePortableDataPaths, UsesTheFolderDataBesideTheExecutable) {
    // The place is meant not to exist, so there is no link to resolve and the expected path can be
    // written out literally.
    EXPECT_EQ(resolvePortableDataPaths("/no-such-place/torvane/torvane").root,
              "/no-such-place/torvane/data");
    EXPECT_EQ(resolvePortableDataPaths("/no-such-place/torvane/torvane").careersFolder,
              "/no-such-place/torvane/data/careers");
    // A bare filename would make the data folder depend on the current directory, so it is
    // refused.
    EXPECT_EQ(
        fixtures::thrownMessage<std::invalid_argument>([] { resolvePortableDataPaths("torvane"); }),
        "Portable data resolution needs an absolute executable filename");
}

#endif

}  // namespace
}  // namespace tvn::app

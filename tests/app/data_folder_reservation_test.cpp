/*
 * Tests that a data folder has one owner at a time, held through a lock on its player.lock, and
 * that the folder's identity text is the same however its path is spelled. The first part checks
 * the text alone, the next takes several reservations inside this process, and the last starts a
 * probe program and reads its key=value output with probeValue. Where a test holds reservations,
 * the temporary folder is declared before them, so they are destroyed first.
 */
#include "app/data_folder_reservation.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/data_paths.h"
#include "app/probe_runner.h"
#include "fixtures/temporary_folder.h"

namespace tvn::app {
namespace {

namespace fs = std::filesystem;
using test_support::probeValue;
using test_support::runProbe;

// The tests run this program with a folder to reserve, with --lock and a lock file, or with
// --crash and a folder.
constexpr const char* kProbe = TVN_RESERVATION_PROBE;

// Cuts each wide character down to one char, which is right only for ASCII. The identities
// qualify: a fixed prefix, hex digits and hyphens.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// --- The identity text -------------------------------------------------------------------

struct IdentityCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    platform::FileIdentity identity;
    const wchar_t* expected;
};

class DataFolderIdentity : public ::testing::TestWithParam<IdentityCase> {};

// The 64-bit number is split into two 32-bit halves, the high one first, each printed without
// padding: 0x0000000F'0000ABCD gives "f-abcd". A half that is zero still prints as "0", so the
// text always has three numbers.
TEST_P(DataFolderIdentity, SpellsSerialAndIndexHalvesInLowercaseHex) {
    EXPECT_EQ(dataFolderIdentity(GetParam().identity), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DataFolderIdentity,
    ::testing::Values(
        IdentityCase{
            "Typical", {0x43000000, 0x00000000'00A72050}, L"TorvaneNativeGame-43000000-0-a72050"},
        IdentityCase{
            "NoLeadingZeros", {0x0000BEEF, 0x0000000F'0000ABCD}, L"TorvaneNativeGame-beef-f-abcd"},
        IdentityCase{"AllZero", {0, 0}, L"TorvaneNativeGame-0-0-0"},
        IdentityCase{"HighHalfOnly", {0x1, 0xFFFFFFFF'00000000}, L"TorvaneNativeGame-1-ffffffff-0"},
        IdentityCase{"LowHalfFull",
                     {0xDEADBEEF, 0x00000000'FFFFFFFF},
                     L"TorvaneNativeGame-deadbeef-0-ffffffff"}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

// --- Reservation in this process ---------------------------------------------------------

TEST(ReserveDataFolder, CreatesAMissingFolderSeveralLevelsDeepAndOwnsIt) {
    fixtures::TemporaryFolder folder;
    const fs::path root = folder / "a" / "b" / "c";
    DataFolderReservation reservation = reserveDataFolder(root);
    EXPECT_TRUE(reservation.isOwner());
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_TRUE(fs::is_regular_file(root / "player.lock"));
    EXPECT_TRUE(reservation.identity().starts_with(L"TorvaneNativeGame-"))
        << narrow(reservation.identity());
    releaseDataFolder(reservation);
    // Ownership ends while the object still exists, and the file stays behind. A player.lock found
    // on disk therefore does not mean that the folder is taken.
    EXPECT_FALSE(reservation.isOwner());
    EXPECT_TRUE(fs::exists(root / "player.lock")) << "the lock file is never deleted";
}

TEST(ReserveDataFolder, ASecondReservationIsNotTheOwnerUntilTheFirstIsReleased) {
    fixtures::TemporaryFolder folder;
    DataFolderReservation first = reserveDataFolder(folder / "game");
    ASSERT_TRUE(first.isOwner());
    {
        // The lock belongs to a handle, not a process: a second one is refused even here.
        const DataFolderReservation second = reserveDataFolder(folder / "game");
        EXPECT_FALSE(second.isOwner());
        // Being refused does not cost the identity: a reservation that is not the owner still
        // knows which folder it asked for.
        EXPECT_EQ(second.identity(), first.identity());
    }
    // The refused reservation has been destroyed by now, and its destructor must not release a
    // lock it never held.
    EXPECT_TRUE(first.isOwner()) << "the refused reservation took nothing away";

    // A move hands the lock over instead of taking it again, so exactly one of the two objects
    // reports ownership afterwards.
    DataFolderReservation moved = std::move(first);
    EXPECT_TRUE(moved.isOwner());
    EXPECT_FALSE(first.isOwner());  // NOLINT(bugprone-use-after-move): checked on purpose
    // Assigning an empty reservation must close the lock held until now; otherwise the new attempt
    // on the next line would be refused.
    moved = DataFolderReservation();
    EXPECT_TRUE(reserveDataFolder(folder / "game").isOwner()) << "assignment released the lock";
}

TEST(ReserveDataFolder, OneFolderHasOneIdentityHoweverItIsSpelled) {
    fixtures::TemporaryFolder folder;
    const fs::path root = resolveDataPaths(folder / "Game").root;
    const DataFolderReservation reservation = reserveDataFolder(root);
    // The test creates no folder "sub": the name leads back to the root only by cancelling "sub"
    // against the dots.
    const DataFolderReservation other = reserveDataFolder(root / "sub" / "..");
    EXPECT_EQ(other.identity(), reservation.identity());
    // The counterpart: a different folder has its own identity and its own lock, free although the
    // first reservation is still held.
    const DataFolderReservation elsewhere = reserveDataFolder(folder / "Other");
    EXPECT_NE(elsewhere.identity(), reservation.identity());
    EXPECT_TRUE(elsewhere.isOwner());

    std::error_code error;
    fs::create_directory_symlink(root, folder / "link", error);
    // Creating a folder link can need a privilege, on Windows for example, so a failure here
    // leaves out the link part without failing the test.
    if (!error) {
        const DataFolderReservation linked = reserveDataFolder(folder / "link");
        EXPECT_EQ(linked.identity(), reservation.identity());
        // The lock goes with the folder and not with the path, so the reservation above blocks
        // this one through the link as well.
        EXPECT_FALSE(linked.isOwner());
    }
}

TEST(ReserveDataFolder, AFileInThePlaceOfTheFolderFailsWithTheReservationMessage) {
    fixtures::TemporaryFolder folder;
    std::ofstream(folder / "taken") << "x";
    // In the first case the folder's own name is a file, in the second its parent is; neither can
    // be made into a folder.
    for (const fs::path& root : {folder / "taken", folder / "taken" / "below"}) {
        try {
            reserveDataFolder(root);
            ADD_FAILURE() << "reserved a folder that cannot exist: " << root;
        } catch (const std::system_error& error) {
            const std::string what = error.what();
            EXPECT_TRUE(
                what.starts_with("Cannot reserve the game data folder. Choose a writable "
                                 "data folder or move the game to one: "))
                << what;
            // The fixed text checked above is 92 characters long, so passing 100 takes at least 9
            // characters of the system's own message.
            EXPECT_GT(what.size(), 100u) << "the system's message follows: " << what;
            // Only a non-zero code is required, since the value depends on the system and on which
            // of the two cases is tried.
            EXPECT_NE(error.code().value(), 0);
        }
    }
}

// --- A second process --------------------------------------------------------------------

TEST(ReserveDataFolder, ASecondProcessOnTheFolderIsNotTheOwnerAndSeesTheSameIdentity) {
    fixtures::TemporaryFolder folder;
    const fs::path root = resolveDataPaths(folder / "Shared").root;
    // Held by this process through the whole loop below, so each probe has to find the folder
    // taken.
    const DataFolderReservation reservation = reserveDataFolder(root);
    ASSERT_TRUE(reservation.isOwner());

#ifdef _WIN32
    // The same folder through other spellings: another case, forward slashes, a trailing
    // separator, the extended-length prefix.
    std::wstring lower = root.native();
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    std::wstring slashes = root.native();
    for (wchar_t& c : slashes) {
        c = c == L'\\' ? L'/' : c;
    }
    // The extended-length prefix is put before the backslash spelling because Windows does not
    // convert forward slashes behind it.
    const std::vector<fs::path> spellings = {root, fs::path(lower), fs::path(slashes + L"/"),
                                             fs::path(L"\\\\?\\" + root.native())};
#else
    std::error_code error;
    fs::create_directory_symlink(root, folder / "link", error);
    // The link must succeed here, unlike in the test within one process, because the list below
    // relies on it.
    ASSERT_FALSE(error) << error.message();
    const std::vector<fs::path> spellings = {root, folder / "link", root / "x" / ".."};
#endif
    for (const fs::path& spelling : spellings) {
        const test_support::ProbeRun run = runProbe(kProbe, {spelling}, folder.path());
        // Finding the folder taken is a normal answer for the probe, so it still exits with 0 and
        // reports the owner as 0.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(probeValue(run.output, "owner"), "0") << spelling << "\n" << run.output;
        EXPECT_EQ(probeValue(run.output, "identity"), narrow(reservation.identity())) << spelling;
    }
}

TEST(ReserveDataFolder, TheLockRefusesAnotherProcessWithTheLockViolationCode) {
    fixtures::TemporaryFolder folder;
    const DataFolderReservation reservation = reserveDataFolder(folder / "game");
    ASSERT_TRUE(reservation.isOwner());
    // The probe is given the lock file and not the folder, which also pins the file's name and
    // place.
    const test_support::ProbeRun run =
        runProbe(kProbe, {"--lock", folder / "game" / "player.lock"}, folder.path());
    EXPECT_EQ(probeValue(run.output, "attempt"), "held-elsewhere") << run.output;
#ifdef _WIN32
    EXPECT_EQ(probeValue(run.output, "error"), "33") << "ERROR_LOCK_VIOLATION";
#endif
}

TEST(ReserveDataFolder, AProcessThatEndsWithoutReleasingGivesTheFolderBack) {
    fixtures::TemporaryFolder folder;
    const test_support::ProbeRun first =
        runProbe(kProbe, {"--crash", folder / "game"}, folder.path());
    // The first process must really have owned the folder, or the successful reservation below
    // would prove nothing about a lock left behind.
    EXPECT_EQ(probeValue(first.output, "owner"), "1") << first.output;
    // The system drops a process's file locks when it ends, so the reservation succeeds with no
    // cleanup by the test.
    const DataFolderReservation reservation = reserveDataFolder(folder / "game");
    EXPECT_TRUE(reservation.isOwner());
    EXPECT_EQ(narrow(reservation.identity()), probeValue(first.output, "identity"));
    // While this process holds it, the next start is turned away.
    const test_support::ProbeRun second = runProbe(kProbe, {folder / "game"}, folder.path());
    EXPECT_EQ(probeValue(second.output, "owner"), "0") << second.output;
}

}  // namespace
}  // namespace tvn::app

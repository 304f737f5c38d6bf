/*
 * Checks how the library of saved-game folders names, finds, lists, replaces and cancels games
 * below one root. The fixture writes real career files into a temporary folder and then builds a
 * library, whose constructor scans the careers folder; what a test wants listed must therefore be
 * on disk before makeLibrary. Later calls work on that list, on the folder names handed out since
 * and, where a name has to be free or a game is cancelled, on the disk again. Two cases swap the
 * file system, one for a memory one and one for a failing one.
 */
#include "storage/saved_game_library.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "memory_file_system.h"
#include "saved_file_test_support.h"
#include "storage/career_record.h"
#include "storage/saved_file_envelope.h"
#include "storage/saved_game_folder_name.h"
#include "store_test_support.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using testing_support::Bytes;
using testing_support::careerEntry;
using testing_support::checkpointBytes;
using State = SavedGameFileState;

// Folder names end in the first eight characters of the identity, which is why "-a1b2c3d4" appears
// throughout the tests below.
const std::string kIdentity = "a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6";

// The replacement works byte by byte and comes with a trim of trailing dots and spaces. When
// nothing is left, a fixed name steps in, so the result can be used as the start of a folder name.
TEST(SanitiseSavedGameFolderName, ReplacesWhatAFolderNameCannotHold) {
    EXPECT_EQ(sanitiseSavedGameFolderName("Race: 1/2?"), "Race_ 1_2_");
    // The colon, the slash and the question mark each become one underscore, while the space
    // inside the name stays.
    EXPECT_EQ(sanitiseSavedGameFolderName("<a>\"b\\c|d*e"), "_a__b_c_d_e");
    EXPECT_EQ(sanitiseSavedGameFolderName("Caf\xc3\xa9"), "Caf__") << "one _ per UTF-8 byte";
    EXPECT_EQ(sanitiseSavedGameFolderName("tab\there\x7f"), "tab_here_");
    EXPECT_EQ(sanitiseSavedGameFolderName(" . Ann . "), " . Ann") << "only trailing ones go";
    EXPECT_EQ(sanitiseSavedGameFolderName(" . .. "), "Saved Game");
    EXPECT_EQ(sanitiseSavedGameFolderName(""), "Saved Game");
}

class SavedGameLibraryTest : public testing::Test {
protected:
    SavedGameLibraryTest()
        : services_(testing_support::testServices(platform::systemFileSystem())) {
        services_.readers.set(kCareerFileKind, careerRecordPayloadReader());
    }

    // The scan happens inside this call, so its failures surface here as exceptions. A file system
    // passed in must outlive the returned library.
    std::unique_ptr<SavedGameLibrary> makeLibrary(
        platform::FileSystem& fileSystem = platform::systemFileSystem()) {
        return std::make_unique<SavedGameLibrary>(
            fileSystem, root_.path(),
            careersFolderFormat(services_, testing_support::testCareerValidator()));
    }

    fs::path careers() const { return root_ / "careers"; }

    // A career file of `entry` in careers/<folder>, as generation `index`.
    void putCareer(const std::string& folder, const SavedGameEntry& entry,
                   std::string_view checkpoint = "x", std::uint32_t index = 0) {
        // Index 0 is the main file and index 1 is its ".bak1" copy; a higher index is an older
        // backup. Writing a backup alone gives a game whose main file is missing.
        fs::create_directories(careers() / folder);
        fixtures::writeFileBytes(
            generationPath(careers() / folder / "career.tvn-career", index),
            buildSavedFileEnvelope(kCareerFileKind, 1,
                                   buildCareerRecord(entry, checkpointBytes(checkpoint))));
    }

    // Games made here share one identity. A test that needs a different game has to overwrite it,
    // or assignFolder would take the entry for the same game.
    SavedGameEntry entryNamed(std::string name, std::uint64_t savedTime) const {
        SavedGameEntry entry = careerEntry(kIdentity, name);
        entry.savedTime = savedTime;
        return entry;
    }

    fixtures::TemporaryFolder root_;
    SaveFileServices services_;
};

TEST_F(SavedGameLibraryTest, NewFoldersAreNamedFromTheNameAndIdentity) {
    auto library = makeLibrary();
    SavedGameEntry first = entryNamed("Race: 1/2?", 1);
    EXPECT_EQ(library->assignFolder(first), careers() / "Race_ 1_2_-a1b2c3d4");
    // Asking again must not count the game's own name as taken, or the second answer would end in
    // "-1".
    EXPECT_EQ(library->assignFolder(first), careers() / "Race_ 1_2_-a1b2c3d4")
        << "the same game keeps its folder";

    SavedGameEntry second = first;
    second.identity = "a1b2c3d4ffffffffffffffffffffffff";  // same first 8 characters
    // The second game differs in its identity but would get the same folder name, since both the
    // cleaned name and the first eight characters match. Nothing is on disk yet, so the clash is
    // found among the names already handed out.
    EXPECT_EQ(library->assignFolder(second), careers() / "Race_ 1_2_-a1b2c3d4-1")
        << "a name chosen for a game not yet written is taken";

    // This folder appears after the library was built, so the name can be found taken by asking
    // the disk, not from the scan.
    fs::create_directories(careers() / "Saved Game-a1b2c3d4");
    SavedGameEntry blank = entryNamed(" .. ", 1);
    blank.identity = "a1b2c3d4eeeeeeeeeeeeeeeeeeeeeeee";
    EXPECT_EQ(library->assignFolder(blank), careers() / "Saved Game-a1b2c3d4-1")
        << "a folder on disk is taken";

    // An entry that already has a folder keeps it, though its present name would give
    // "Renamed-a1b2c3d4". Renaming a game must not part it from its files.
    SavedGameEntry placed = entryNamed("Renamed", 1);
    placed.folder = careers() / "Old name-a1b2c3d4";
    EXPECT_EQ(library->assignFolder(placed), placed.folder);

    SavedGameEntry badIdentity = entryNamed("Ann", 1);
    // The same digits in upper case are refused instead of being converted, and this is reported
    // before a folder is chosen.
    badIdentity.identity = "A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6";
    EXPECT_THROW(library->assignFolder(badIdentity), std::invalid_argument);
}

TEST_F(SavedGameLibraryTest, AThousandTakenNamesAreTheEnd) {
    testing_support::MemoryFileSystem fileSystem;  // a thousand real folders take seconds on Wine
    fileSystem.createFolders(careers() / "Ann-a1b2c3d4");
    // The plain name and the suffixes 1 to 999 make a thousand names. With all of them taken the
    // search has to stop with an error rather than go on to "-1000".
    for (int i = 1; i < 1000; ++i) {
        fileSystem.createFolders(careers() / ("Ann-a1b2c3d4-" + std::to_string(i)));
    }
    auto library = makeLibrary(fileSystem);
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>(
                  [&] { library->assignFolder(entryNamed("Ann", 1)); }),
              "Cannot choose a saved-game folder name")
        << "a folder was chosen";
}

// The list runs from the newest saved time to the oldest, and equal times are ordered by name:
// 300, then the two at 200 with "A same" first, then 100, then 50.
TEST_F(SavedGameLibraryTest, TheScanListsSavedGamesInListOrder) {
    putCareer("Old-a1b2c3d4", entryNamed("Old", 100));
    putCareer("New-a1b2c3d4", entryNamed("New", 300));
    putCareer("B same-a1b2c3d4", entryNamed("B same", 200));
    putCareer("A same-a1b2c3d4", entryNamed("A same", 200));
    // Only the second backup exists for this game. It must still be listed, and as recovered,
    // because the entry did not come from the main file.
    putCareer("Backup only-a1b2c3d4", entryNamed("Backup only", 50), "x", 2);
    // An empty folder, a plain file and a folder holding another format's file are not career
    // games. The scan passes over them without an error and without an entry.
    fs::create_directories(careers() / "Empty-a1b2c3d4");
    fixtures::writeFileBytes(careers() / "A file", Bytes{1});
    fs::create_directories(careers() / "Other-a1b2c3d4");
    fixtures::writeFileBytes(careers() / "Other-a1b2c3d4" / "game.tvn-multiplayer", Bytes{1});

    auto library = makeLibrary();
    std::vector<std::string> names;
    std::vector<State> states;
    for (const SavedGameEntry& entry : library->entries()) {
        names.push_back(entry.name);
        states.push_back(entry.state);
        EXPECT_EQ(entry.folder.parent_path(), careers());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"New", "A same", "B same", "Old", "Backup only"}));
    // The last entry is "Backup only", which has the oldest time.
    EXPECT_EQ(states.back(), State::Recovered);
}

TEST_F(SavedGameLibraryTest, AnUnreadableGameIsListedAsFarAsItReads) {
    fs::create_directories(careers() / "Broken-a1b2c3d4");
    // The envelope is intact but its three payload bytes are no career record, so no name or
    // identity can be taken from it. The entry gets a placeholder name and an empty identity, and
    // keeps its folder.
    Bytes damaged = buildSavedFileEnvelope(kCareerFileKind, 1, Bytes{1, 2, 3});
    fixtures::writeFileBytes(careers() / "Broken-a1b2c3d4" / "career.tvn-career", damaged);
    // Readable, but refused by the career validator: the list still knows whose it was.
    putCareer("Refused-a1b2c3d4", entryNamed("Refused", 77), "bad");
    // The checkpoint text decides the validator's answer: "bad" ends as Damaged and "other pack"
    // as Unsupported. The record around it reads in both cases, so name and time survive.
    putCareer("Foreign-a1b2c3d4", entryNamed("Foreign", 78), "other pack");

    auto library = makeLibrary();
    const auto entries = library->entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Foreign");
    EXPECT_EQ(entries[0].state, State::Unsupported);
    EXPECT_EQ(entries[1].name, "Refused");
    EXPECT_EQ(entries[1].savedTime, 77u);
    EXPECT_EQ(entries[1].state, State::Damaged);
    EXPECT_EQ(entries[2].name, "Unavailable");
    EXPECT_EQ(entries[2].identity, "");
    EXPECT_EQ(entries[2].state, State::Damaged);
    EXPECT_EQ(entries[2].folder, careers() / "Broken-a1b2c3d4");
}

// A query that fails must end the scan with the file system's error. Going on would show a shorter
// list, as if the games did not exist.
TEST_F(SavedGameLibraryTest, FailingQueriesOfTheScanAreThrown) {
    putCareer("Ann-a1b2c3d4", entryNamed("Ann", 1));
    const auto expectFailure = [&](FileCall call, std::uint32_t nth, const char* operation) {
        // Every check gets its own file system, so the call numbers below count from the start of
        // one construction. A change to the order or number of queries in the scan moves them.
        FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
        fileSystem.failCall(call, nth, 5);
        try {
            makeLibrary(fileSystem);
            ADD_FAILURE() << operation << ": the scan went on";
        } catch (const fs::filesystem_error& error) {
            // The operation named in the error shows which query failed; an error from another
            // step would not pass for it.
            EXPECT_NE(std::string(error.what()).find(operation), std::string::npos) << error.what();
        }
    };
    expectFailure(FileCall::Status, 2, "status");  // the first is the link test
    expectFailure(FileCall::ListFolder, 1, "directory_iterator::directory_iterator");
    // The third status query belongs to an existence check. Its failure must not be read as "the
    // file is missing".
    expectFailure(FileCall::Status, 3, "exists");
}

// A valid folder sits directly below the careers folder and has a valid name. It need not exist:
// no folder of that name was made here.
TEST_F(SavedGameLibraryTest, FoldersAreCheckedByPlaceAndName) {
    auto library = makeLibrary();
    EXPECT_NO_THROW(library->checkFolder(careers() / "Ann-a1b2c3d4"));
    // In turn: beside the careers folder, one level too deep, below the other format's folder, and
    // in the right place with a name ending in a space.
    for (const fs::path& folder :
         {root_ / "Ann-a1b2c3d4", careers() / "Ann-a1b2c3d4" / "deeper",
          root_ / "multiplayer" / "Ann-a1b2c3d4", careers() / "trailing "}) {
        EXPECT_EQ(
            fixtures::thrownMessage<std::invalid_argument>([&] { library->checkFolder(folder); }),
            "Invalid saved-game folder")
            << folder;
    }
}

// A selection is a bare folder name, as kept in the settings. It resolves for a scanned game and
// also for a new one that has a folder assigned but no file yet.
TEST_F(SavedGameLibraryTest, SelectionsResolveToListedOrNewFolders) {
    putCareer("Ann-a1b2c3d4", entryNamed("Ann", 1));
    auto library = makeLibrary();
    EXPECT_EQ(library->folderOf("Ann-a1b2c3d4"), careers() / "Ann-a1b2c3d4");
    SavedGameEntry fresh = entryNamed("Bob", 2);
    fresh.identity = "0000000000000000000000000000000b";
    const fs::path folder = library->assignFolder(fresh);
    EXPECT_EQ(library->folderOf("Bob-00000000"), folder);
    // A well-formed name that matches no game is "not found", a different exception type from a
    // malformed one, so a caller can tell the two apart.
    EXPECT_EQ(
        fixtures::thrownMessage<std::out_of_range>([&] { library->folderOf("Carl-12345678"); }),
        "Saved-game folder not found")
        << "found";
    // The backslash case matters because a selection must stay one path element and not lead into
    // another folder.
    for (const char* name : {"", ".", "space ", "a\\b"}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { library->folderOf(name); }),
                  "Invalid saved-game selection")
            << name;
    }
}

TEST_F(SavedGameLibraryTest, AnUpsertReplacesTheEntryOfItsFolder) {
    putCareer("Ann-a1b2c3d4", entryNamed("Ann", 1));
    auto library = makeLibrary();
    // The folder, not the name or identity, decides which entry is replaced: "Ann again" takes the
    // place of "Ann", while Zed's unknown folder adds an entry. The list is in time order
    // afterwards, 5 before 3.
    library->upsertEntry(entryNamed("Ann again", 5), careers() / "Ann-a1b2c3d4");
    library->upsertEntry(entryNamed("Zed", 3), careers() / "Zed-a1b2c3d4");
    const auto entries = library->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Ann again");
    EXPECT_EQ(entries[1].name, "Zed");
    EXPECT_EQ(entries[1].folder, careers() / "Zed-a1b2c3d4");
    EXPECT_THROW(library->upsertEntry(entryNamed("Out", 1), root_ / "Out"), std::invalid_argument);
}

TEST_F(SavedGameLibraryTest, OnlyANewGameStillCarryingItsIdentityIsCancelled) {
    putCareer("Ann-a1b2c3d4", entryNamed("Ann", 1));
    auto library = makeLibrary();
    // This entry came from the scan, so it stands for an existing save. Cancelling deletes files
    // and must therefore refuse it.
    SavedGameEntry loaded = library->entries().at(0);
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>([&] { library->cancelNew(loaded); }),
              "Only a new saved game can be cancelled")
        << "cancelled";

    SavedGameEntry fresh = entryNamed("Bob", 2);
    fresh.identity = "0000000000000000000000000000000b";
    // Assigning the folder is what marks the game as new for the library, and the entry must carry
    // that folder when it is cancelled.
    fresh.folder = library->assignFolder(fresh);
    putCareer("Bob-00000000", fresh, "x", 0);
    // The main file belongs to the new game but its first backup carries another identity. One
    // mismatch is enough to keep all the files, so the identities have to be checked before the
    // first removal.
    putCareer("Bob-00000000", careerEntry(kIdentity, "Intruder"), "x", 1);
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] { library->cancelNew(fresh); }),
              "New saved game changed; files preserved")
        << "cancelled";
    EXPECT_TRUE(fs::exists(fresh.folder / "career.tvn-career")) << "nothing is removed";

    // Overwriting the backup with the game's own record removes the mismatch, and the same cancel
    // now goes through.
    putCareer("Bob-00000000", fresh, "x", 1);
    fixtures::writeFileBytes(fresh.folder / "career.tvn-career.tmp", Bytes{9});
    library->cancelNew(fresh);
    EXPECT_FALSE(fs::exists(fresh.folder / "career.tvn-career"));
    EXPECT_FALSE(fs::exists(fresh.folder / "career.tvn-career.bak1"));
    EXPECT_TRUE(fs::exists(fresh.folder / "career.tvn-career.tmp")) << "a .tmp file is left";

    SavedGameEntry unwritten = entryNamed("Cid", 2);
    unwritten.identity = "0000000000000000000000000000000c";
    unwritten.folder = library->assignFolder(unwritten);
    EXPECT_NO_THROW(library->cancelNew(unwritten)) << "nothing was written yet";
    // Cancelling also gives the name up. A folder that was assigned but never written would
    // otherwise still resolve here.
    EXPECT_THROW(library->folderOf("Cid-00000000"), std::out_of_range) << "forgotten";
}

TEST(SavedGameLibraryFormat, OnlyTheTwoFormatFoldersAndPlainFileNames) {
    fixtures::TemporaryFolder root;
    // Sets just the two fields the constructor checks here and leaves the others at their
    // defaults.
    const auto format = [](fs::path folder, fs::path file) {
        SavedGameFolderFormat f;
        f.folderName = std::move(folder);
        f.entryFileName = std::move(file);
        return f;
    };
    auto& fileSystem = platform::systemFileSystem();
    // The cases are an unknown folder name, a file name with a path separator and an empty file
    // name. They share one message, so the output adds the pair that failed.
    for (const auto& bad :
         {format("saves", "career.tvn-career"), format("careers", "a/b"), format("careers", "")}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { SavedGameLibrary library(fileSystem, root.path(), bad); }),
                  "Invalid saved-game folder format")
            << bad.folderName << " " << bad.entryFileName;
    }
    // The temporary root has no "multiplayer" folder, so this also shows that a library can be
    // built before its folder exists.
    EXPECT_NO_THROW(
        SavedGameLibrary(fileSystem, root.path(), format("multiplayer", "game.tvn-multiplayer")));
}

}  // namespace
}  // namespace tvn::runtime

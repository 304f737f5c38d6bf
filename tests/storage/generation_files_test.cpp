/*
 * Checks how the generations of one saved file are named, read one at a time, and chosen among
 * when the main file cannot be used. The single-file tests write a ghost file into a fresh
 * temporary folder and read it through readGhost, with a fault-injecting wrapper where a system
 * call has to fail. The recovery tests are table-driven: place() turns each row's three
 * descriptions into a main file and two backups, readSavedFileWithRecovery picks one with
 * validate() as its judge, and the whole result is compared. The files must be placed before the
 * read, and a generation described as none() is simply not written.
 */
#include "storage/generation_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <system_error>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "platform/paths.h"
#include "saved_file_test_support.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using fixtures::TemporaryFolder;
using testing_support::Bytes;
using testing_support::testPayload;
using testing_support::testPayloadReaders;
using testing_support::testSavedFile;
using testing_support::withEnvelopeVersion;
using State = SavedGameFileState;

// Symbolic links need a privilege on Windows and the cross build's library cannot make them;
// the cases that need a real one are skipped where none can be made.
bool makeSymlink(const fs::path& target, const fs::path& link, bool folder) {
    // The error_code overloads report a refusal instead of throwing, so the caller can skip.
    // symlink_status looks at the link itself, which lets a dangling link count as made.
    std::error_code error;
    if (folder) {
        fs::create_directory_symlink(target, link, error);
    } else {
        fs::create_symlink(target, link, error);
    }
    return !error && fs::is_symlink(fs::symlink_status(link));
}

// Only the state is set. Comparing a whole read with this value also demands an empty payload and
// the default generation number, so nothing of the link's target may leak into the result.
SavedGameRead unsupportedRead() {
    SavedGameRead read;
    read.state = State::Unsupported;
    return read;
}

// The kind is fixed to ghost, so files read through here must be written with kGhostFileKind.
// Tests that inject faults pass their own file system; the overload below uses the real one.
SavedGameRead readGhost(platform::FileSystem& fileSystem, const fs::path& path) {
    return readGenerationFile(fileSystem, testPayloadReaders(), path, kGhostFileKind);
}

SavedGameRead readGhost(const fs::path& path) {
    return readGhost(platform::systemFileSystem(), path);
}

TEST(GenerationPath, AppendsTheBackupIndex) {
    const fs::path path = fs::path("saves") / "career.tvn-career";
    // Index 0 is the main file itself, without a suffix. The suffix goes after the full name and
    // does not replace the extension, and 12 shows that the index is written out as a decimal
    // number, not as one digit.
    EXPECT_EQ(generationPath(path, 0), path);
    EXPECT_EQ(generationPath(path, 1), fs::path("saves") / "career.tvn-career.bak1");
    EXPECT_EQ(generationPath(path, 2), fs::path("saves") / "career.tvn-career.bak2");
    EXPECT_EQ(generationPath(path, 12), fs::path("saves") / "career.tvn-career.bak12");
}

TEST(ReadGenerationFile, NothingThereIsMissing) {
    TemporaryFolder folder;
    fixtures::writeFileBytes(folder / "file", Bytes{1});
    // Compared as a whole with a default read: a missing file has no payload and no generation
    // number either.
    EXPECT_EQ(readGhost(folder / "none.tvn"), SavedGameRead{});
    EXPECT_EQ(readGhost(folder / "no-folder" / "none.tvn").state, State::Missing);
    EXPECT_EQ(readGhost(folder / "file" / "below.tvn").state, State::Missing)
        << "a file where a folder should be means nothing is there";
}

TEST(ReadGenerationFile, AFolderOrAFailingQueryIsDamaged) {
    TemporaryFolder folder;
    fs::create_directories(folder / "folder.tvn");
    // Something stands at the path, so the answer must not be Missing, which would say that there
    // is nothing here to lose.
    EXPECT_EQ(readGhost(folder / "folder.tvn").state, State::Damaged);

    const auto path = folder / "ghost.tvn";
    fixtures::writeFileBytes(path, testSavedFile(kGhostFileKind, 1, "ghost"));
    FaultInjectingFileSystem failingStatus(platform::systemFileSystem());
    // The first Status call fails with error 5. The file is valid, so the Damaged result can come
    // only from the failed query; a query that fails for another reason than absence must not pass
    // for a missing file.
    failingStatus.failCall(FileCall::Status, 1, 5);
    EXPECT_EQ(readGhost(failingStatus, path).state, State::Damaged);

    FaultInjectingFileSystem failingRead(platform::systemFileSystem());
    failingRead.failCall(FileCall::ReadFile, 1, 5);
    EXPECT_EQ(readGhost(failingRead, path).state, State::Damaged);
    // The same wrapper is used again: its fault was set for call 1 only, so the second read
    // reaches the intact file.
    EXPECT_EQ(readGhost(failingRead, path).state, State::Valid) << "only the first read failed";
}

TEST(ReadGenerationFile, ALinkIsUnsupportedAndNotFollowed) {
    TemporaryFolder folder;
    const auto target = folder / "target.tvn";
    fixtures::writeFileBytes(target, testSavedFile(kGhostFileKind, 4, "ghost"));

    // The link test itself, on any build.
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    // Marked in the extended-length form because that is the spelling in which the save code hands
    // paths to the file system; the plain spelling might not match.
    fileSystem.reportAsLink(platform::toExtendedLengthPath(target));
    // The target is a valid ghost file, so a read that skipped the link test would come back Valid
    // with a payload.
    EXPECT_EQ(readGhost(fileSystem, target), unsupportedRead());
    EXPECT_EQ(fileSystem.calls(FileCall::ReadFile), 0u) << "a link is never opened";

    const auto link = folder / "link.tvn";
    // The skip leaves the test here, but the simulated link above has already been checked on
    // every build.
    if (!makeSymlink(target, link, false)) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    EXPECT_EQ(readGhost(link), unsupportedRead());
    ASSERT_TRUE(makeSymlink(folder / "nowhere.tvn", folder / "dangling.tvn", false));
    EXPECT_EQ(readGhost(folder / "dangling.tvn").state, State::Unsupported)
        << "a dangling link is still a link, not a missing file";
}

TEST(IsReparsePoint, TellsLinksFromOrdinaryFilesAndFolders) {
    TemporaryFolder folder;
    fixtures::writeFileBytes(folder / "file", Bytes{1});
    fs::create_directories(folder / "sub");
    auto& system = platform::systemFileSystem();
    EXPECT_FALSE(isReparsePoint(system, folder / "file"));
    EXPECT_FALSE(isReparsePoint(system, folder / "sub"));
    EXPECT_FALSE(isReparsePoint(system, folder / "missing"));
    // File links and folder links are made by different calls, as Windows keeps the two apart. If
    // either cannot be made, the ordinary cases above still count.
    if (!makeSymlink(folder / "file", folder / "file-link", false) ||
        !makeSymlink(folder / "sub", folder / "folder-link", true)) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    EXPECT_TRUE(isReparsePoint(system, folder / "file-link"));
    EXPECT_TRUE(isReparsePoint(system, folder / "folder-link"));
}

// --- Reading with recovery ---------------------------------------------------------------------

// What stands in one generation file. The payload texts double as the validator's input:
// "rejected..." makes it answer Damaged, "foreign..." Unsupported, "refuses..." throw.
struct Generation {
    // FlippedGeneration: a valid file with one bit of its generation number flipped, as a
    // failing disk leaves it; Version1: a valid file as an earlier release wrote it.
    enum Kind { None, Valid, Damaged, Unsupported, FlippedGeneration, Version1 } kind = None;
    // place() uses number and text for Valid, FlippedGeneration and Version1; for the other kinds
    // it ignores them.
    std::uint64_t number = 0;
    const char* text = "";
};

Generation none() {
    return {};
}
Generation valid(std::uint64_t number, const char* text) {
    return {Generation::Valid, number, text};
}
Generation damaged() {
    return {Generation::Damaged, 0, ""};
}
Generation unsupported() {
    return {Generation::Unsupported, 0, ""};
}
Generation flippedGeneration(std::uint64_t number, const char* text) {
    return {Generation::FlippedGeneration, number, text};
}
Generation version1(std::uint64_t number, const char* text) {
    return {Generation::Version1, number, text};
}

// Writes a career file, so the reading side must ask for kCareerFileKind. None leaves the path
// empty, which is how a missing generation is set up.
void place(const fs::path& path, const Generation& generation) {
    switch (generation.kind) {
        case Generation::None:
            return;
        case Generation::Valid:
            fixtures::writeFileBytes(
                path, testSavedFile(kCareerFileKind, generation.number, generation.text));
            return;
        case Generation::Damaged: {
            // The number 3 and the text are never expected in a result: a file broken at this
            // level gives generation number 0 and no payload.
            Bytes file = testSavedFile(kCareerFileKind, 3, "was fine");
            file.back() ^= 0xFF;
            fixtures::writeFileBytes(path, file);
            return;
        }
        case Generation::FlippedGeneration: {
            Bytes file = testSavedFile(kCareerFileKind, generation.number, generation.text);
            // Without detection this flip would turn number 8 into 8 + 2^40 = 1,099,511,627,784,
            // and the older backup would beat a valid 9.
            file[21] ^= 0x01;  // generation bit 40
            fixtures::writeFileBytes(path, file);
            return;
        }
        case Generation::Version1:
            fixtures::writeFileBytes(
                path, withEnvelopeVersion(
                          testSavedFile(kCareerFileKind, generation.number, generation.text), 1));
            return;
        case Generation::Unsupported: {
            // Envelope version 3 stands for a file from a newer release. It must read as
            // Unsupported, not as damage, with number 0 and no payload.
            fixtures::writeFileBytes(
                path, withEnvelopeVersion(testSavedFile(kCareerFileKind, 3, "newer version"), 3));
            return;
        }
    }
}

State validate(std::span<const std::uint8_t> payload) {
    // The text starts after the first four bytes of the payload, so a payload shorter than that
    // must not be passed. Only the prefix decides, which lets "rejected main" and "rejected b1"
    // behave alike and still be told apart in a result.
    const std::string text(payload.begin() + 4, payload.end());
    if (text.starts_with("rejected")) {
        return State::Damaged;
    }
    if (text.starts_with("foreign")) {
        return State::Unsupported;
    }
    if (text.starts_with("refuses")) {
        // The exception must not escape the recovery: the row with "refuses" expects it to count
        // as Damaged.
        throw std::invalid_argument("Career identity mismatch");
    }
    return State::Valid;
}

// One row of the table: what stands in the three files, then the result the read must give.
struct RecoveryCase {
    const char* name;
    Generation main;
    Generation bak1;
    Generation bak2;
    State state;
    std::uint64_t number;  // of the result
    const char* text;      // the result's payload text; nullptr for no payload
};

class ReadWithRecovery : public testing::TestWithParam<RecoveryCase> {};

TEST_P(ReadWithRecovery, ChoosesTheGenerationToUse) {
    const RecoveryCase& c = GetParam();
    TemporaryFolder folder;
    const auto path = folder / "career.tvn-career";
    place(path, c.main);
    place(generationPath(path, 1), c.bak1);
    place(generationPath(path, 2), c.bak2);

    const SavedGameRead read = readSavedFileWithRecovery(
        platform::systemFileSystem(), testPayloadReaders(), path, kCareerFileKind, validate);
    // Comparing the whole value also catches a right state that carries the payload or number of
    // the wrong generation.
    const SavedGameRead expected{.state = c.state,
                                 .payload = c.text ? testPayload(c.text) : Bytes{},
                                 .generationNumber = c.number};
    EXPECT_EQ(read, expected);
}

// The rows pin these rules. A valid main file wins whatever the numbers: main 4 beats backups 9
// and 8. Without one, the backup with the higher number wins, and the first backup wins a tie. An
// Unsupported file ends the search even when a valid backup stands beside it, so damaged, valid 3,
// unsupported gives Unsupported. A payload turned down by the validator keeps its number and bytes
// if it is the final answer, while a file broken in its envelope gives 0 and none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWithRecovery,
    testing::Values(
        RecoveryCase{"NothingOnDisk", none(), none(), none(), State::Missing, 0, nullptr},
        RecoveryCase{"MainValidWins", valid(4, "main"), valid(9, "b1"), valid(8, "b2"),
                     State::Valid, 4, "main"},
        RecoveryCase{"MainUnsupportedIsNeverReplaced", unsupported(), valid(9, "b1"), none(),
                     State::Unsupported, 0, nullptr},
        RecoveryCase{"HigherBackupWins", none(), valid(7, "b1"), valid(9, "b2"), State::Recovered,
                     9, "b2"},
        RecoveryCase{"FirstBackupWinsOverALowerSecond", none(), valid(9, "b1"), valid(7, "b2"),
                     State::Recovered, 9, "b1"},
        RecoveryCase{"FirstBackupWinsATie", none(), valid(9, "b1"), valid(9, "b2"),
                     State::Recovered, 9, "b1"},
        RecoveryCase{"DamagedMainFirstBackup", damaged(), valid(3, "b1"), none(), State::Recovered,
                     3, "b1"},
        RecoveryCase{"DamagedMainSecondBackup", damaged(), damaged(), valid(2, "b2"),
                     State::Recovered, 2, "b2"},
        RecoveryCase{"UnsupportedSecondBackupEndsTheSearch", damaged(), valid(3, "b1"),
                     unsupported(), State::Unsupported, 0, nullptr},
        RecoveryCase{"UnsupportedFirstBackupEndsTheSearch", none(), unsupported(), valid(3, "b2"),
                     State::Unsupported, 0, nullptr},
        RecoveryCase{"OnlyADamagedBackup", none(), damaged(), none(), State::Damaged, 0, nullptr},
        RecoveryCase{"EverythingDamaged", damaged(), damaged(), damaged(), State::Damaged, 0,
                     nullptr},
        RecoveryCase{"RejectedMainRecoversABackup", valid(5, "rejected main"), valid(4, "b1"),
                     none(), State::Recovered, 4, "b1"},
        RecoveryCase{"RejectedMainKeepsItsPayloadWhenNothingElseIsThere", valid(5, "rejected main"),
                     none(), none(), State::Damaged, 5, "rejected main"},
        RecoveryCase{"RejectedBackupIsPassedOver", none(), valid(8, "rejected b1"), valid(2, "b2"),
                     State::Recovered, 2, "b2"},
        RecoveryCase{"ForeignMainIsUnsupported", valid(5, "foreign main"), valid(4, "b1"), none(),
                     State::Unsupported, 5, "foreign main"},
        RecoveryCase{"ForeignBackupIsUnsupported", damaged(), valid(4, "foreign b1"),
                     valid(3, "b2"), State::Unsupported, 4, "foreign b1"},
        RecoveryCase{"ThrowingValidatorCountsAsDamage", valid(5, "refuses"), none(), none(),
                     State::Damaged, 5, "refuses"},
        // A flipped generation bit would make the older backup the newest: it reads as damage.
        RecoveryCase{"OlderBackupWithAFlippedGenerationBit", damaged(), valid(9, "b1"),
                     flippedGeneration(8, "b2"), State::Recovered, 9, "b1"},
        RecoveryCase{"NewerBackupWithAFlippedGenerationBit", damaged(), flippedGeneration(9, "b1"),
                     valid(8, "b2"), State::Recovered, 8, "b2"},
        RecoveryCase{"FilesOfAnEarlierReleaseRecoverAsBefore", version1(4, "main"),
                     version1(9, "b1"), none(), State::Valid, 4, "main"},
        RecoveryCase{"BackupsOfAnEarlierReleaseRecoverAsBefore", damaged(), version1(7, "b1"),
                     version1(9, "b2"), State::Recovered, 9, "b2"}),
    [](const testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

// The parameterised rows run under the name Cases/ReadWithRecovery, so this plain test can share
// the suite name.
TEST(ReadWithRecovery, WithoutAValidatorEveryReadableFileIsValid) {
    TemporaryFolder folder;
    const auto path = folder / "career.tvn-career";
    // validate() would answer Damaged for this text. With an empty validator nobody looks at the
    // payload, so the intact envelope alone makes the file Valid.
    place(path, valid(5, "rejected but unchecked"));
    const SavedGameRead read = readSavedFileWithRecovery(
        platform::systemFileSystem(), testPayloadReaders(), path, kCareerFileKind, {});
    EXPECT_EQ(read.state, State::Valid);
    EXPECT_EQ(read.generationNumber, 5u);
}

}  // namespace
}  // namespace tvn::runtime

/*
 * Runs commitSaveJob in temporary folders and compares what it leaves on disk: the main file,
 * .bak1 and .bak2, with their generation numbers and payloads. A test lays down a starting state
 * with put or putDamaged, builds a job with jobFor, runs it through commit and reads the result
 * with readGeneration or fileNamesIn. Where a step must fail or changes are counted, the commit
 * goes through a FaultInjectingFileSystem, while setup and reading back bypass it. The rules
 * differ by kind: a damaged career is replaced, a damaged ghost is preserved, and an Enhanced best
 * must not push out a better stored one.
 */
#include "storage/save_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <regex>
#include <string_view>
#include <tuple>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "platform/error_text.h"
#include "saved_file_test_support.h"
#include "storage/checkpoint_fields.h"
#include "storage/preserved_generation_name.h"
#include "storage/saved_file_envelope.h"
#include "storage/saved_game_selections.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;
using fixtures::TemporaryFolder;
using testing_support::Bytes;
using testing_support::testEnhancedBest;
using testing_support::testPayload;
using testing_support::testSavedFile;
using testing_support::testServices;
using State = SavedGameFileState;

// The attempt and the payload validator keep their defaults; a test that needs others sets them on
// the returned job. The sequence number matters where a file is preserved, as it becomes part of
// that file's name.
SaveJob jobFor(const fs::path& path, SaveJobKind kind, Bytes payload, std::uint64_t sequence = 1) {
    SaveJob job;
    job.path = path;
    job.kind = kind;
    job.payload = std::move(payload);
    job.sequence = sequence;
    return job;
}

// A commit through the real file system; the failure text, empty on success.
std::string commit(const SaveJob& job, platform::FileSystem& fileSystem,
                   const SavedPayloadValidator& careerValidator = {}) {
    // Starts empty, so a success that sets a text or a failure that sets none breaks the check
    // below. Without that check a failure with no text would come back as an empty string and look
    // like a success.
    std::string failure;
    const bool committed = commitSaveJob(testServices(fileSystem), job, failure, careerValidator);
    EXPECT_EQ(committed, failure.empty()) << "a failure always carries its text: " << failure;
    return committed ? std::string() : failure;
}

std::string commit(const SaveJob& job, const SavedPayloadValidator& careerValidator = {}) {
    return commit(job, platform::systemFileSystem(), careerValidator);
}

// Index 0 is the main file, 1 is .bak1 and 2 is .bak2. The read uses the system's own files even
// after a commit with injected faults, so it neither trips a planned failure nor adds to the
// counted calls.
SavedGameRead readGeneration(const fs::path& path, std::uint32_t index, SaveJobKind kind) {
    return readGenerationFile(platform::systemFileSystem(), testing_support::testPayloadReaders(),
                              generationPath(path, index), static_cast<std::uint32_t>(kind));
}

SavedGameRead validRead(std::uint64_t generation, Bytes payload) {
    return SavedGameRead{
        .state = State::Valid, .payload = std::move(payload), .generationNumber = generation};
}

// Writes a generation straight to its place, with no rotation and no numbering, for states such as
// a missing main file or a number at the top of its range. The kind is the number stored in the
// envelope.
void put(const fs::path& path, std::uint32_t index, std::uint32_t kind, std::uint64_t generation,
         const Bytes& payload) {
    fixtures::writeFileBytes(generationPath(path, index),
                             buildSavedFileEnvelope(kind, generation, payload));
}

// The envelope is built whole before the bit is turned over, so the file is refused for its
// content and not for its length. The 3 it carries must not influence the number of a later
// generation.
void putDamaged(const fs::path& path, std::uint32_t index, std::uint32_t kind) {
    Bytes file = testSavedFile(kind, 3, "damaged by a flipped byte");
    file.back() ^= 0x40;  // fails the hash
    fixtures::writeFileBytes(generationPath(path, index), file);
}

std::vector<std::string> fileNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

// Three saves are the fewest that fill the three places. The numbers in main, .bak1 and .bak2 go
// from 1 alone to 2 and 1, then to 3, 2 and 1, as the older saves move down one place at a time.
TEST(SaveCommit, GenerationsRotateWithEachSave) {
    TemporaryFolder root;
    const fs::path path = root / "careers" / "Ann-0123abcd" / "career.tvn-career";
    const auto kind = SaveJobKind::Career;
    const Bytes first = testPayload("first");
    const Bytes second = testPayload("second");
    const Bytes third = testPayload("third");

    ASSERT_EQ(commit(jobFor(path, kind, first)), "");
    EXPECT_EQ(readGeneration(path, 0, kind), validRead(1, first));
    EXPECT_EQ(readGeneration(path, 1, kind).state, State::Missing) << "nothing to keep yet";

    ASSERT_EQ(commit(jobFor(path, kind, second)), "");
    EXPECT_EQ(readGeneration(path, 0, kind), validRead(2, second));
    EXPECT_EQ(readGeneration(path, 1, kind), validRead(1, first));
    EXPECT_EQ(readGeneration(path, 2, kind).state, State::Missing);

    ASSERT_EQ(commit(jobFor(path, kind, third)), "");
    EXPECT_EQ(readGeneration(path, 0, kind), validRead(3, third));
    EXPECT_EQ(readGeneration(path, 1, kind), validRead(2, second));
    EXPECT_EQ(readGeneration(path, 2, kind), validRead(1, first));
    EXPECT_EQ(fileNamesIn(path.parent_path()),
              (std::vector<std::string>{"career.tvn-career", "career.tvn-career.bak1",
                                        "career.tvn-career.bak2"}))
        << "no temporary file is left";
}

// An unreadable main file has nothing to give to .bak1, and rotating anyway would push a good
// backup out. So both backups stay, and the new number comes from the readable files: the higher
// of 8 and 4, plus one, is 9.
TEST(SaveCommit, ADamagedCareerFileIsReplacedWithoutRotating) {
    TemporaryFolder root;
    const fs::path path = root / "career.tvn-career";
    putDamaged(path, 0, kCareerFileKind);
    put(path, 1, kCareerFileKind, 8, testPayload("bak1"));
    put(path, 2, kCareerFileKind, 4, testPayload("bak2"));

    ASSERT_EQ(commit(jobFor(path, SaveJobKind::Career, testPayload("new"))), "");
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::Career), validRead(9, testPayload("new")))
        << "one above the highest backup";
    EXPECT_EQ(readGeneration(path, 1, SaveJobKind::Career), validRead(8, testPayload("bak1")));
    EXPECT_EQ(readGeneration(path, 2, SaveJobKind::Career), validRead(4, testPayload("bak2")));
    EXPECT_EQ(fileNamesIn(root.path()).size(), 3u) << "career files are not set aside";
}

// The issue a failing disk leaves: the newest file cut short and one bit of an older backup's
// generation number flipped. That backup is damage, not the newest generation, so the next one
// is numbered from the newest readable file and the numbers stay small.
TEST(SaveCommit, AFlippedGenerationBitNeverNumbersTheNextGeneration) {
    TemporaryFolder root;
    const fs::path path = root / "career.tvn-career";
    put(path, 0, kCareerFileKind, 9, testPayload("main"));
    fs::resize_file(path, 20);  // cut inside its header
    put(path, 1, kCareerFileKind, 8, testPayload("bak1"));
    put(path, 2, kCareerFileKind, 7, testPayload("bak2"));
    Bytes bak2 = fixtures::readFileBytes(generationPath(path, 2));
    // The generation number is stored with its lowest byte first, and byte 21 of the file is its
    // sixth byte. The lowest bit there is worth 2 to the power of 40, or 1,099,511,627,776, which
    // is added to the 7.
    bak2[21] ^= 0x01;  // 7 becomes 1,099,511,627,783
    fixtures::writeFileBytes(generationPath(path, 2), bak2);

    // The cut main file and the altered .bak2 do not count, so the new number is 8 plus 1. Had
    // .bak2 been believed, it would be 1,099,511,627,784.
    ASSERT_EQ(commit(jobFor(path, SaveJobKind::Career, testPayload("new"))), "");
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::Career), validRead(9, testPayload("new")));
    EXPECT_EQ(readGeneration(path, 1, SaveJobKind::Career), validRead(8, testPayload("bak1")));
    EXPECT_EQ(readGeneration(path, 2, SaveJobKind::Career).state, State::Damaged)
        << "left for the next rotation to replace";
}

// Files an earlier release wrote (envelope version 1) are taken as they are and come back from
// the rotation in the current version, whose check covers their generation numbers too.
TEST(SaveCommit, FilesOfAnEarlierReleaseRotateIntoTheCurrentVersion) {
    TemporaryFolder root;
    const fs::path path = root / "career.tvn-career";
    // The first element names std::tuple so that the element type can be deduced; a braced list
    // alone has no type to deduce from.
    for (const auto& [index, number, text] : {std::tuple{0u, 2u, "main"}, {1u, 1u, "bak1"}}) {
        fixtures::writeFileBytes(
            generationPath(path, index),
            testing_support::withEnvelopeVersion(testSavedFile(kCareerFileKind, number, text), 1));
    }

    ASSERT_EQ(commit(jobFor(path, SaveJobKind::Career, testPayload("new"))), "");
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::Career), validRead(3, testPayload("new")));
    EXPECT_EQ(readGeneration(path, 1, SaveJobKind::Career), validRead(2, testPayload("main")));
    EXPECT_EQ(readGeneration(path, 2, SaveJobKind::Career), validRead(1, testPayload("bak1")));
    // Byte 4 holds the envelope version. The two files that moved down must show the current one
    // as well, which a rotation that merely copied the old bytes would not achieve.
    for (std::uint32_t index = 0; index < 3; ++index) {
        EXPECT_EQ(fixtures::readFileBytes(generationPath(path, index))[4], kSavedFileVersion)
            << "generation file " << index;
    }
}

// A folder where a generation or its temporary file belongs can be replaced by no write: left
// there it failed every commit of the file until the player removed it. It is moved aside whole,
// under the preserved name a damaged generation gets, and the commit goes on.
TEST(SaveCommit, AFolderInTheWayIsMovedAsideWhole) {
    // The cases cover both places a commit replaces and temporary names beside them. In the last
    // one the ghost has a main file alone and so nothing to put in .bak2, yet the folder at
    // .bak2.tmp must go too: clearing the way does not depend on a write to that place.
    const struct {
        const char* name;
        SaveJobKind kind;
        const char* folder;  // the file name it stands at
    } cases[] = {
        {"career .bak1", SaveJobKind::Career, "saved.bak1"},
        {"career main", SaveJobKind::Career, "saved"},
        {"career .tmp", SaveJobKind::Career, "saved.tmp"},
        {"ghost .bak1", SaveJobKind::Ghost, "saved.bak1"},
        {"ghost .bak2.tmp", SaveJobKind::Ghost, "saved.bak2.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        const fs::path path = root / "saved";
        const auto kind = static_cast<std::uint32_t>(c.kind);
        if (std::string_view(c.folder) != "saved") {
            put(path, 0, kind, 4, testPayload("main"));
        }
        fs::create_directories(root / c.folder / "inside");
        fixtures::writeFileText(root / c.folder / "inside" / "note.txt", "kept");

        ASSERT_EQ(commit(jobFor(path, c.kind, testPayload("new"), 7)), "");
        EXPECT_EQ(readGeneration(path, 0, c.kind).state, State::Valid);
        const std::string prefix = std::string(c.folder) + ".damaged-";
        std::vector<std::string> aside;
        for (const std::string& name : fileNamesIn(root.path())) {
            if (name.starts_with(prefix)) {
                aside.push_back(name);
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].ends_with("-7")) << aside[0] << ": the job's sequence number";
        EXPECT_EQ(fixtures::readFileText(root / aside[0] / "inside" / "note.txt"), "kept");
        ASSERT_EQ(commit(jobFor(path, c.kind, testPayload("newer"), 8)), "")
            << "the next commit finds the way clear";
    }
}

// The temporary files a killed write left go with the next commit that succeeds, also when that
// commit writes none of the files they belonged to.
TEST(SaveCommit, StaleTemporariesGoWithTheNextCommit) {
    TemporaryFolder root;
    const fs::path path = root / "career.tvn-career";
    putDamaged(path, 0, kCareerFileKind);  // nothing to rotate
    // Without a rotation the commit has no reason to write the two backups. Their temporary files
    // would therefore stay behind if a write cleared nothing but its own temporary name.
    for (const char* stale :
         {"career.tvn-career.tmp", "career.tvn-career.bak1.tmp", "career.tvn-career.bak2.tmp"}) {
        fixtures::writeFileText(root / stale, "half written");
    }
    // This name belongs to no generation of the career, so it must survive: the clearing goes by
    // name and not by the .tmp extension.
    fixtures::writeFileText(root / "other.tmp", "not ours");
    ASSERT_EQ(commit(jobFor(path, SaveJobKind::Career, testPayload("new"))), "");
    EXPECT_EQ(fileNamesIn(root.path()),
              (std::vector<std::string>{"career.tvn-career", "other.tmp"}));

    // An Enhanced best that is not better writes nothing, and still clears what was left.
    const fs::path best = root / "3-normal.tvn-ebest";
    // Times are in microseconds and the smaller one is better. The stored 60 seconds beat the new
    // 61, so the job succeeds without a new generation and the number stays 1.
    put(best, 0, kEnhancedBestFileKind, 1, testEnhancedBest(60'000'000));
    fixtures::writeFileText(root / "3-normal.tvn-ebest.bak1.tmp", "half written");
    ASSERT_EQ(commit(jobFor(best, SaveJobKind::EnhancedBest, testEnhancedBest(61'000'000))), "");
    EXPECT_FALSE(fs::exists(root / "3-normal.tvn-ebest.bak1.tmp"));
    EXPECT_EQ(readGeneration(best, 0, SaveJobKind::EnhancedBest).generationNumber, 1u);
}

// The damaged .bak1 of a ghost has to move to a name of its own before main number 5 takes its
// place, or its bytes would be lost. Number 2 stays in .bak2, so the generations end as 6, 5 and 2
// with the preserved file beside them.
TEST(SaveCommit, ADamagedGhostBackupIsPreservedBeforeTheRotation) {
    TemporaryFolder root;
    const fs::path path = root / "3-super.tvn-ghost";
    put(path, 0, kGhostFileKind, 5, testPayload("main"));
    putDamaged(path, 1, kGhostFileKind);
    const Bytes damaged = fixtures::readFileBytes(generationPath(path, 1));
    put(path, 2, kGhostFileKind, 2, testPayload("old bak2"));

    ASSERT_EQ(commit(jobFor(path, SaveJobKind::Ghost, testPayload("new"), 42)), "");
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::Ghost), validRead(6, testPayload("new")));
    EXPECT_EQ(readGeneration(path, 1, SaveJobKind::Ghost), validRead(5, testPayload("main")));
    EXPECT_EQ(readGeneration(path, 2, SaveJobKind::Ghost), validRead(2, testPayload("old bak2")))
        << "a damaged .bak1 has nothing to give to .bak2";

    const std::vector<std::string> names = fileNamesIn(root.path());
    ASSERT_EQ(names.size(), 4u);
    // The time cannot be known beforehand and is matched as digits, while 42 is the sequence
    // number given to the job above.
    const std::regex preserved(R"(3-super\.tvn-ghost\.bak1\.damaged-\d+-42)");
    const auto found = std::ranges::find_if(
        names, [&](const std::string& name) { return std::regex_match(name, preserved); });
    ASSERT_NE(found, names.end()) << "the damaged generation keeps its name with time and job";
    EXPECT_EQ(fixtures::readFileBytes(root / *found), damaged);
}

// The marker, the time and the sequence number follow the whole file name, including .bak2, and
// the folder is kept. A negative time brings its own sign, which gives two hyphens in a row, and
// the largest 64-bit sequence number must print as an unsigned value.
TEST(SaveCommit, PreservedNamesCarryTheTimeAndTheJob) {
    EXPECT_EQ(preservedGenerationPath(fs::path("pb") / "3-super.tvn-ghost", 123, 4),
              fs::path("pb") / "3-super.tvn-ghost.damaged-123-4");
    EXPECT_EQ(preservedGenerationPath("3-super.tvn-ghost.bak2", -5, 18446744073709551615u),
              fs::path("3-super.tvn-ghost.bak2.damaged--5-18446744073709551615"));
    // 2020-01-01 UTC is 15,778,368,000,000,000 hundred-nanosecond units after 1970.
    EXPECT_GT(preservationTime(), 15'778'368'000'000'000);
}

// The first move to a preserved name is made to fail with error 5. Going on would overwrite the
// very ghost that was to be kept, so the commit gives up and the damaged file stays in place.
TEST(SaveCommit, AFailedPreservationStopsTheCommit) {
    TemporaryFolder root;
    const fs::path path = root / "3-super.tvn-ghost";
    putDamaged(path, 0, kGhostFileKind);
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    fileSystem.failCall(FileCall::MoveWithoutReplacing, 1, 5);
    EXPECT_EQ(commit(jobFor(path, SaveJobKind::Ghost, testPayload("new")), fileSystem),
              "Cannot preserve unreadable ghost");
    // The failed move is itself counted, so 1 means that no other change was tried.
    EXPECT_EQ(fileSystem.mutatingCalls(), 1u) << "nothing is written after a failed move";
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::Ghost).state, State::Damaged);
}

// Nothing of another version is ever overwritten, wherever it stands.
struct UnsupportedCase {
    const char* name;
    std::uint32_t index;
    const char* failure;
};

class SaveCommitUnsupported : public testing::TestWithParam<UnsupportedCase> {};

// The main file and both backups have to be judged before the first change. If the foreign
// generation came to light halfway through a rotation, other files would already have been
// replaced.
TEST_P(SaveCommitUnsupported, RefusesAndChangesNothing) {
    const UnsupportedCase& c = GetParam();
    TemporaryFolder root;
    const fs::path path = root / "3-super.tvn-ghost";
    for (std::uint32_t index = 0; index < 3; ++index) {
        put(path, index, kGhostFileKind, 9 - index,
            testPayload(index == c.index ? "other track" : "ghost"));
    }
    SaveJob job = jobFor(path, SaveJobKind::Ghost, testPayload("new"));
    // A ghost recorded on other track data, as the ghost validator sees it.
    job.payloadValidator = [](std::span<const std::uint8_t> payload) {
        return Bytes(payload.begin(), payload.end()) == testPayload("other track")
                   ? State::Unsupported
                   : State::Valid;
    };
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    EXPECT_EQ(commit(job, fileSystem), c.failure);
    EXPECT_EQ(fileSystem.mutatingCalls(), 0u);
    // This read does not use the job's validator, so the main file still shows number 9 in the
    // case where the commit itself calls it unsupported.
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::Ghost).generationNumber, 9u);
}

INSTANTIATE_TEST_SUITE_P(
    Generations, SaveCommitUnsupported,
    testing::Values(UnsupportedCase{"Main", 0, "Save belongs to an unsupported version"},
                    UnsupportedCase{"Bak1", 1, "A recovery copy belongs to an unsupported version"},
                    UnsupportedCase{"Bak2", 2,
                                    "A recovery copy belongs to an unsupported version"}),
    [](const testing::TestParamInfo<UnsupportedCase>& info) { return info.param.name; });

// The new checkpoint is judged before the disk is touched. A validator may refuse by returning a
// state or by throwing, and both give the same text; the message of the exception is not passed
// on.
TEST(SaveCommit, ACareerTheValidatorRefusesTouchesNoFile) {
    TemporaryFolder root;
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    const SavedPayloadValidator damaged = [](std::span<const std::uint8_t>) {
        return State::Damaged;
    };
    // The return type is written out because the body does nothing but throw: it would be deduced
    // as void, which does not fit a validator that returns State.
    const SavedPayloadValidator throwing = [](std::span<const std::uint8_t>) -> State {
        throw std::runtime_error("Unsupported career checkpoint or asset pack");
    };
    const SaveJob job = jobFor(root / "career.tvn-career", SaveJobKind::Career, testPayload("x"));
    EXPECT_EQ(commit(job, fileSystem, damaged), "Invalid career checkpoint");
    EXPECT_EQ(commit(job, fileSystem, throwing), "Invalid career checkpoint");
    EXPECT_EQ(fileSystem.calls(FileCall::Status), 0u) << "nothing is even read";
    EXPECT_EQ(fileSystem.mutatingCalls(), 0u);
}

// The backup is written before the main file, so when the second move fails the old save is
// already in .bak1. It then exists twice, as number 1 in both files. A rotation that moved the
// main file away would leave no main file at this point.
TEST(SaveCommit, WriteFailuresArePassedOn) {
    TemporaryFolder root;
    const fs::path path = root / "career.tvn-career";
    put(path, 0, kCareerFileKind, 1, testPayload("one"));
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    fileSystem.failCall(FileCall::MoveReplacing, 2, 32);  // the main file's move; .bak1 is first
    EXPECT_EQ(commit(jobFor(path, SaveJobKind::Career, testPayload("two")), fileSystem),
              platform::withSystemErrorCode("Cannot commit save", 32));
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::Career), validRead(1, testPayload("one")));
    EXPECT_EQ(readGeneration(path, 1, SaveJobKind::Career), validRead(1, testPayload("one")));
}

// A ghost at the largest 64-bit number continues at 0, as adding one to an unsigned value wraps
// round.
TEST(SaveCommit, GenerationNumbersWrapExceptForEnhancedBests) {
    TemporaryFolder root;
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    const fs::path ghost = root / "3-super.tvn-ghost";
    put(ghost, 0, kGhostFileKind, kLast, testPayload("old"));
    ASSERT_EQ(commit(jobFor(ghost, SaveJobKind::Ghost, testPayload("new"))), "");
    EXPECT_EQ(readGeneration(ghost, 0, SaveJobKind::Ghost), validRead(0, testPayload("new")));

    const fs::path best = root / "3-super.tvn-ebest";
    // The last number stands in .bak1 and there is no main file, so the backups count towards the
    // limit too. The new 60 seconds beat the stored 70, so a new generation is due, and the commit
    // has to refuse it before the first change.
    put(best, 1, kEnhancedBestFileKind, kLast, testEnhancedBest(70'000'000));
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    EXPECT_EQ(
        commit(jobFor(best, SaveJobKind::EnhancedBest, testEnhancedBest(60'000'000)), fileSystem),
        "Enhanced PB generation exhausted");
    EXPECT_EQ(fileSystem.mutatingCalls(), 0u);
}

TEST(SaveCommit, AnEnhancedBestThatIsNotBetterKeepsTheStoredOne) {
    TemporaryFolder root;
    const fs::path path = root / "3-super.tvn-ebest";
    // 61,234,600 and 61,234,900 microseconds both round to 61,235 ms.
    put(path, 0, kEnhancedBestFileKind, 4, testEnhancedBest(61'234'600));
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    EXPECT_EQ(
        commit(jobFor(path, SaveJobKind::EnhancedBest, testEnhancedBest(61'234'900)), fileSystem),
        "");
    EXPECT_EQ(fileSystem.mutatingCalls(), 0u) << "the main file holds the best already";

    // Held only in a backup, the stored best is written back as the main file.
    const fs::path other = root / "4-normal.tvn-ebest";
    // The main file has the higher number but the slower time, 63 seconds. The job's 61.2349
    // seconds round to the same millisecond as the 61.2346 in .bak1 and so are not better. What is
    // written as number 7, one above 6, is therefore the payload of .bak1 and not that of the job.
    put(other, 0, kEnhancedBestFileKind, 6, testEnhancedBest(63'000'000));
    put(other, 1, kEnhancedBestFileKind, 5, testEnhancedBest(61'234'600));
    ASSERT_EQ(commit(jobFor(other, SaveJobKind::EnhancedBest, testEnhancedBest(61'234'900))), "");
    EXPECT_EQ(readGeneration(other, 0, SaveJobKind::EnhancedBest),
              validRead(7, testEnhancedBest(61'234'600)));
}

// From newest to oldest the stored times are 66, 65 and 62 seconds, and a plain rotation would
// drop the 62. Instead the best goes to .bak1 under its own number 7, number 9 goes to .bak2, and
// number 8 is given up. The new main file gets 9 plus 1.
TEST(SaveCommit, ABetterEnhancedBestKeepsTheStoredBestInTheBackups) {
    TemporaryFolder root;
    const fs::path path = root / "3-super.tvn-ebest";
    put(path, 0, kEnhancedBestFileKind, 9, testEnhancedBest(66'000'000));
    put(path, 1, kEnhancedBestFileKind, 8, testEnhancedBest(65'000'000));
    put(path, 2, kEnhancedBestFileKind, 7, testEnhancedBest(62'000'000));  // the stored best
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());     // logs the moves
    ASSERT_EQ(
        commit(jobFor(path, SaveJobKind::EnhancedBest, testEnhancedBest(61'000'000)), fileSystem),
        "");
    EXPECT_EQ(readGeneration(path, 0, SaveJobKind::EnhancedBest),
              validRead(10, testEnhancedBest(61'000'000)));
    EXPECT_EQ(readGeneration(path, 1, SaveJobKind::EnhancedBest),
              validRead(7, testEnhancedBest(62'000'000)));
    EXPECT_EQ(readGeneration(path, 2, SaveJobKind::EnhancedBest),
              validRead(9, testEnhancedBest(66'000'000)))
        << "the newest other generation";

    std::vector<fs::path> written;
    for (const auto& call : fileSystem.callLog()) {
        if (call.call == fixtures::FileCall::MoveReplacing && call.path.extension() != ".tmp") {
            written.push_back(call.path.filename());
        }
    }
    EXPECT_EQ(written, (std::vector<fs::path>{"3-super.tvn-ebest.bak1", "3-super.tvn-ebest.bak2",
                                              "3-super.tvn-ebest"}))
        << "the best in .bak2 reaches .bak1 before .bak2 is overwritten";
}

// The payload of this kind is a single checkpoint text, which the commit decodes and stores as the
// selection in the settings file. An empty text is valid and clears the selection.
TEST(SaveCommit, TheLastCareerLineIsOneText) {
    TemporaryFolder root;
    const fs::path settings = root / "settings.ini";
    Bytes payload;
    appendCheckpointText(payload, "Ann-0123abcd");
    ASSERT_EQ(commit(jobFor(settings, SaveJobKind::LastCareer, payload)), "");
    EXPECT_EQ(readSavedGameSelections(settings).careerFolder, "Ann-0123abcd");

    Bytes empty;
    appendCheckpointText(empty, "");
    ASSERT_EQ(commit(jobFor(settings, SaveJobKind::LastCareer, empty)), "");
    EXPECT_EQ(readSavedGameSelections(settings).careerFolder, "");

    Bytes trailing = payload;
    trailing.push_back(0);
    EXPECT_EQ(commit(jobFor(settings, SaveJobKind::LastCareer, trailing)),
              "Trailing checkpoint data");
    // Appending the 1025 letters raises no error; the limit is applied when the commit decodes the
    // payload.
    Bytes tooLong;
    appendCheckpointText(tooLong, std::string(1025, 'a'));
    EXPECT_EQ(commit(jobFor(settings, SaveJobKind::LastCareer, tooLong)),
              "Checkpoint text exceeds limit");

    fixtures::writeFileBytes(settings, Bytes{'n', 'o', 't', ' ', 'o', 'u', 'r', 's', '\n'});
    EXPECT_EQ(commit(jobFor(settings, SaveJobKind::LastCareer, payload)),
              "Cannot save last-used career preference");
    EXPECT_EQ(fixtures::readFileBytes(settings).size(), 9u) << "a foreign file is left alone";

    // The player's retry sets it aside, so the line can be written at all.
    SaveJob retry = jobFor(settings, SaveJobKind::LastCareer, payload);
    // The attempt is all that differs from the job that has just failed, so it alone permits
    // moving the foreign file.
    retry.attempt = SaveAttempt::Retry;
    ASSERT_EQ(commit(retry), "");
    EXPECT_EQ(readSavedGameSelections(settings).careerFolder, "Ann-0123abcd");
    EXPECT_EQ(fileNamesIn(root.path()).size(), 2u) << "the foreign file is kept beside it";
}

TEST(SaveCommit, ACustomJobHasNoCommit) {
    TemporaryFolder root;
    EXPECT_EQ(commit(jobFor(root / "game", SaveJobKind::Custom, {})), "Invalid save job kind");
}

}  // namespace
}  // namespace tvn::runtime

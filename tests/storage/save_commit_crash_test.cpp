// A commit interrupted at any point: for every starting state of a file's three generations
// (each Valid, Damaged or Missing) and every mutating call of the commit, the process "dies" at
// that call. Reading with recovery afterwards must give what it gave before the commit or what
// the commit was writing, never anything older; an Enhanced best never gets worse. The files live
// in memory so that the whole enumeration stays fast on every build; the kill test does the same
// against the real disk.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/temporary_folder.h"
#include "memory_file_system.h"
#include "saved_file_test_support.h"
#include "storage/save_commit.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using testing_support::Bytes;
using testing_support::MemoryFileSystem;
using testing_support::testEnhancedBest;
using testing_support::testPayload;
using testing_support::testServices;
using State = SavedGameFileState;

enum class Content { Missing, Valid, Damaged };

// Which job runs over the starting state.
struct Variant {
    const char* name;
    SaveJobKind kind;
    std::int64_t newTime;  // kind 5: the job's record
};

const Variant kVariants[] = {
    {"career", SaveJobKind::Career, 0},
    {"ghost", SaveJobKind::Ghost, 0},
    {"better Enhanced best", SaveJobKind::EnhancedBest, 60'000'000},
    {"worse Enhanced best", SaveJobKind::EnhancedBest, 75'000'000},
};

// Generation i holds number 7 - i (older backups carry lower numbers, as the commit writes
// them); Enhanced bests of 70.0004 s, 65.0006 s and 68 s, so that the best sits in a backup.
constexpr std::int64_t kStoredTimes[3] = {70'000'400, 65'000'600, 68'000'000};

Bytes generationPayload(const Variant& variant, std::uint32_t index) {
    if (variant.kind == SaveJobKind::EnhancedBest) {
        return testEnhancedBest(kStoredTimes[index]);
    }
    return testPayload("generation " + std::to_string(7 - index));
}

Bytes jobPayload(const Variant& variant) {
    return variant.kind == SaveJobKind::EnhancedBest ? testEnhancedBest(variant.newTime)
                                                     : testPayload("new");
}

void setUp(MemoryFileSystem& fileSystem, const fs::path& path, const Variant& variant,
           const Content (&contents)[3]) {
    const auto kind = static_cast<std::uint32_t>(variant.kind);
    for (std::uint32_t index = 0; index < 3; ++index) {
        if (contents[index] == Content::Missing) {
            continue;
        }
        Bytes file = buildSavedFileEnvelope(kind, 7 - index, generationPayload(variant, index));
        if (contents[index] == Content::Damaged) {
            file.back() ^= 0x01;
        }
        fileSystem.putFile(generationPath(path, index), std::move(file));
    }
}

SavedGameRead readBack(MemoryFileSystem& fileSystem, const fs::path& path, const Variant& variant) {
    return readSavedFileWithRecovery(fileSystem, testing_support::testPayloadReaders(), path,
                                     static_cast<std::uint32_t>(variant.kind), {});
}

// The best Enhanced time left in any generation, in rounded milliseconds.
std::optional<std::int64_t> bestStoredMilliseconds(MemoryFileSystem& fileSystem,
                                                   const fs::path& path) {
    const EnhancedBestRanker rank = testing_support::testEnhancedBestRanker();
    std::optional<std::int64_t> best;
    for (std::uint32_t index = 0; index < 3; ++index) {
        const SavedGameRead read =
            readGenerationFile(fileSystem, testing_support::testPayloadReaders(),
                               generationPath(path, index), kEnhancedBestFileKind);
        if (read.state == State::Valid) {
            const std::int64_t ms =
                roundedEnhancedMilliseconds(rank(read.payload).totalMicroseconds);
            best = best ? std::min(*best, ms) : ms;
        }
    }
    return best;
}

bool isUsable(const SavedGameRead& read) {
    return read.state == State::Valid || read.state == State::Recovered;
}

// The same payload of the same generation to use, or both nothing to use (a damaged generation
// set aside leaves Missing where Damaged was: neither has a payload).
bool samePayload(const SavedGameRead& a, const SavedGameRead& b) {
    return isUsable(a) == isUsable(b) && a.payload == b.payload &&
           a.generationNumber == b.generationNumber;
}

std::string describe(const Variant& variant, const Content (&contents)[3]) {
    const char* names[] = {"missing", "valid", "damaged"};
    return std::string(variant.name) + ": main " + names[static_cast<int>(contents[0])] +
           ", bak1 " + names[static_cast<int>(contents[1])] + ", bak2 " +
           names[static_cast<int>(contents[2])];
}

TEST(SaveCommitCrash, EveryInterruptedCommitLeavesTheOldOrTheNewPayload) {
    fixtures::TemporaryFolder root;  // only names the files; nothing is written there
    const fs::path path = root / "careers" / "Ann-0123abcd" / "file";
    const Content all[] = {Content::Missing, Content::Valid, Content::Damaged};
    std::uint32_t crashes = 0;

    for (const Variant& variant : kVariants) {
        for (const Content main : all) {
            for (const Content bak1 : all) {
                for (const Content bak2 : all) {
                    const Content contents[3] = {main, bak1, bak2};
                    SCOPED_TRACE(describe(variant, contents));
                    SaveJob job;
                    job.path = path;
                    job.kind = variant.kind;
                    job.payload = jobPayload(variant);
                    job.sequence = 12;

                    MemoryFileSystem before;
                    setUp(before, path, variant, contents);
                    const SavedGameRead oldRead = readBack(before, path, variant);
                    const auto oldBest = bestStoredMilliseconds(before, path);

                    // The whole commit, counting its mutating calls.
                    FaultInjectingFileSystem counting(before);
                    std::string failure;
                    ASSERT_TRUE(commitSaveJob(testServices(counting), job, failure, {})) << failure;
                    const SavedGameRead newRead = readBack(before, path, variant);
                    ASSERT_EQ(newRead.state, State::Valid);
                    if (variant.kind == SaveJobKind::EnhancedBest && oldBest) {
                        EXPECT_EQ(bestStoredMilliseconds(before, path),
                                  std::min(*oldBest, variant.newTime / 1000));
                    } else {
                        EXPECT_EQ(newRead.payload, job.payload);
                    }

                    for (std::uint32_t k = 1; k <= counting.mutatingCalls(); ++k) {
                        SCOPED_TRACE("crash at mutating call " + std::to_string(k));
                        MemoryFileSystem files;
                        setUp(files, path, variant, contents);
                        FaultInjectingFileSystem crashing(files);
                        crashing.crashAtMutatingCall(k);
                        EXPECT_FALSE(commitSaveJob(testServices(crashing), job, failure, {}));
                        ASSERT_TRUE(crashing.crashed());
                        ++crashes;

                        const SavedGameRead afterCrash = readBack(files, path, variant);
                        EXPECT_TRUE(samePayload(afterCrash, oldRead) ||
                                    (isUsable(afterCrash) && samePayload(afterCrash, newRead)))
                            << "state " << static_cast<int>(afterCrash.state) << ", generation "
                            << afterCrash.generationNumber << "; before: state "
                            << static_cast<int>(oldRead.state) << ", generation "
                            << oldRead.generationNumber;
                        if (variant.kind == SaveJobKind::EnhancedBest && oldBest) {
                            const auto bestAfter = bestStoredMilliseconds(files, path);
                            ASSERT_TRUE(bestAfter.has_value()) << "the stored best was lost";
                            EXPECT_LE(*bestAfter, *oldBest) << "the stored best got worse";
                        }
                    }
                }
            }
        }
    }
    // 4 variants x 27 states, most commits with several mutating calls.
    EXPECT_GE(crashes, 400u);
}

}  // namespace
}  // namespace tvn::runtime

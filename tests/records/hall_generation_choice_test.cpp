// Which of the three generations of a Hall index a reader uses, and how the next generation is
// written over them.
#include <gtest/gtest.h>

#include <limits>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "hall_test_support.h"
#include "platform/paths.h"
#include "records/hall/hall_index_file.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using State = SavedGameFileState;
using testing_support::Bytes;
using testing_support::kTestCompatibility;

// One generation file as a test sets it up: V valid, D damaged (a valid file with its checksum
// broken), U of another index version, M missing. A valid file's table has the next insertion
// sequence `mark`, so files of one generation can differ.
struct Generation {
    // With 'M' as default, an empty initializer such as the one in FirstIntoAnEmptyCategory stands
    // for three missing files.
    char kind = 'M';
    std::uint64_t generation = 0;
    // Zero means "not given": generationBytes then uses 100 + generation, so generation 9 gets
    // mark 109.
    std::uint64_t mark = 0;
};

// Starts from a valid file for each kind and spoils it afterwards. The kind 'M' has no bytes and
// is filtered out by setUp before this is called.
Bytes generationBytes(const Generation& file) {
    HallOfFame::Boards boards;
    const std::uint64_t mark = file.mark != 0 ? file.mark : 100 + file.generation;
    Bytes bytes =
        writeHallIndex(HallOfFame::fromSnapshot(kTestCompatibility, mark, boards), file.generation);
    if (file.kind == 'D') {
        // The last byte belongs to the checksum, so the fields before it stay as written and only
        // the checksum fails to match.
        bytes.back() ^= 0xFF;
    } else if (file.kind == 'U') {
        // The changed version needs a fitting checksum again; without resealing, the file could be
        // taken for a damaged one and not for one of another version.
        bytes[4] = 2;
        bytes = testing_support::resealed(std::move(bytes));
    }
    return bytes;
}

// Index 0 is the index itself, 1 is ".bak1" and 2 is ".bak2". Each path is removed first so that
// 'M' really means no file; removing an absent file is no error.
void setUp(const fs::path& root, const std::array<Generation, 3>& files) {
    for (std::uint32_t index = 0; index < 3; ++index) {
        const fs::path path = hallIndexPath(root, index);
        fs::remove(path);
        if (files[index].kind != 'M') {
            fixtures::writeFileBytes(path, generationBytes(files[index]));
        }
    }
}

struct Choice {
    const char* name;
    std::array<Generation, 3> files;  // index, ".bak1", ".bak2"
    State status;
    std::uint64_t generation;
    std::uint64_t tableMark;  // the chosen table's next insertion sequence; 0 for no table
};

// Every mix of valid, damaged and missing files with the generations a commit leaves (9 in the
// index, 8 in ".bak1", 7 in ".bak2"), then the cases that need other generations.
std::vector<Choice> choices() {
    // The three letters serve both as the kinds and as the test's name. For example, mix("DVV",
    // State::Recovered, 8) gives a damaged 9, a valid 8 and a valid 7, and expects the table with
    // mark 108.
    const auto mix = [](const char* kinds, State status, std::uint64_t generation) {
        Choice choice{kinds, {}, status, generation, generation == 0 ? 0 : 100 + generation};
        for (std::uint32_t index = 0; index < 3; ++index) {
            choice.files[index] = {kinds[index], 9 - index};
        }
        // Generation 0 occurs with both Missing and Damaged, but only Missing comes with a table.
        // A new table's next insertion sequence is 1, whereas Damaged keeps mark 0 for "no table".
        if (status == State::Missing) {
            choice.tableMark = 1;  // a new empty table
        }
        return choice;
    };
    // The 27 mixes cover three kinds in three places. Missing needs all three files absent; one
    // damaged file without any valid one makes it Damaged. The named cases show that the
    // generation decides and not the place: 6 in ".bak1" beats 5 in the index. Equal generations
    // are accepted only with equal contents, and a conflict between backups blocks even a newer
    // valid index. An unsupported file outranks both a valid and a damaged one.
    return {
        mix("VVV", State::Valid, 9),
        mix("VVD", State::Valid, 9),
        mix("VVM", State::Valid, 9),
        mix("VDV", State::Valid, 9),
        mix("VDD", State::Valid, 9),
        mix("VDM", State::Valid, 9),
        mix("VMV", State::Valid, 9),
        mix("VMD", State::Valid, 9),
        mix("VMM", State::Valid, 9),
        mix("DVV", State::Recovered, 8),
        mix("DVD", State::Recovered, 8),
        mix("DVM", State::Recovered, 8),
        mix("DDV", State::Recovered, 7),
        mix("DDD", State::Damaged, 0),
        mix("DDM", State::Damaged, 0),
        mix("DMV", State::Recovered, 7),
        mix("DMD", State::Damaged, 0),
        mix("DMM", State::Damaged, 0),
        mix("MVV", State::Recovered, 8),
        mix("MVD", State::Recovered, 8),
        mix("MVM", State::Recovered, 8),
        mix("MDV", State::Recovered, 7),
        mix("MDD", State::Damaged, 0),
        mix("MDM", State::Damaged, 0),
        mix("MMV", State::Recovered, 7),
        mix("MMD", State::Damaged, 0),
        mix("MMM", State::Missing, 0),
        {"IndexAndBak1EqualAndIdentical",
         {{{'V', 7, 50}, {'V', 7, 50}, {'V', 6}}},
         State::Valid,
         7,
         50},
        {"IndexDamagedBak1NewerThanBak2",
         {{{'D', 9}, {'V', 8}, {'V', 7}}},
         State::Recovered,
         8,
         108},
        {"ABackupNewerThanTheIndex", {{{'V', 5}, {'V', 6}, {'M'}}}, State::Recovered, 6, 106},
        {"EqualBackupsKeepFileOrder",
         {{{'M'}, {'V', 4, 60}, {'V', 4, 60}}},
         State::Recovered,
         4,
         60},
        {"OneGenerationWithTwoContents",
         {{{'V', 9, 50}, {'V', 9, 51}, {'V', 8}}},
         State::Damaged,
         0,
         0},
        {"BackupsOfOneGenerationWithTwoContents",
         {{{'V', 9}, {'V', 8, 50}, {'V', 8, 51}}},
         State::Damaged,
         0,
         0},
        {"AnUnsupportedBackupBlocksAValidIndex",
         {{{'V', 9}, {'M'}, {'U', 7}}},
         State::Unsupported,
         0,
         0},
        {"UnsupportedBeforeDamaged", {{{'D', 9}, {'U', 8}, {'M'}}}, State::Unsupported, 0, 0},
    };
}

class HallGenerationChoice : public testing::TestWithParam<Choice> {};

TEST_P(HallGenerationChoice, ChoosesTheNewestUsableGeneration) {
    const Choice& choice = GetParam();
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    setUp(root.path(), choice.files);
    HallGenerationSet set = readHallGenerations(platform::systemFileSystem(), config);
    // Selection works on what the read put into the set and fills in status, generation and table,
    // so the two calls must come in this order.
    selectHallGeneration(config, set);
    EXPECT_EQ(set.status, choice.status);
    EXPECT_EQ(set.generation, choice.generation);
    if (choice.tableMark == 0) {
        EXPECT_FALSE(set.table);
    } else {
        ASSERT_TRUE(set.table);
        // The mark identifies which file the table came from, which the status alone would not
        // show.
        EXPECT_EQ(set.table->nextInsertionSequence(), choice.tableMark);
        EXPECT_EQ(set.table->compatibility(), kTestCompatibility);
    }
    // validNewestFirst holds positions in reads, not generations. Equal neighbours are allowed, as
    // with the two files of generation 7, and a list of one or none passes without a comparison.
    for (std::size_t i = 1; i < set.validNewestFirst.size(); ++i) {
        EXPECT_GE(set.reads[set.validNewestFirst[i - 1]].generation,
                  set.reads[set.validNewestFirst[i]].generation);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HallGenerationChoice, testing::ValuesIn(choices()),
                         [](const auto& info) { return std::string(info.param.name); });

// The next generation over each starting state: which files are published, in which order, and
// what each holds afterwards.
struct Rotation {
    const char* name;
    std::array<Generation, 3> files;
    std::vector<std::string> published;             // the targets of the moves, in order
    std::array<std::uint64_t, 3> generationsAfter;  // 0: no file
};

class HallGenerationRotation : public testing::TestWithParam<Rotation> {};

TEST_P(HallGenerationRotation, KeepsTheOlderGenerationsAsBackups) {
    const Rotation& rotation = GetParam();
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    setUp(root.path(), rotation.files);
    HallGenerationSet set = readHallGenerations(platform::systemFileSystem(), config);
    selectHallGeneration(config, set);
    // The empty category passes this too, because selecting among three missing files yields an
    // empty table.
    ASSERT_TRUE(set.table);

    // No fault is armed; the wrapper serves as a recorder. It is created after the reading so that
    // its log holds the calls of the publish alone.
    fixtures::FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    const std::uint64_t generation =
        OriginalHallIndex::publishNext(fileSystem, config, set, testing_support::smallTable());
    // The new number follows the chosen generation, not the highest one written: in
    // RecoveryFromBak1 the damaged index was 9, but 5 was chosen and 6 results.
    EXPECT_EQ(generation, rotation.generationsAfter[0]);

    std::vector<std::string> published;
    std::filesystem::path lastFrom;
    for (const auto& call : fileSystem.callLog()) {
        if (call.call == fixtures::FileCall::MoveReplacing) {
            // A move appears in the log as two entries, source and then target. An empty lastFrom
            // means that the next entry is a source; clearing it after the target starts the next
            // pair.
            if (lastFrom.empty()) {
                lastFrom = call.path;
            } else {
                published.push_back(call.path.filename().string());
                lastFrom.clear();
            }
        }
    }
    EXPECT_EQ(published, rotation.published);

    HallGenerationSet after = readHallGenerations(platform::systemFileSystem(), config);
    for (std::uint32_t index = 0; index < 3; ++index) {
        // A missing file reads as generation 0, which matches the 0 used for "no file" in the
        // expectations.
        EXPECT_EQ(after.reads[index].generation, rotation.generationsAfter[index])
            << "generation file " << index;
        if (rotation.generationsAfter[index] != 0) {
            EXPECT_EQ(after.reads[index].status, State::Valid) << "generation file " << index;
        }
    }
    selectHallGeneration(config, after);
    EXPECT_EQ(after.status, State::Valid);
    ASSERT_TRUE(after.table);
    // Writing the chosen table again with the returned generation must give the index's exact
    // bytes, so the selection took the index and nothing was lost in reading it.
    EXPECT_EQ(writeHallIndex(*after.table, generation), after.reads[0].bytes);
}

// In the steady case 8 goes to ".bak2", then 9 to ".bak1", then 10 to the index, so each
// generation is copied onward before its own file is replaced. OnlyBak2Valid swaps the backups:
// ".bak1" receives generation 3 first, so the only valid copy is not replaced before a second one
// exists.
INSTANTIATE_TEST_SUITE_P(
    Commits, HallGenerationRotation,
    testing::Values(Rotation{"FirstIntoAnEmptyCategory", {}, {"index.tvn-hall"}, {1, 0, 0}},
                    Rotation{"SecondOverOneGeneration",
                             {{{'V', 1}, {'M'}, {'M'}}},
                             {"index.tvn-hall.bak2", "index.tvn-hall.bak1", "index.tvn-hall"},
                             {2, 1, 1}},
                    Rotation{"Third",
                             {{{'V', 2}, {'V', 1}, {'V', 1}}},
                             {"index.tvn-hall.bak2", "index.tvn-hall.bak1", "index.tvn-hall"},
                             {3, 2, 1}},
                    Rotation{"Steady",
                             {{{'V', 9}, {'V', 8}, {'V', 7}}},
                             {"index.tvn-hall.bak2", "index.tvn-hall.bak1", "index.tvn-hall"},
                             {10, 9, 8}},
                    Rotation{"RecoveryFromBak1",
                             {{{'D', 9}, {'V', 5}, {'V', 4}}},
                             {"index.tvn-hall.bak2", "index.tvn-hall.bak1", "index.tvn-hall"},
                             {6, 5, 4}},
                    Rotation{"OnlyBak2Valid",
                             {{{'M'}, {'M'}, {'V', 3}}},
                             {"index.tvn-hall.bak1", "index.tvn-hall.bak2", "index.tvn-hall"},
                             {4, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest 64-bit number has no successor: adding 1 would wrap to 0, the value that stands for
// no generation.
TEST(HallGenerationRotation, AnExhaustedGenerationWritesNothing) {
    fixtures::TemporaryFolder root;
    const HallStoreConfig config(root.path(), kTestCompatibility);
    fixtures::writeFileBytes(
        hallIndexPath(root.path(), 0),
        writeHallIndex(testing_support::smallTable(), std::numeric_limits<std::uint64_t>::max()));
    HallGenerationSet set = readHallGenerations(platform::systemFileSystem(), config);
    selectHallGeneration(config, set);
    // The last generation is still readable; only writing another one over it is refused.
    ASSERT_EQ(set.status, State::Valid);
    fixtures::FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    EXPECT_EQ(fixtures::thrownMessage<std::overflow_error>(
                  [&] { OriginalHallIndex::publishNext(fileSystem, config, set, *set.table); }),
              "Hall generation exhausted");
    // The refusal has to come before the first change on disk, so not even a temporary or a backup
    // may have been written.
    EXPECT_EQ(fileSystem.mutatingCalls(), 0u);
}

}  // namespace
}  // namespace tvn::runtime

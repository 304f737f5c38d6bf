// The commit transaction of a Hall category, from tables of known content: what each batch
// leaves as the new table, which ghost files are on disk afterwards and which generations are
// kept.
#include "records/hall/hall_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "hall_category_files.h"
#include "hall_submission_fixtures.h"
#include "hall_test_support.h"
#include "records/hall/enhanced_hall_commit.h"
#include "records/hall/hall_ghost_names.h"
#include "records/hall/hall_index_file.h"
#include "storage/saved_game_entry.h"

namespace tvn::runtime {
namespace {

using namespace testing_support;
using archive_detail::EnhancedHallCategory;
using archive_detail::OriginalHallCategory;
using Batch = std::vector<std::shared_ptr<const HallSubmission>>;

// Board indexes: lap board of track 1 is 4, its race board 5, the lap board of track 2 is 8.
constexpr HallBoardKey kLap1 = lapBoard(1);
constexpr HallBoardKey kRace1 = raceBoard(1);
constexpr HallBoardKey kLap2 = lapBoard(2);

// The byte must be the one given to the submission builder, since the file name comes from the
// whole attempt identity that attemptOf makes of it.
std::string ghostName(std::uint8_t attempt) {
    return hallGhostFileName(attemptOf(attempt));
}

// A table of encoded laps (and races without ghosts), whose ghost files a set-up writes.
struct Contents {
    std::vector<HallSubmission> rows;

    // Rows are inserted in list order, and that order settles equal times: in ties() lap 22 is
    // listed before lap 23 at the same time, so it ranks ahead of it.
    HallOfFame table() const {
        HallOfFame table(kTestCompatibility);
        for (const HallSubmission& row : rows) {
            table.insert(row.entry);
        }
        return table;
    }
};

// Lap 21 (1:00.50) and race 22 on track 1, lap 23 (0:58.00) on track 2.
Contents small() {
    return {{encodedHallLap(0x21, kLap1, bcdTime(6050)),
             hallWithoutGhost(0x22, kRace1, bcdTime(18500)),
             encodedHallLap(0x23, kLap2, bcdTime(5800))}};
}

// 20 laps 40 .. 53 on track 1, from 1:00.00 a tenth apart.
Contents fullBoard() {
    Contents contents;
    // Times are in hundredths of a second. The last round, k = 19, gives attempt 0x53 and 6000 +
    // 190 = 6190, the slowest time on the board, which the cases for a full board rely on.
    for (std::uint8_t k = 0; k < 20; ++k) {
        contents.rows.push_back(encodedHallLap(0x40 + k, kLap1, bcdTime(6000 + 10 * k)));
    }
    return contents;
}

// 21 at 1:00.00, 22 and 23 at 1:01.00.
Contents ties() {
    return {{encodedHallLap(0x21, kLap1, bcdTime(6000)), encodedHallLap(0x22, kLap1, bcdTime(6100)),
             encodedHallLap(0x23, kLap1, bcdTime(6100))}};
}

// A temporary Original category whose files are written directly, without a commit, so that each
// test starts from exactly the generations and ghosts it names.
class Category {
public:
    Category() : config_(folder_ / "hall-of-fame" / "original", kTestCompatibility) {
        // This also creates the category root above it, so a set-up can write index and ghost
        // files at once. A test that needs no folder at all has to remove the root itself.
        fs::create_directories(ghosts());
    }
    const HallStoreConfig& config() const { return config_; }
    fs::path ghosts() const { return config_.root / "ghosts"; }

    // Writes one generation file (index 0 is the newest, 1 is ".bak1", 2 is ".bak2") and the
    // ghosts of its rows. The change is applied to the finished bytes, after the generation number
    // is in them, so a damaged file can still have been written with a high number. The ghost
    // files are written whole even when the index is changed.
    void writeGeneration(std::uint32_t index, const Contents& contents, std::uint64_t generation,
                         const std::function<Bytes(Bytes)>& change = {}) const {
        Bytes bytes = writeHallIndex(contents.table(), generation);
        fixtures::writeFileBytes(hallIndexPath(config_.root, index),
                                 change ? change(std::move(bytes)) : bytes);
        for (const HallSubmission& row : contents.rows) {
            if (row.entry.hasGhost) {
                fixtures::writeFileBytes(ghosts() / ghostName(row.entry.attemptIdentity[0]),
                                         row.encodedGhost);
            }
        }
    }
    // The name is taken as it stands, so a set-up can also leave files that are not ghosts of this
    // category. The content is filler that belongs to no row.
    void writeGhostFile(const std::string& name) const {
        fixtures::writeFileBytes(ghosts() / name, Bytes(40, 0x77));
    }

private:
    // Must stay declared before config_: members are initialised in declaration order, and config_
    // takes its root from this folder.
    fixtures::TemporaryFolder folder_;
    HallStoreConfig config_;
};

// The names of the ghost files of the given attempts, plus other names.
std::set<std::string> ghostFiles(std::initializer_list<std::uint8_t> attempts,
                                 std::initializer_list<std::string> others = {}) {
    std::set<std::string> names(others);
    for (const std::uint8_t attempt : attempts) {
        names.insert(ghostName(attempt));
    }
    return names;
}

// Includes the ghost of lap 53, the last of the board, because backups can still refer to it after
// it has left the newest table.
std::set<std::string> fullBoardGhosts(std::initializer_list<std::uint8_t> more) {
    std::set<std::string> names = ghostFiles(more);
    for (std::uint8_t k = 0; k < 20; ++k) {
        names.insert(ghostName(0x40 + k));
    }
    return names;
}

// Has the form of an Original ghost name, but no generation in these tests holds such an attempt,
// so a collection that runs has to delete it.
const std::string kUnreferenced = std::string(32, 'f') + ".tvn-hghost";

// One commit and what it must leave. The set-up may be empty, for a category without files. The
// batch is a function, so its submissions are built when the test runs and not when the cases are
// listed. The returned generation is compared only for commits that succeed, so failing cases
// leave it at 0.
struct CommitCase {
    const char* name;
    std::function<void(const Category&)> setUp;
    std::function<Batch()> batch;
    const char* error;  // the failure's message; empty: the commit succeeds
    std::string table;  // the chosen table afterwards
    // The complete content of the ghost folder: the sets are compared whole, so a file too many
    // fails the case just as a missing one does.
    std::set<std::string> ghosts;
    std::vector<std::string> generations;  // index, ".bak1", ".bak2"
    std::uint64_t returned = 0;
};

class HallCommit : public testing::TestWithParam<CommitCase> {};

// Applies one batch to the prepared category and then reads everything back from disk: the chosen
// table, the ghost folder, the state of each generation file and the bytes of the backups. A
// failing commit goes through the same checks, which shows what it left untouched.
TEST_P(HallCommit, LeavesTheTableGhostsAndGenerations) {
    const CommitCase& c = GetParam();
    const Category category;
    // An empty std::function tests as false, and calling it would throw std::bad_function_call.
    if (c.setUp) {
        c.setUp(category);
    }
    // What the set-up left, to compare the kept backups with.
    std::map<std::string, Bytes> before;
    for (std::uint32_t index = 0; index < 3; ++index) {
        const fs::path path = hallIndexPath(category.config().root, index);
        if (fs::exists(path)) {
            const HallGenerationRead read =
                readHallIndex(platform::systemFileSystem(), category.config(), index);
            if (read.status == SavedGameFileState::Valid) {
                // Keyed by generation number and not by file, because a commit moves a generation
                // to another name: what was the index as generation 2 is looked up again when
                // ".bak1" reads as 2. Where two files carry the same number, the later one
                // replaces the earlier here.
                before[std::to_string(read.generation)] = read.bytes;
            }
        }
    }

    std::uint64_t returned = 0;
    // The message is empty when nothing is thrown, so the comparison below covers both outcomes:
    // an unexpected failure shows its text, and a missing one shows an empty string.
    const std::string error = fixtures::thrownMessage<std::exception>([&] {
        returned =
            commitHallSubmissions(platform::systemFileSystem(), category.config(), c.batch());
    });
    EXPECT_EQ(error, c.error);
    if (error.empty()) {
        EXPECT_EQ(returned, c.returned);
    }
    EXPECT_EQ(chosenTableText<OriginalHallCategory>(category.config()), c.table);
    EXPECT_EQ(ghostFolderNames(category.config().root), c.ghosts);
    EXPECT_EQ(ghostProblems<OriginalHallCategory>(category.config()), std::vector<std::string>{});
    const std::vector<std::string> generations =
        generationStates<OriginalHallCategory>(category.config());
    EXPECT_EQ(generations, c.generations);
    // A kept generation is the file exactly as it was.
    for (std::uint32_t index = 1; index < 3; ++index) {
        // States such as "missing" or "damaged" are never keys of the map, so those files are
        // passed over. When one generation fills both backups, as after a second commit, each copy
        // is compared with the same bytes.
        const auto kept = before.find(generations[index]);
        if (kept != before.end()) {
            EXPECT_EQ(fixtures::readFileBytes(hallIndexPath(category.config().root, index)),
                      kept->second)
                << "generation file " << index;
        }
    }
    // Only a commit that succeeds has to leave no temporary files; a failing case is not checked
    // for them.
    if (error.empty()) {
        EXPECT_EQ(temporaries(category.config().root), std::set<fs::path>{});
    }
}

// Keeps the order given, which matters when submissions in one batch tie with each other or repeat
// an attempt.
Batch batchOf(std::initializer_list<HallSubmission> submissions) {
    Batch batch;
    for (const HallSubmission& submission : submissions) {
        batch.push_back(shared(submission));
    }
    return batch;
}

// The table of small(). Attempts are printed in hexadecimal, so 21 stands for the byte 0x21, and
// boards without rows do not appear.
const std::string kSmallTable = "board 4: 21\nboard 5: 22\nboard 8: 23\n";

std::string fullBoardText(const std::string& rows) {
    return "board 4: " + rows + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Batches, HallCommit,
    testing::Values(
        CommitCase{"FirstCommitIntoAnEmptyCategory",
                   {},
                   [] {
                       // Three rows but two ghost files, since the race has none. With no
                       // generation on disk the new table gets number 1, and there is nothing to
                       // put into the backups.
                       return batchOf({capturedHallLap(0x21, kLap1, bcdTime(6050)),
                                       hallWithoutGhost(0x22, kRace1, bcdTime(18500)),
                                       encodedHallLap(0x23, kLap2, bcdTime(5800))});
                   },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}),
                   {"1", "missing", "missing"},
                   1},
        CommitCase{"SecondCommitKeepsTheFirstTwice",
                   [](const Category& c) { c.writeGeneration(0, small(), 1); },
                   [] { return batchOf({capturedHallLap(0x24, kLap1, bcdTime(5900))}); },
                   "",
                   "board 4: 24 21\nboard 5: 22\nboard 8: 23\n",
                   ghostFiles({0x21, 0x23, 0x24}),
                   {"2", "1", "1"},
                   2},
        CommitCase{"ThirdCommitRotates",
                   [](const Category& c) {
                       // Three generations exist, so each moves down one place: 2 goes to ".bak1",
                       // 1 goes to ".bak2" and the new table becomes 3. In the case before this
                       // one only the index existed, and its generation fills both backups.
                       c.writeGeneration(0, small(), 2);
                       c.writeGeneration(1, small(), 1);
                       c.writeGeneration(2, small(), 1);
                   },
                   [] { return batchOf({hallWithoutGhost(0x24, kRace1, bcdTime(18000))}); },
                   "",
                   "board 4: 21\nboard 5: 24 22\nboard 8: 23\n",
                   ghostFiles({0x21, 0x23}),
                   {"3", "2", "1"},
                   3},
        CommitCase{"FasterThanAFullBoard",
                   [](const Category& c) {
                       // Lap 60 at 6005 falls between lap 40 at 6000 and lap 41 at 6010, so it
                       // takes second place. That makes 21 laps for 20 places, and lap 53 at 6190
                       // drops out. Generations 4 and 3 move into the backups, and generation 2 is
                       // no longer kept.
                       c.writeGeneration(0, fullBoard(), 4);
                       c.writeGeneration(1, fullBoard(), 3);
                       c.writeGeneration(2, fullBoard(), 2);
                   },
                   [] { return batchOf({capturedHallLap(0x60, kLap1, bcdTime(6005))}); },
                   "",
                   fullBoardText("40 60 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52"),
                   // 53 left the board but the backups still refer to its ghost.
                   fullBoardGhosts({0x60}),
                   {"5", "4", "3"},
                   5},
        CommitCase{"NoBetterThanTheTwentieth",
                   [](const Category& c) {
                       // The new lap equals the 6190 of lap 53, and an equal time ranks behind the
                       // earlier row, so it would be twenty-first. The table does not change: no
                       // generation is written, the number returned is still 4, and no ghost of 61
                       // is left on disk.
                       c.writeGeneration(0, fullBoard(), 4);
                       c.writeGeneration(1, fullBoard(), 3);
                       c.writeGeneration(2, fullBoard(), 2);
                   },
                   [] { return batchOf({capturedHallLap(0x61, kLap1, bcdTime(6190))}); },
                   "",
                   fullBoardText("40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53"),
                   fullBoardGhosts({}),
                   {"4", "3", "2"},
                   4},
        CommitCase{"TiesGoBehindTheEarlier",
                   [](const Category& c) { c.writeGeneration(0, ties(), 1); },
                   [] {
                       // Lap 24 ties with 22 and 23 and goes behind both. Lap 25 ties with 21 and
                       // takes second place, although it comes later in the batch: order of
                       // arrival counts only between equal times.
                       return batchOf({capturedHallLap(0x24, kLap1, bcdTime(6100)),
                                       capturedHallLap(0x25, kLap1, bcdTime(6000))});
                   },
                   "",
                   "board 4: 21 25 22 23 24\n",
                   ghostFiles({0x21, 0x22, 0x23, 0x24, 0x25}),
                   {"2", "1", "1"},
                   2},
        CommitCase{"TheSameAttemptAgainRepairsItsGhost",
                   [](const Category& c) {
                       // One ghost is missing and the other is overwritten with three bytes that
                       // do not match its row. The batch brings the same two attempts with the
                       // same content, so the table and its generation stay at 1, and only the
                       // ghost files are written again.
                       c.writeGeneration(0, small(), 1);
                       fs::remove(c.ghosts() / ghostName(0x21));
                       fixtures::writeFileBytes(c.ghosts() / ghostName(0x23), Bytes(3, 1));
                   },
                   [] {
                       return batchOf({capturedHallLap(0x21, kLap1, bcdTime(6050)),
                                       encodedHallLap(0x23, kLap2, bcdTime(5800))});
                   },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}),
                   {"1", "missing", "missing"},
                   1},
        CommitCase{"AGhostFileAboveItsBoundIsReplaced",
                   [](const Category& c) {
                       // One byte above the bound is enough. The oversized file must count as a
                       // ghost to be replaced and not as a reason to fail the commit.
                       c.writeGeneration(0, small(), 1);
                       fixtures::writeFileBytes(c.ghosts() / ghostName(0x21),
                                                Bytes(kMaxHallGhostFileSize + 1, 0));
                   },
                   [] { return batchOf({capturedHallLap(0x21, kLap1, bcdTime(6050))}); },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}),
                   {"1", "missing", "missing"},
                   1},
        CommitCase{"AnAttemptTwiceInOneBatch",
                   {},
                   [] {
                       // Both submissions describe the same attempt with the same time, so the
                       // second is a repetition and not a conflict: one row, one ghost file and
                       // one new generation.
                       return batchOf({capturedHallLap(0x31, kLap1, bcdTime(6050)),
                                       encodedHallLap(0x31, kLap1, bcdTime(6050))});
                   },
                   "",
                   "board 4: 31\n",
                   ghostFiles({0x31}),
                   {"1", "missing", "missing"},
                   1},
        CommitCase{"AnAttemptReusedWithOtherContent",
                   [](const Category& c) {
                       // The batch gives attempt 21 a time of 6049 in place of 6050. A hundredth
                       // of a second makes it other content, so the commit fails and the table
                       // stays as it was. The unreferenced ghost is there to show how far the
                       // commit gets before it fails.
                       c.writeGeneration(0, small(), 1);
                       c.writeGhostFile(kUnreferenced);
                   },
                   [] { return batchOf({encodedHallLap(0x21, kLap1, bcdTime(6049))}); },
                   "Hall attempt ID was reused with different content",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}),  // the first collection had run
                   {"1", "missing", "missing"}},
        CommitCase{"RecoveryRewritesTheIndex",
                   [](const Category& c) {
                       // Number 9 is in a file that cannot be read, so counting goes on from the
                       // best readable generation: 5 + 1 = 6. Even an empty batch writes here,
                       // because the index has to be restored. The backups keep 5 and 4, since the
                       // damaged index must not be rotated over a readable one.
                       c.writeGeneration(0, small(), 9, damaged);
                       c.writeGeneration(1, small(), 5);
                       c.writeGeneration(2, small(), 4);
                   },
                   [] { return Batch{}; },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}),
                   {"6", "5", "4"},
                   6},
        CommitCase{"OnlyBak2",
                   [](const Category& c) { c.writeGeneration(2, small(), 3); },
                   [] { return Batch{}; },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}),
                   {"4", "3", "3"},
                   4},
        CommitCase{"CollectionTakesOnlyUnreferencedGhostNames",
                   [](const Category& c) {
                       // Two of the files must go: the unreferenced ghost, and the temporary of
                       // ghost 21, which is deleted although the ghost itself is in use. The other
                       // three do not have the form of this category's ghost names and have to
                       // stay.
                       c.writeGeneration(0, small(), 1);
                       c.writeGhostFile(kUnreferenced);
                       c.writeGhostFile(ghostName(0x21) + ".tmp");
                       // Upper-case hex of no other file here: on Windows a name
                       // differing only in case is the same file.
                       c.writeGhostFile(std::string(32, 'D') + ".tvn-hghost");
                       // The ending belongs to the Enhanced category, so an Original commit must
                       // not treat it as its own.
                       c.writeGhostFile(std::string(32, 'e') + ".tvn-eghost");
                       c.writeGhostFile("notes.txt");
                   },
                   [] { return Batch{}; },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}, {std::string(32, 'D') + ".tvn-hghost",
                                             std::string(32, 'e') + ".tvn-eghost", "notes.txt"}),
                   {"1", "missing", "missing"},
                   1},
        CommitCase{"StaleTemporariesGoWithTheNextCommit",
                   [](const Category& c) {
                       c.writeGeneration(0, small(), 1);
                       const fs::path index = hallIndexPath(c.config().root, 0);
                       for (const char* stale : {".tmp", ".bak1.tmp", ".bak2.tmp"}) {
                           // The ending is appended to a fresh copy of the path, so the index path
                           // is unchanged for the next round. Using the / operator would name a
                           // child of the index file instead. These files lie in the root, so the
                           // check for temporaries at the end of the test finds them if they stay.
                           fixtures::writeFileBytes(fs::path(index) += stale, Bytes(11, 3));
                       }
                       c.writeGhostFile(ghostName(0x24) + ".tmp");
                   },
                   [] { return Batch{}; },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}),
                   {"1", "missing", "missing"},
                   1},
        CommitCase{"ADamagedGenerationKeepsEveryGhost",
                   [](const Category& c) {
                       // Which ghosts the damaged ".bak2" refers to cannot be known, so nothing
                       // may be collected, not even a ghost that no readable generation names. The
                       // batch repeats a lap already held, so the index stays at 7 and the damaged
                       // file is left in place.
                       c.writeGeneration(0, small(), 7);
                       c.writeGeneration(2, small(), 6, damaged);
                       c.writeGhostFile(kUnreferenced);
                   },
                   [] { return batchOf({encodedHallLap(0x21, kLap1, bcdTime(6050))}); },
                   "",
                   kSmallTable,
                   ghostFiles({0x21, 0x23}, {kUnreferenced}),
                   {"7", "missing", "damaged"},
                   7},
        CommitCase{"AnUnsupportedBackupStopsEveryWrite",
                   [](const Category& c) {
                       // An unsupported file is treated more strictly than a damaged one. The
                       // index itself is readable, yet no table is chosen, the new ghost is not
                       // written and the unreferenced one is not collected, so the files of
                       // another format version stay as they are.
                       c.writeGeneration(0, small(), 2);
                       c.writeGeneration(1, small(), 1, unsupportedVersion);
                       c.writeGhostFile(kUnreferenced);
                   },
                   [] { return batchOf({capturedHallLap(0x24, kLap1, bcdTime(5900))}); },
                   "Shared Hall uses unsupported content, rules or format",
                   "(none)",
                   ghostFiles({0x21, 0x23}, {kUnreferenced}),
                   {"2", "unsupported", "missing"}},
        CommitCase{"NoReadableGeneration",
                   [](const Category& c) {
                       // A damaged index without backups is not the same as an empty category:
                       // starting again from an empty table would lose what the file may still
                       // hold. The commit fails, and the damaged index keeps its own name. Only
                       // when all three files are missing does a commit begin at generation 1.
                       c.writeGeneration(0, small(), 2, damaged);
                       c.writeGhostFile(kUnreferenced);
                   },
                   [] { return batchOf({capturedHallLap(0x24, kLap1, bcdTime(5900))}); },
                   "Shared Hall has no readable generation; existing files preserved",
                   "(none)",
                   ghostFiles({0x21, 0x23}, {kUnreferenced}),
                   {"damaged", "missing", "missing"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The names in the category root besides the generations, the lock and the ghost folder.
std::set<std::string> setAsideInRoot(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(root)) {
        const std::string name = utf8FromPath(item.path().filename());
        // A file set aside has its new ending after the usual one, as in
        // "index.tvn-hall.damaged-", so these tests on the end of the name do not hide it. A
        // leftover temporary would be listed too and would upset the counts of the callers.
        if (name != "ghosts" && name != "hall.lock" && !name.ends_with(".tvn-hall") &&
            !name.ends_with(".bak1") && !name.ends_with(".bak2")) {
            names.insert(name);
        }
    }
    return names;
}

Bytes cutShort(Bytes bytes) {
    // Cuts off the closing checksum together with the second half, like a write that stopped
    // midway.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The newest index is lost, and with it the row only it held: the backup it falls back to is
// written back, and what is left of the lost generation (the file itself and the ghost of its
// row) is kept under new names that no collection takes, now or after later commits.
TEST(HallCommit, ARecoveryKeepsWhatOnlyTheLostGenerationHeld) {
    const Category category;
    const fs::path root = category.config().root;
    Contents newest = small();
    newest.rows.push_back(encodedHallLap(0x24, kLap1, bcdTime(5900)));
    // The index is cut short, but the ghost of lap 24 is written whole. From here on no readable
    // generation refers to that ghost, so an ordinary collection would delete it.
    category.writeGeneration(0, newest, 3, cutShort);
    category.writeGeneration(1, small(), 2);
    category.writeGeneration(2, small(), 1);
    category.writeGhostFile(ghostName(0x25) + ".tmp");
    // Both files are read before the commit, because it renames them; the bytes show afterwards
    // that the renamed files are the same ones.
    const Bytes lostIndex = fixtures::readFileBytes(hallIndexPath(root, 0));
    const Bytes lostGhost = fixtures::readFileBytes(category.ghosts() / ghostName(0x24));

    // The lost index had number 3, but that cannot be read, so the number returned is again 2 + 1
    // = 3. The flag reports that a backup was written back.
    bool restored = false;
    EXPECT_EQ(commitHallSubmissions(platform::systemFileSystem(), category.config(), {}, &restored),
              3u);
    EXPECT_TRUE(restored);
    EXPECT_EQ(chosenTableText<OriginalHallCategory>(category.config()), kSmallTable);
    EXPECT_EQ(generationStates<OriginalHallCategory>(category.config()),
              (std::vector<std::string>{"3", "2", "1"}));
    const std::set<std::string> aside = setAsideInRoot(root);
    ASSERT_EQ(aside.size(), 1u);
    const std::string keptIndex = *aside.begin();
    ASSERT_TRUE(keptIndex.starts_with("index.tvn-hall.damaged-")) << keptIndex;
    EXPECT_EQ(fixtures::readFileBytes(root / keptIndex), lostIndex);
    // What follows the index's own name is the ending this recovery chose. The ghost must carry
    // the same one, which shows that the two files belong together.
    const std::string suffix = keptIndex.substr(std::string("index.tvn-hall").size());
    const std::set<std::string> kept = ghostFiles({0x21, 0x23}, {ghostName(0x24) + suffix});
    EXPECT_EQ(ghostFolderNames(root), kept) << "the torn temporary goes";
    EXPECT_EQ(fixtures::readFileBytes(category.ghosts() / (ghostName(0x24) + suffix)), lostGhost);

    // Set to true first, so that the check below proves the commit writes false and does not
    // merely leave the flag alone.
    restored = true;
    EXPECT_EQ(
        commitHallSubmissions(platform::systemFileSystem(), category.config(),
                              batchOf({hallWithoutGhost(0x26, kRace1, bcdTime(18000))}), &restored),
        4u);
    EXPECT_FALSE(restored);
    // All three generations are readable again, so this commit is free to collect. The index and
    // the ghost set aside must survive it although no generation refers to them.
    EXPECT_EQ(setAsideInRoot(root), aside);
    EXPECT_EQ(ghostFolderNames(root), kept);
}

// A folder where a generation or a generation's temporary belongs holds nothing the category
// can read, and no publish could replace it: each is moved aside whole, and the commit goes on
// as if the generation were missing.
TEST(HallCommit, AFolderInTheWayOfAGenerationIsMovedAsideWhole) {
    const Category category;
    const fs::path root = category.config().root;
    const fs::path index = hallIndexPath(root, 0);
    // The inner folder makes the obstacle non-empty and later shows that the content moved along
    // with it.
    fs::create_directories(index / "inside");
    fs::create_directories(fs::path(index) += ".tmp");
    category.writeGeneration(1, small(), 2);
    fs::create_directories(hallIndexPath(root, 2));

    // Only ".bak1" is readable, so the new generation is 2 + 1 = 3. The place of ".bak2", once its
    // folder is moved away, receives generation 2 as well, which gives the states 3, 2, 2.
    EXPECT_EQ(commitHallSubmissions(platform::systemFileSystem(), category.config(),
                                    batchOf({capturedHallLap(0x24, kLap1, bcdTime(5900))})),
              3u);
    EXPECT_EQ(chosenTableText<OriginalHallCategory>(category.config()),
              "board 4: 24 21\nboard 5: 22\nboard 8: 23\n");
    EXPECT_EQ(generationStates<OriginalHallCategory>(category.config()),
              (std::vector<std::string>{"3", "2", "2"}));
    const std::set<std::string> aside = setAsideInRoot(root);
    // One each for the index, its temporary and ".bak2".
    ASSERT_EQ(aside.size(), 3u);
    for (const std::string& name : aside) {
        EXPECT_TRUE(name.starts_with("index.tvn-hall")) << name;
        EXPECT_NE(name.find(".damaged-"), std::string::npos) << name;
        EXPECT_TRUE(fs::is_directory(root / name)) << name;
    }
    // Exactly one of the three had the inner folder, the one that stood in place of the index.
    EXPECT_EQ(std::ranges::count_if(aside,
                                    [&](const std::string& name) {
                                        return fs::is_directory(root / name / "inside");
                                    }),
              1);
}

// The same for a folder where a new row's ghost file or its temporary belongs: the row's ghost
// is written and the folder kept whole under another name, which no collection takes.
TEST(HallCommit, AFolderInTheWayOfAGhostIsMovedAsideWhole) {
    const Category category;
    const fs::path root = category.config().root;
    category.writeGeneration(0, small(), 1);
    const fs::path ghost = category.ghosts() / ghostName(0x24);
    fs::create_directories(ghost / "inside");
    fs::create_directories(fs::path(ghost) += ".tmp");

    // The first round adds the lap as generation 2. The second brings the same attempt again, so
    // the table does not change and 2 is returned once more; the folders moved aside must not have
    // grown in number by then.
    for (const std::uint64_t generation : {2u, 2u}) {  // the second commit finds nothing to move
        EXPECT_EQ(commitHallSubmissions(platform::systemFileSystem(), category.config(),
                                        batchOf({capturedHallLap(0x24, kLap1, bcdTime(5900))})),
                  generation);
    }
    EXPECT_EQ(chosenTableText<OriginalHallCategory>(category.config()),
              "board 4: 24 21\nboard 5: 22\nboard 8: 23\n");
    EXPECT_TRUE(fs::is_regular_file(ghost));
    std::set<std::string> aside = ghostFolderNames(root);
    // Removing the three expected ghosts leaves only what was set aside. Each erase must return 1,
    // so a missing ghost is noticed here.
    for (const std::string& name : ghostFiles({0x21, 0x23, 0x24})) {
        EXPECT_EQ(aside.erase(name), 1u) << name;
    }
    ASSERT_EQ(aside.size(), 2u);
    for (const std::string& name : aside) {
        EXPECT_TRUE(name.starts_with(ghostName(0x24))) << name;
        EXPECT_NE(name.find(".damaged-"), std::string::npos) << name;
        EXPECT_TRUE(fs::is_directory(category.ghosts() / name)) << name;
    }
}

TEST(HallCommit, RefusesABatchBeforeTouchingTheCategory) {
    const Category category;
    const fs::path root = category.config().root;
    // The fixture has already created the root, so it is removed to make any folder the refused
    // commits create visible.
    fs::remove_all(root);
    Batch batch = batchOf({capturedHallLap(0x21, kLap1, bcdTime(6050))});
    // The empty pointer comes after a valid submission: the whole batch has to be checked before
    // the first one is acted on.
    batch.push_back(nullptr);
    EXPECT_EQ(fixtures::invalidArgumentOf([&] {
                  commitHallSubmissions(platform::systemFileSystem(), category.config(), batch);
              }),
              "Empty Hall submission");
    HallSubmission changed = encodedHallLap(0x22, kLap1, bcdTime(6050));
    // Flipping one bit is enough for the digest to disagree with the encoded ghost, while the rest
    // of the submission stays valid.
    changed.entry.ghostDigest[0] ^= 1;
    EXPECT_EQ(fixtures::invalidArgumentOf([&] {
                  commitHallSubmissions(platform::systemFileSystem(), category.config(),
                                        batchOf({changed}));
              }),
              "Hall ghost digest mismatch");
    EXPECT_FALSE(fs::exists(root)) << "nothing was created";
}

// A file in the ghost folder whose name has no UTF-8 form is not the store's: the commit goes on
// and leaves it alone (the file does not exist, so trying to delete it would fail the commit as
// well).
TEST(HallCommit, SkipsAGhostFolderNameWithoutAUtf8Form) {
    const Category category;
    category.writeGeneration(0, small(), 1);
    fixtures::FaultInjectingFileSystem files(platform::systemFileSystem());
    files.listExtraFile("ghosts",
                        fixtures::nameWithoutUtf8Form(std::string(32, 'a') + ".tvn-hghost"));
    // Stays 0 if the commit throws, so the comparison with 2 fails as well.
    std::uint64_t returned = 0;
    EXPECT_NO_THROW(
        returned = commitHallSubmissions(files, category.config(),
                                         batchOf({capturedHallLap(0x24, kLap1, bcdTime(5900))})));
    EXPECT_EQ(returned, 2u);
    EXPECT_EQ(chosenTableText<OriginalHallCategory>(category.config()),
              "board 4: 24 21\nboard 5: 22\nboard 8: 23\n");
    EXPECT_EQ(ghostFolderNames(category.config().root), ghostFiles({0x21, 0x23, 0x24}));
}

// The Enhanced commit is the same transaction over its own files.
TEST(EnhancedHallCommit, WritesItsOwnFilesAndLeavesOriginalOnes) {
    const fixtures::TemporaryFolder folder;
    const EnhancedHallStoreConfig config(folder / "hall-of-fame" / "enhanced",
                                         kEnhancedTestCompatibility);
    // Both names have the same 32 digits and differ only in their ending, so the ending alone
    // decides which of them this category may delete.
    const std::string original = std::string(32, 'a') + ".tvn-hghost";
    const std::string unreferenced = std::string(32, 'a') + ".tvn-eghost";
    fs::create_directories(config.root / "ghosts");
    fixtures::writeFileBytes(config.root / "ghosts" / original, Bytes(5, 1));
    fixtures::writeFileBytes(config.root / "ghosts" / unreferenced, Bytes(5, 1));

    // Times here are in microseconds, so the first lap takes 61.0004 seconds. The attempts and
    // boards are those of small(), which is why the same expected table fits.
    const std::vector<std::shared_ptr<const EnhancedSubmission>> first = {
        shared(capturedEnhancedLap(0x21, kLap1, 61'000'400)),
        shared(enhancedWithoutGhost(0x22, kRace1, 185'000'000)),
        shared(encodedEnhancedLap(0x23, kLap2, 58'000'000))};
    EXPECT_EQ(commitEnhancedSubmissions(platform::systemFileSystem(), config, first), 1u);
    EXPECT_TRUE(fs::exists(config.root / "index.tvn-ehall"));
    EXPECT_EQ(chosenTableText<EnhancedHallCategory>(config), kSmallTable);
    EXPECT_EQ(ghostFolderNames(config.root),
              (std::set<std::string>{enhancedHallGhostFileName(attemptOf(0x21)),
                                     enhancedHallGhostFileName(attemptOf(0x23)), original}))
        << "the unreferenced Enhanced ghost goes, the Original name stays";
    EXPECT_EQ(ghostProblems<EnhancedHallCategory>(config), std::vector<std::string>{});

    // 61,000,400 and 61,000,499 rank as the same millisecond: the later goes behind; a time that
    // cannot be ranked changes nothing.
    EnhancedSubmission unrankable = enhancedWithoutGhost(0x25, kLap1, 50'000'000);
    unrankable.entry.time.status = kEnhancedTimeRestarts;
    const std::vector<std::shared_ptr<const EnhancedSubmission>> second = {
        shared(capturedEnhancedLap(0x24, kLap1, 61'000'499))};
    EXPECT_EQ(commitEnhancedSubmissions(platform::systemFileSystem(), config, second), 2u);
    EXPECT_EQ(chosenTableText<EnhancedHallCategory>(config),
              "board 4: 21 24\nboard 5: 22\nboard 8: 23\n");
    // The same rotation as in the Original category: after a second commit the first generation
    // stands in both backups.
    EXPECT_EQ(generationStates<EnhancedHallCategory>(config),
              (std::vector<std::string>{"2", "1", "1"}));
    EXPECT_EQ(fixtures::invalidArgumentOf([&] {
                  commitEnhancedSubmissions(platform::systemFileSystem(), config,
                                            {shared(unrankable)});
              }),
              "Unrankable Enhanced submission");
}

}  // namespace
}  // namespace tvn::runtime

/*
 * Exercises the ranked boards of the Hall table: ordering and ranks, the limit of 20 entries,
 * recognition of repeated attempts, and refusal of bad input. Entries arrive by two routes. insert
 * normalises the name and assigns the insertion sequence itself, while fromSnapshot takes stored
 * sequences as they are and checks that the whole table is consistent. The sequence counter is
 * shared by all boards of a table, and many tests read it to show that only a successful insert
 * advances it.
 */
#include "records/hall/hall_of_fame.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures/thrown_message.h"
#include "hall_test_support.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;
using testing_support::hallEntry;
using testing_support::kTestCompatibility;

// The three bytes are minutes, seconds and hundredths, with two decimal digits packed into each,
// so 0x34 means 34 hundredths and not 52.
constexpr HallBcdTime kTime1m02s34{0x01, 0x02, 0x34};
constexpr HallBcdTime kTime1m05s00{0x01, 0x05, 0x00};
constexpr HallBcdTime kTime0m59s00{0x00, 0x59, 0x00};
constexpr HallBoardKey kLap0Normal{.track = 0, .super = 0, .raceKind = 0};

// A BCD time of `hundredths` hundredths below ten minutes.
HallBcdTime bcdTime(std::uint32_t hundredths) {
    // Puts the tens digit in the high nibble and the units in the low one, which holds for values
    // up to 99: 19 becomes 1 << 4 | 9 = 0x19.
    const auto bcd = [](std::uint32_t value) {
        return static_cast<std::uint8_t>((value / 10) << 4 | value % 10);
    };
    // For 6019 the parts are 6019 / 6000 = 1, 60 % 60 = 0 and 19, giving 01 00 19, or 1:00.19.
    return {bcd(hundredths / 6000), bcd(hundredths / 100 % 60), bcd(hundredths % 100)};
}

// The arguments of hallEntry are track, super, race kind, name, time and attempt, with an optional
// ghost digest last. Ann and Bob tie on purpose, and Di arrives last with the best time.
TEST(HallOfFame, EqualTimesShareARankAndKeepInsertionOrder) {
    HallOfFame table(kTestCompatibility);
    ASSERT_EQ(table.insert(hallEntry(0, 0, 0, "Ann", kTime1m02s34, 1)), HallInsertResult::Inserted);
    ASSERT_EQ(table.insert(hallEntry(0, 0, 0, "Bob", kTime1m02s34, 2)), HallInsertResult::Inserted);
    ASSERT_EQ(table.insert(hallEntry(0, 0, 0, "Cy", kTime1m05s00, 3)), HallInsertResult::Inserted);
    ASSERT_EQ(table.insert(hallEntry(0, 0, 0, "Di", kTime0m59s00, 4)), HallInsertResult::Inserted);

    const HallOfFame::Board& board = table.board(kLap0Normal);
    ASSERT_EQ(board.size(), 4u);
    EXPECT_EQ(board[0].displayName, "Di");
    EXPECT_EQ(board[1].displayName, "Ann") << "the earlier of two equal times ranks first";
    EXPECT_EQ(board[2].displayName, "Bob");
    EXPECT_EQ(board[3].displayName, "Cy");
    EXPECT_EQ(board[1].insertionSequence, 1u);
    EXPECT_EQ(board[2].insertionSequence, 2u);
    // The sequence records arrival, not place: Di leads the board but was the fourth insert.
    EXPECT_EQ(board[0].insertionSequence, 4u);
    EXPECT_EQ(table.nextInsertionSequence(), 5u);
    // Ranks run 1, 2, 2, 4. A tie shares the better rank and the next slower time skips one, so a
    // rank cannot be derived from the index alone.
    EXPECT_EQ(table.rankOf(kLap0Normal, 0), 1u);
    EXPECT_EQ(table.rankOf(kLap0Normal, 1), 2u);
    EXPECT_EQ(table.rankOf(kLap0Normal, 2), 2u);
    EXPECT_EQ(table.rankOf(kLap0Normal, 3), 4u);
    // The index must name an existing entry. With four entries, 4 is the first one past the end.
    EXPECT_THROW(table.rankOf(kLap0Normal, 4), std::out_of_range);
    EXPECT_TRUE(table.board({.track = 0, .super = 1, .raceKind = 0}).empty())
        << "the other league's board is its own";
}

TEST(HallOfFame, AFullBoardTakesOnlyABetterTime) {
    HallOfFame table(kTestCompatibility);
    // 1:00.00, 1:00.01, ..., 1:00.19
    for (std::uint8_t i = 0; i < 20; ++i) {
        // Fills the board with attempts 10 to 29 and sequences 1 to 20, already in ranking order.
        // Attempt 29 holds the slowest time, so it is the one pushed out later and offered again
        // at the end.
        ASSERT_EQ(table.insert(hallEntry(3, 1, 0, "Ann", bcdTime(6000 + i), 10 + i)),
                  HallInsertResult::Inserted);
    }
    const HallBoardKey key{.track = 3, .super = 1, .raceKind = 0};
    // A tie ranks behind the entry already there, which would make this the 21st, so it is turned
    // away and uses up no sequence number.
    EXPECT_EQ(table.insert(hallEntry(3, 1, 0, "Bob", bcdTime(6019), 50)),
              HallInsertResult::NotRanked)
        << "equal to the 20th";
    EXPECT_EQ(table.nextInsertionSequence(), 21u);

    // Index 5 holds the existing 1:00.05, so the new entry lands at index 6 and pushes 1:00.19 off
    // the end.
    EXPECT_EQ(table.insert(hallEntry(3, 1, 0, "Bob", bcdTime(6005), 51)),
              HallInsertResult::Inserted);
    const HallOfFame::Board& board = table.board(key);
    ASSERT_EQ(board.size(), 20u);
    EXPECT_EQ(board[6].displayName, "Bob") << "behind the equal 1:00.05";
    EXPECT_EQ(board[6].insertionSequence, 21u);
    EXPECT_EQ(board.back().time, bcdTime(6018)) << "the old 20th dropped off";
    EXPECT_EQ(table.nextInsertionSequence(), 22u);
    // The dropped attempt is gone from the table: it may come back as a new entry.
    EXPECT_EQ(table.insert(hallEntry(3, 1, 0, "Ann", bcdTime(6000), 29)),
              HallInsertResult::Inserted);
}

// An attempt identifies one result. Sending it again unchanged is harmless and reports
// AlreadyPresent, but reusing it for different content is an error.
TEST(HallOfFame, TheSameAttemptIsInsertedOnce) {
    HallOfFame table(kTestCompatibility);
    const HallEntry lap = hallEntry(2, 0, 0, "Ann", kTime1m02s34, 1, 0xAB);
    ASSERT_EQ(table.insert(lap), HallInsertResult::Inserted);
    EXPECT_EQ(table.insert(lap), HallInsertResult::AlreadyPresent);
    // On a race board and without a ghost, so hasGhost stays clear when a digest is written into
    // the entry below.
    HallEntry digestBesideClearFlag = hallEntry(0, 0, 1, "Ann", kTime1m02s34, 2);
    ASSERT_EQ(table.insert(digestBesideClearFlag), HallInsertResult::Inserted);
    digestBesideClearFlag.ghostDigest = testing_support::digestOf(0x77);
    EXPECT_EQ(table.insert(digestBesideClearFlag), HallInsertResult::AlreadyPresent)
        << "a digest beside a clear flag is not looked at";
    EXPECT_EQ(table.nextInsertionSequence(), 3u);

    struct Changed {
        const char* what;
        HallEntry entry;
    };
    // Each row keeps attempt 1 and alters one part of the stored lap. The board row changes only
    // super, which shows that the attempt is looked up across the whole table and not just on the
    // target board.
    const Changed changes[] = {
        {"name", hallEntry(2, 0, 0, "Bob", kTime1m02s34, 1, 0xAB)},
        {"time", hallEntry(2, 0, 0, "Ann", kTime1m05s00, 1, 0xAB)},
        {"board", hallEntry(2, 1, 0, "Ann", kTime1m02s34, 1, 0xAB)},
        {"ghost digest", hallEntry(2, 0, 0, "Ann", kTime1m02s34, 1, 0xAC)},
        {"no ghost", hallEntry(2, 0, 0, "Ann", kTime1m02s34, 1)},
    };
    for (const Changed& change : changes) {
        EXPECT_EQ(invalidArgumentOf([&] { table.insert(change.entry); }),
                  "Hall attempt ID was reused with different content")
            << change.what;
    }
    // Still 3 after two successful inserts: neither the repeats nor the five refusals used a
    // number.
    EXPECT_EQ(table.nextInsertionSequence(), 3u);
    EXPECT_EQ(table.board({.track = 2}).size(), 1u);
}

TEST(HallOfFame, InsertNormalisesTheNameAndRefusesBadEntries) {
    HallOfFame table(kTestCompatibility);
    ASSERT_EQ(table.insert(hallEntry(1, 0, 0, "  Ann   Lee ", kTime1m02s34, 1)),
              HallInsertResult::Inserted);
    // The board holds the normalised name, not the text that was passed in.
    EXPECT_EQ(table.board({.track = 1}).front().displayName, "Ann Lee");

    struct Refusal {
        const char* what;
        HallEntry entry;
        const char* message;
    };
    // Apart from the all-zero row, these use attempt 2, which is not in the table, so no refusal
    // can come from a reused attempt. Each entry is wrong in a single respect, which keeps the
    // expected message unambiguous.
    const Refusal refusals[] = {
        {"track 8", hallEntry(8, 0, 0, "Ann", kTime1m02s34, 2), "Invalid Hall board"},
        {"10:00.00 on a lap board", hallEntry(1, 0, 0, "Ann", {0x10, 0x00, 0x00}, 2),
         "Hall time outside native clock bounds"},
        {"a seconds nibble above 9", hallEntry(1, 0, 0, "Ann", {0x00, 0x0A, 0x00}, 2),
         "Invalid Hall BCD time"},
        {"all-zero attempt", hallEntry(1, 0, 0, "Ann", kTime1m02s34, 0), "Empty Hall attempt ID"},
        {"an unsupported character", hallEntry(1, 0, 0, "Ann!", kTime1m02s34, 2),
         "Hall name contains an unsupported character"},
        {"a ghost on a race board", hallEntry(1, 0, 1, "Ann", kTime1m02s34, 2, 0xAB),
         "Invalid Hall ghost reference"},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(invalidArgumentOf([&] { table.insert(refusal.entry); }), refusal.message)
            << refusal.what;
    }
    // The flag claims a ghost but no digest was given. The two must agree, even on a lap board
    // where ghosts are allowed.
    HallEntry zeroDigest = hallEntry(1, 0, 0, "Ann", kTime1m02s34, 2);
    zeroDigest.hasGhost = true;
    EXPECT_EQ(invalidArgumentOf([&] { table.insert(zeroDigest); }), "Invalid Hall ghost reference");
    // The limit on the clock depends on the race kind: the same ten minutes were refused on the
    // lap board above.
    EXPECT_EQ(table.insert(hallEntry(1, 0, 1, "Ann", {0x10, 0x00, 0x00}, 3)),
              HallInsertResult::Inserted)
        << "10:00.00 fits a race board";
    // Two inserts succeeded in this test, so the counter stands at 3 whatever was refused in
    // between.
    EXPECT_EQ(table.nextInsertionSequence(), 3u);
}

TEST(HallOfFame, RefusesMissingIdentitiesAndBadKeys) {
    // Each identity is cleared in turn with the other set, so both have to be checked.
    EXPECT_EQ(invalidArgumentOf([] { HallOfFame({.contentId = 0, .rulesId = 1}); }),
              "Missing Hall compatibility identity");
    EXPECT_EQ(invalidArgumentOf([] { HallOfFame({.contentId = 1, .rulesId = 0}); }),
              "Missing Hall compatibility identity");
    const HallOfFame table(kTestCompatibility);
    EXPECT_EQ(invalidArgumentOf([&] { table.board({.track = 0, .super = 2}); }),
              "Invalid Hall board");
    // The board is empty, so index 0 would be out of range as well. Getting the board message
    // shows that the key is checked before the index.
    EXPECT_EQ(invalidArgumentOf([&] { table.rankOf({.raceKind = 2}, 0); }), "Invalid Hall board");
}

class HallSnapshot : public testing::Test {
protected:
    // Starts afresh for each test. A test fills it first and then calls refusal, which reads it at
    // that moment.
    HallOfFame::Boards boards;
    // Returns the message of the refusal, or an empty text if the snapshot is accepted. The
    // default next sequence of 10 leaves room for stored sequences 1 to 9.
    std::string refusal(std::uint64_t next = 10,
                        HallCompatibility compatibility = kTestCompatibility) {
        return invalidArgumentOf([&] { HallOfFame::fromSnapshot(compatibility, next, boards); });
    }
    static HallEntry stored(std::uint32_t track, std::uint8_t raceKind, std::string name,
                            HallBcdTime time, std::uint8_t attempt, std::uint64_t sequence) {
        HallEntry entry = hallEntry(track, 0, raceKind, std::move(name), time, attempt);
        // insert would assign this number, but a snapshot has to bring its own, so it is set by
        // hand.
        entry.insertionSequence = sequence;
        return entry;
    }
};

TEST_F(HallSnapshot, AcceptsConsistentContents) {
    // Sequences 3, 5 and 1 with 6 as the next: gaps are allowed, as entries that dropped off leave
    // them. Ann and Bob tie, so their sequences must rise.
    boards[0] = {stored(0, 0, "Ann", kTime0m59s00, 1, 3), stored(0, 0, "Bob", kTime0m59s00, 2, 5)};
    boards[1] = {stored(0, 1, "Cy", kTime1m05s00, 3, 1)};
    const HallOfFame table = HallOfFame::fromSnapshot(kTestCompatibility, 6, boards);
    EXPECT_EQ(table.nextInsertionSequence(), 6u);
    EXPECT_EQ(table.board({.track = 0}).size(), 2u);
    EXPECT_EQ(table.board({.track = 0, .raceKind = 1}).front().displayName, "Cy");
}

TEST_F(HallSnapshot, RefusesEveryBrokenInvariant) {
    EXPECT_EQ(refusal(10, {.contentId = 0, .rulesId = 7}), "Missing Hall compatibility identity");
    EXPECT_EQ(refusal(0), "Invalid Hall insertion sequence");

    struct Case {
        const char* what;
        // Goes into slot 0, which is track 0 with race kind 0. The list after it goes into slot 1,
        // the same track with race kind 1.
        std::vector<HallEntry> board0;
        std::vector<HallEntry> board1;
        const char* message;
    };
    // Each row breaks one rule. Attempts and sequences must be unique across boards, not just
    // within one, which is why two rows spread their clash over both lists. Names and times are
    // checked again too, but a name that is not normalised is refused here, where insert would
    // have tidied it.
    const Case cases[] = {
        {"sequence equal to the next",
         {stored(0, 0, "Ann", kTime0m59s00, 1, 10)},
         {},
         "Inconsistent Hall snapshot"},
        {"sequence 0", {stored(0, 0, "Ann", kTime0m59s00, 1, 0)}, {}, "Inconsistent Hall snapshot"},
        {"entry of another board",
         {stored(0, 1, "Ann", kTime0m59s00, 1, 1)},
         {},
         "Inconsistent Hall snapshot"},
        {"attempt twice in the table",
         {stored(0, 0, "Ann", kTime0m59s00, 1, 1)},
         {stored(0, 1, "Ann", kTime1m05s00, 1, 2)},
         "Inconsistent Hall snapshot"},
        {"sequence twice in the table",
         {stored(0, 0, "Ann", kTime0m59s00, 1, 1)},
         {stored(0, 1, "Bob", kTime1m05s00, 2, 1)},
         "Inconsistent Hall snapshot"},
        {"slower before faster",
         {stored(0, 0, "Ann", kTime1m05s00, 1, 1), stored(0, 0, "Bob", kTime0m59s00, 2, 2)},
         {},
         "Inconsistent Hall snapshot"},
        {"equal times out of insertion order",
         {stored(0, 0, "Ann", kTime0m59s00, 1, 4), stored(0, 0, "Bob", kTime0m59s00, 2, 3)},
         {},
         "Inconsistent Hall snapshot"},
        {"a name with two spaces",
         {stored(0, 0, "Ann  Lee", kTime0m59s00, 1, 1)},
         {},
         "Hall display name is not normalised"},
        {"a BCD seconds byte of 0x0A",
         {stored(0, 0, "Ann", {0x00, 0x0A, 0x00}, 1, 1)},
         {},
         "Invalid Hall BCD time"},
    };
    for (const Case& c : cases) {
        // Clears what the previous row left, so that its fault cannot cause this row's refusal.
        boards = {};
        boards[0] = c.board0;
        boards[1] = c.board1;
        EXPECT_EQ(refusal(), c.message) << c.what;
    }
    boards = {};
    // One entry over the limit of 20 and otherwise consistent: attempts and sequences both run
    // from 1 to 21, and the equal times are in insertion order.
    for (std::uint8_t i = 0; i < 21; ++i) {
        boards[0].push_back(stored(0, 0, "Ann", kTime0m59s00, 1 + i, 1 + i));
    }
    // With the default of 10 the later sequences would be out of bounds themselves, so the next
    // one is raised to 100 to leave the count as the only fault.
    EXPECT_EQ(refusal(100), "Hall table exceeds its entry limit");
}

// A snapshot may carry the largest 64-bit value as its next sequence, but insert cannot use it:
// the counter would wrap to 0, which fromSnapshot refuses.
TEST(HallOfFame, AnExhaustedSequenceRefusesTheInsert) {
    HallOfFame::Boards boards;
    const HallOfFame full = HallOfFame::fromSnapshot(
        kTestCompatibility, std::numeric_limits<std::uint64_t>::max(), boards);
    HallOfFame table = full;
    EXPECT_EQ(fixtures::thrownMessage<std::overflow_error>(
                  [&] { table.insert(hallEntry(0, 0, 0, "Ann", kTime1m02s34, 1)); }),
              "Hall insertion sequence exhausted");
    // The exception must leave the board as it was, with no entry half added.
    EXPECT_TRUE(table.board(kLap0Normal).empty());
}

}  // namespace
}  // namespace tvn::runtime

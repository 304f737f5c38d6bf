// The Hall browser's model over boards of known content: a table of inputs (empty board, full
// board paged ten rows at a time, switching track, league, race type and timing), then openings,
// reads and the row texts.
#include "overlays/hall_browser_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "overlays/hall_boards.h"

namespace tvn {
namespace {

using runtime::HallBoardKey;
using test::enhancedBoard;
using test::enhancedRead;
using test::originalBoard;
using test::originalRead;
using test::rowAttempt;

// The three members are the direction and fire bits, the number-key bits and the back button.
constexpr NativeMenuInput kUp{kMenuUp, 0, 0};
constexpr NativeMenuInput kDown{kMenuDown, 0, 0};
constexpr NativeMenuInput kLeft{kMenuLeft, 0, 0};
constexpr NativeMenuInput kRight{kMenuRight, 0, 0};
constexpr NativeMenuInput kConfirm{kMenuFire, 0, 0};
constexpr NativeMenuInput kBack{0, 0, 1};
// Bit n - 1 stands for number key n, so key(4) is key three and key(1 | 8) holds keys one and four
// together.
constexpr NativeMenuInput key(std::uint8_t keys) {
    return {0, keys, 0};
}

// Track 0, league 0, race kind 0: a lap board, so the rows made for it carry ghosts.
constexpr HallBoardKey kLap0{0, 0, 0};

// A model opened on `board` whose Original read holds `rows` entries, the first `ready` with
// their ghost ready.
HallBrowserModel openedOn(HallBoardKey board, std::uint32_t rows, std::uint32_t ready) {
    // The reset is told that no button is held, so the first press of a test acts at once. The
    // read then ends the loading state that the reset began.
    HallBrowserModel model;
    model.reset("ROSA", board, {}, kHallTimingOriginal);
    model.applyOriginalRead(originalRead(board, originalBoard(board, rows), ready));
    return model;
}

// One press and its release; the result of the press.
HallBrowserResult press(HallBrowserModel& model, NativeMenuInput input) {
    // The release is what makes the next call a new press; without it, a second kDown at time 0
    // would be a held button waiting for its repeat. The result is taken before the release, whose
    // own result is dropped.
    const HallBrowserResult result = model.handleInput(0, input);
    model.handleInput(0, {});
    return result;
}

// The table below fills this struct by position, so a new or moved field has to be carried through
// all of its rows.
struct InputCase {
    const char* name;
    HallBoardKey board;
    std::uint32_t rows;
    std::uint32_t readyRows;
    bool loading;  // a read is outstanding again (the rows stay)
    HallBrowserFocus focus;
    // Counts over the whole board and not within the page: row 14 is the fifth row of the second
    // page, and one page to the left is row 4.
    std::uint32_t row;
    std::vector<NativeMenuInput> presses;
    // After the last press:
    HallBrowserResult result;
    HallBrowserFocus focusAfter;
    std::uint32_t rowAfter;
    HallBoardKey boardAfter;
    std::uint32_t timingAfter;
    // Zero after a change of board or timing, because the list stays empty until the new read
    // arrives.
    std::uint32_t rowCountAfter;
};

// GoogleTest builds the test's name from this, so each name must be unique and made of letters and
// digits.
std::string caseName(const ::testing::TestParamInfo<InputCase>& info) {
    return info.param.name;
}

using F = HallBrowserFocus;
using R = HallBrowserResult;
constexpr std::uint32_t O = kHallTimingOriginal;
constexpr std::uint32_t E = kHallTimingEnhanced;

// clang-format off
const InputCase kInputCases[] = {
    // A full board of 20 rows, ten to a page.
    {"FullBoardDownFromLastRowOfPageGoesToPage", kLap0, 20, 20, false, F::Rows, 9, {kDown},
     R::Nothing, F::Page, 9, kLap0, O, 20},
    {"FullBoardRightOnPageKeepsPlaceOnPage", kLap0, 20, 20, false, F::Page, 9, {kRight}, R::Nothing,
     F::Page, 19, kLap0, O, 20},
    {"FullBoardRightOnLastPageChangesNothing", kLap0, 20, 20, false, F::Page, 19, {kRight},
     R::Nothing, F::Page, 19, kLap0, O, 20},
    {"FullBoardLeftOnRowsTurnsThePage", kLap0, 20, 20, false, F::Rows, 14, {kLeft}, R::Nothing,
     F::Rows, 4, kLap0, O, 20},
    {"FullBoardDownWalksRowsOfThePage", kLap0, 20, 20, false, F::Rows, 10, {kDown, kDown, kDown},
     R::Nothing, F::Rows, 13, kLap0, O, 20},
    {"UpFromPageArrivesOnLastRowOfThePage", kLap0, 20, 20, false, F::Page, 12, {kUp}, R::Nothing,
     F::Rows, 19, kLap0, O, 20},
    {"DownFromRaceTypeKeepsTheRowOfThePage", kLap0, 20, 20, false, F::RaceType, 15, {kDown},
     R::Nothing, F::Rows, 15, kLap0, O, 20},
    {"ThirteenRowsUpWalksToFirstRowOfPageThenRaceType", kLap0, 13, 13, false, F::Rows, 12, {kUp,
     kUp, kUp}, R::Nothing, F::RaceType, 10, kLap0, O, 13},
    {"ThirteenRowsLeftOnPageSelectsSamePlace", kLap0, 13, 13, false, F::Page, 12, {kLeft},
     R::Nothing, F::Page, 2, kLap0, O, 13},
    {"ShortLastPageClampsToItsLastRow", kLap0, 13, 13, false, F::Page, 7, {kRight}, R::Nothing,
     F::Page, 12, kLap0, O, 13},
    // An empty board: Rows is passed over.
    {"EmptyBoardDownFromRaceTypeGoesToPage", kLap0, 0, 0, false, F::RaceType, 0, {kDown},
     R::Nothing, F::Page, 0, kLap0, O, 0},
    {"EmptyBoardUpFromPageGoesToRaceType", kLap0, 0, 0, false, F::Page, 0, {kUp}, R::Nothing,
     F::RaceType, 0, kLap0, O, 0},
    {"EmptyBoardConfirmOnPageChangesNothing", kLap0, 0, 0, false, F::Page, 0, {kConfirm},
     R::Nothing, F::Page, 0, kLap0, O, 0},
    // The field order: Track, League, Timing, RaceType, Rows, Page.
    {"UpOnTrackStaysOnTrack", kLap0, 5, 5, false, F::Track, 0, {kUp}, R::Nothing, F::Track, 0,
     kLap0, O, 5},
    {"DownOnPageStaysOnPage", kLap0, 5, 5, false, F::Page, 0, {kDown}, R::Nothing, F::Page, 0,
     kLap0, O, 5},
    {"DownWalksLeagueTimingRaceType", kLap0, 5, 5, false, F::League, 0, {kDown, kDown}, R::Nothing,
     F::RaceType, 0, kLap0, O, 5},
    {"UpFromRaceTypeGoesToTiming", kLap0, 5, 5, false, F::RaceType, 0, {kUp}, R::Nothing, F::Timing,
     0, kLap0, O, 5},
    // Direct choices: the last key held wins.
    {"KeyTwoFocusesLeague", kLap0, 5, 5, false, F::Rows, 2, {key(2)}, R::Nothing, F::League, 2,
     kLap0, O, 5},
    {"KeyThreeFocusesRaceType", kLap0, 5, 5, false, F::Page, 2, {key(4)}, R::Nothing, F::RaceType,
     2, kLap0, O, 5},
    {"KeysOneAndFourTogetherFocusTiming", kLap0, 5, 5, false, F::Rows, 2, {key(1 | 8)}, R::Nothing,
     F::Timing, 2, kLap0, O, 5},
    // Switching the board or the timing clears the list and asks for a read.
    {"TrackRightFromFiveWrapsToZero", {5, 0, 0}, 3, 3, false, F::Track, 1, {kRight}, R::ReadAgain,
     F::Track, 0, {0, 0, 0}, O, 0},
    {"TrackLeftFromZeroWrapsToFive", kLap0, 3, 3, false, F::Track, 1, {kLeft}, R::ReadAgain,
     F::Track, 0, {5, 0, 0}, O, 0},
    {"TrackRightFollowsTheCycle", {1, 0, 0}, 3, 3, false, F::Track, 0, {kRight, kRight},
     R::ReadAgain, F::Track, 0, {6, 0, 0}, O, 0},
    {"ConfirmOnLeagueFlipsIt", kLap0, 3, 3, false, F::League, 2, {kConfirm}, R::ReadAgain,
     F::League, 0, {0, 1, 0}, O, 0},
    {"LeftOnLeagueFlipsBack", {0, 1, 0}, 3, 3, false, F::League, 0, {kLeft}, R::ReadAgain,
     F::League, 0, {0, 0, 0}, O, 0},
    {"RightOnRaceTypeGoesToThreeLapRace", kLap0, 3, 3, false, F::RaceType, 0, {kRight},
     R::ReadAgain, F::RaceType, 0, {0, 0, 1}, O, 0},
    {"LeftOnTimingGoesToEnhanced", kLap0, 3, 3, false, F::Timing, 0, {kLeft}, R::ReadAgain,
     F::Timing, 0, kLap0, E, 0},
    // Confirm races only a ready lap row once its read has arrived.
    {"ConfirmOnReadyLapRowRaces", kLap0, 5, 5, false, F::Rows, 3, {kConfirm}, R::Race, F::Rows, 3,
     kLap0, O, 5},
    {"ConfirmOnRowWithoutGhostDoesNotRace", kLap0, 5, 2, false, F::Rows, 3, {kConfirm}, R::Nothing,
     F::Rows, 3, kLap0, O, 5},
    {"ConfirmWhileLoadingDoesNotRace", kLap0, 5, 5, true, F::Rows, 3, {kConfirm}, R::Nothing,
     F::Rows, 3, kLap0, O, 5},
    {"ConfirmOnThreeLapRaceRowDoesNotRace", {0, 0, 1}, 5, 5, false, F::Rows, 3, {kConfirm},
     R::Nothing, F::Rows, 3, {0, 0, 1}, O, 5},
    {"ConfirmOnPageActsAsRight", kLap0, 20, 20, false, F::Page, 4, {kConfirm}, R::Nothing, F::Page,
     14, kLap0, O, 20},
    // Back wins over every other button.
    {"BackLeaves", kLap0, 5, 5, false, F::Rows, 3, {kBack}, R::Back, F::Rows, 3, kLap0, O, 5},
    {"BackWithDownLeavesWithoutMoving", kLap0, 5, 5, false, F::Rows, 3, {{kMenuDown | kMenuFire, 0,
     1}}, R::Back, F::Rows, 3, kLap0, O, 5},
};
// clang-format on

class HallBrowserInputTest : public ::testing::TestWithParam<InputCase> {};

// Turning the page keeps the place within it: Right on row 9 of 20 gives row 19. On a board of 13
// rows, Right from row 7 would give 17 and is clamped to 12, the last row.
TEST_P(HallBrowserInputTest, MovesAndAsksAsTheButtonsSay) {
    const InputCase& c = GetParam();
    HallBrowserModel model = openedOn(c.board, c.rows, c.readyRows);
    model.focus = c.focus;
    model.selectRow(c.row);
    // Set after the opening, whose read has just cleared it. This leaves rows on show while a read
    // is outstanding, the state in which Confirm must not race.
    model.loading = c.loading;

    HallBrowserResult result = HallBrowserResult::Nothing;
    for (const NativeMenuInput& input : c.presses) {
        // Earlier results are overwritten, so a case with several presses states the result of its
        // last one.
        result = press(model, input);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(model.focus, c.focusAfter);
    EXPECT_EQ(model.selectedRow, c.rowAfter);
    EXPECT_EQ(runtime::hallBoardIndex(model.board), runtime::hallBoardIndex(c.boardAfter));
    EXPECT_EQ(model.timing, c.timingAfter);
    EXPECT_EQ(model.rowCount(), c.rowCountAfter);
    // A request for a new read must also drop the selection, as its row is gone. Cases on an empty
    // board enter neither branch, since there is no attempt to compare.
    if (c.result == HallBrowserResult::ReadAgain) {
        EXPECT_TRUE(model.loading);
        EXPECT_FALSE(model.selectedAttemptValid);
    } else if (c.rowCountAfter > 0) {
        EXPECT_TRUE(model.selectedAttemptValid);
        // Ties the row number to the entry itself. For row 19 the expected identity is bytes of
        // 0x53 (0x40 + 19) after the board's index, so a row that moved without its attempt fails
        // here.
        EXPECT_EQ(model.selectedAttempt, rowAttempt(c.boardAfter, c.rowAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, HallBrowserInputTest, ::testing::ValuesIn(kInputCases), caseName);

// The first argument is the time in seconds since the previous call, and the model adds these up
// while the button stays down. No release comes in between, so each step after the first is a
// repeat.
TEST(HallBrowserModelTest, HeldDirectionRepeatsThroughTheBrowsersOwnFilter) {
    HallBrowserModel model = openedOn(kLap0, 20, 20);
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(0);
    model.handleInput(0, kDown);  // at once: row 1
    // Still short of the 0.3 s the first repeat needs, so the row stays at 1.
    model.handleInput(0.25, kDown);
    EXPECT_EQ(model.selectedRow, 1u);
    model.handleInput(0.05, kDown);  // 0.3 s: row 2
    model.handleInput(0.1, kDown);   // then every 0.1 s: row 3
    EXPECT_EQ(model.selectedRow, 3u);
}

TEST(HallBrowserModelTest, TheButtonThatOpenedTheBrowserActsOnlyAfterRelease) {
    HallBrowserModel model = openedOn(kLap0, 5, 5);
    model.focus = HallBrowserFocus::Rows;
    // The last but one of the model's inputs here is the button already down at the opening.
    // Confirm therefore counts as held, and the first handleInput below is no new press. The
    // timing is unchanged, so the focus set above stays on Rows.
    model.reset("ROSA", kLap0, kConfirm, kHallTimingOriginal);
    // The reset made a read outstanding again, and Confirm does not race while loading. Without
    // this read the final press would give Nothing for the wrong reason.
    model.applyOriginalRead(originalRead(kLap0, originalBoard(kLap0, 5), 5, 2));
    EXPECT_EQ(model.handleInput(0, kConfirm), HallBrowserResult::Nothing);
    EXPECT_EQ(model.handleInput(0, {}), HallBrowserResult::Nothing);
    EXPECT_EQ(model.handleInput(0, kConfirm), HallBrowserResult::Race);
}

TEST(HallBrowserModelTest, OnlyTheFirstOpeningChoosesTheBoard) {
    HallBrowserModel model;
    model.reset("ROSA", {3, 1, 0}, {}, kHallTimingOriginal);
    EXPECT_TRUE(model.boardChosen);
    EXPECT_EQ(runtime::hallBoardIndex(model.board), runtime::hallBoardIndex({3, 1, 0}));
    EXPECT_EQ(model.focus, HallBrowserFocus::Track);

    model.applyOriginalRead(originalRead({3, 1, 0}, originalBoard({3, 1, 0}, 6), 6));
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(4);
    // Track 6 is ignored because a board was already chosen, while the driver's name is taken from
    // every opening shown here.
    model.reset("MAX", {6, 0, 0}, {}, kHallTimingOriginal);
    EXPECT_EQ(runtime::hallBoardIndex(model.board), runtime::hallBoardIndex({3, 1, 0}));
    EXPECT_EQ(model.driverName, "MAX");
    // The same timing keeps the rows, focus and selection; a read is outstanding again.
    EXPECT_EQ(model.rowCount(), 6u);
    EXPECT_EQ(model.focus, HallBrowserFocus::Rows);
    EXPECT_EQ(model.selectedRow, 4u);
    EXPECT_TRUE(model.loading);
}

// The rows belong to the timing they were read for, so a change of timing drops the table and the
// selection together, even though the board is the same.
TEST(HallBrowserModelTest, OpeningInAnotherTimingClearsTheList) {
    HallBrowserModel model = openedOn(kLap0, 6, 6);
    model.selectRow(4);
    model.reset("ROSA", kLap0, {}, kHallTimingEnhanced);
    EXPECT_EQ(model.timing, kHallTimingEnhanced);
    EXPECT_EQ(model.rowCount(), 0u);
    EXPECT_EQ(model.originalTable, nullptr);
    EXPECT_EQ(model.selectedRow, 0u);
    EXPECT_FALSE(model.selectedAttemptValid);
}

// The check has to come before the first assignment: after the refusal the model still has no
// chosen board and an empty driver name.
TEST(HallBrowserModelTest, AnInvalidBoardIsRefusedBeforeAnythingChanges) {
    HallBrowserModel model;
    EXPECT_EQ(fixtures::invalidArgumentOf([&] {
                  model.reset("ROSA", {8, 0, 0}, {}, kHallTimingOriginal);
              }),
              "Invalid Hall board");
    EXPECT_FALSE(model.boardChosen);
    EXPECT_EQ(model.driverName, "");
    // League 2 is the invalid part. The table is built on a valid board, and the helper copies the
    // read's board without checking it, so the exception comes from the model.
    EXPECT_EQ(fixtures::invalidArgumentOf([&] {
                  model.applyOriginalRead(originalRead({0, 2, 0}, originalBoard(kLap0, 1), 1));
              }),
              "Invalid Hall board");
}

TEST(HallBrowserModelTest, ReadsOfAnotherBoardOrTimingAreIgnored) {
    HallBrowserModel model;
    model.reset("ROSA", kLap0, {}, kHallTimingOriginal);
    // The first read differs in league, the second in timing. Neither may end the loading state,
    // because the read that was asked for has still to arrive.
    model.applyOriginalRead(originalRead({0, 1, 0}, originalBoard({0, 1, 0}, 4), 4));
    model.applyEnhancedRead(enhancedRead(kLap0, enhancedBoard(kLap0, 4), 4));
    EXPECT_TRUE(model.loading);
    EXPECT_EQ(model.rowCount(), 0u);
    EXPECT_EQ(model.enhancedTable, nullptr);
}

TEST(HallBrowserModelTest, AFailedReadLeavesTheBoardUnavailable) {
    HallBrowserModel model = openedOn(kLap0, 4, 4);
    model.focus = HallBrowserFocus::Rows;
    runtime::HallBrowserRead failed = originalRead(kLap0, originalBoard(kLap0, 4), 4, 2);
    // The read keeps its Valid status and its table of four rows, so the error text alone must
    // make the board unavailable.
    failed.error = "Hall index is locked";
    model.applyOriginalRead(failed);
    EXPECT_FALSE(model.loading);
    EXPECT_TRUE(model.unavailable);
    EXPECT_EQ(model.rowCount(), 0u);
    // The ready flags go with the rows, so no flag of the earlier read is left standing.
    EXPECT_EQ(model.ghostReady[0], false);
    // A failed read moves the focus up to RaceType, unlike a valid read of an empty board, which
    // moves it down to Page.
    EXPECT_EQ(model.focus, HallBrowserFocus::RaceType);

    // A damaged category publishes no table.
    runtime::HallBrowserRead damaged = originalRead(kLap0, nullptr, 0, 3);
    damaged.status = runtime::SavedGameFileState::Damaged;
    // A good read in between clears the unavailable state, so the last check shows that the
    // damaged read sets it again by itself.
    model.applyOriginalRead(originalRead(kLap0, originalBoard(kLap0, 4), 4, 3));
    EXPECT_FALSE(model.unavailable);
    model.applyOriginalRead(damaged);
    EXPECT_TRUE(model.unavailable);
}

TEST(HallBrowserModelTest, ANewReadFindsTheSelectedAttemptAgain) {
    HallBrowserModel model = openedOn(kLap0, 8, 8);
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(5);
    const runtime::AttemptIdentity chosen = rowAttempt(kLap0, 5);

    // Two faster laps came in: the chosen entry now stands on row 7.
    auto table = std::make_shared<runtime::HallOfFame>(*originalBoard(kLap0, 8));
    // The new laps take 0:59.00 and 0:59.01, ahead of the 1:10.00 on row 0, and push every old row
    // down by two. Their own identities keep them apart from the entry they are copied from.
    for (std::uint8_t k = 0; k < 2; ++k) {
        runtime::HallEntry faster = table->board(kLap0)[0];
        faster.attemptIdentity.fill(static_cast<std::uint8_t>(0xE0 + k));
        faster.time = {0x00, 0x59, static_cast<std::uint8_t>(k)};
        faster.displayName = "Fast";
        table->insert(faster);
    }
    model.applyOriginalRead(originalRead(kLap0, table, 10, 2));
    // The selection follows the attempt and not the row number: row 5 held "Driver 6", which is
    // now found on row 7.
    EXPECT_EQ(model.selectedRow, 7u);
    EXPECT_EQ(model.selectedAttempt, chosen);
    EXPECT_EQ(model.rowName(7), "Driver 6");
}

TEST(HallBrowserModelTest, AReadWithoutTheSelectedAttemptKeepsTheRowNumberClamped) {
    HallBrowserModel model = openedOn(kLap0, 12, 12);
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(11);
    // The read names the shown board, so it is accepted, but its table was made for no rows and
    // holds nothing there. Row 11 has no row to be clamped to and becomes 0.
    model.applyOriginalRead(originalRead(kLap0, originalBoard({1, 0, 0}, 0), 0, 2));
    // An empty board now: the focus leaves Rows for Page.
    EXPECT_EQ(model.selectedRow, 0u);
    EXPECT_FALSE(model.selectedAttemptValid);
    EXPECT_EQ(model.focus, HallBrowserFocus::Page);

    // The empty read moved the focus to Page, so it is put back before the second half, which
    // needs a selection on Rows.
    model.focus = HallBrowserFocus::Rows;
    model.applyOriginalRead(originalRead(kLap0, originalBoard(kLap0, 12), 12, 3));
    model.selectRow(11);
    auto other = std::make_shared<runtime::HallOfFame>(test::kBoardsCompatibility);
    for (std::uint32_t k = 0; k < 7; ++k) {
        // The entry is copied because the table it comes from is a temporary that ends with this
        // statement; a reference into it would dangle.
        runtime::HallEntry entry = originalBoard(kLap0, 7)->board(kLap0)[k];
        entry.attemptIdentity[15] = 0xFF;  // other attempts
        other->insert(entry);
    }
    model.applyOriginalRead(originalRead(kLap0, other, 7, 4));
    // None of the seven new identities matches the old selection, so the row number decides: 11 is
    // clamped to 6, and the selected attempt becomes the one standing there.
    EXPECT_EQ(model.selectedRow, 6u);
    EXPECT_EQ(model.focus, HallBrowserFocus::Rows);
    EXPECT_EQ(model.selectedAttempt, other->board(kLap0)[6].attemptIdentity);
}

TEST(HallBrowserModelTest, RowTextsFollowTheTimingAndTheRaceKind) {
    // Race kind 1 gives times of four minutes, so row 3 reads 4:13.03. No ghosts are marked ready,
    // as race rows carry none.
    HallBrowserModel model = openedOn({2, 0, 1}, 5, 0);
    EXPECT_EQ(model.rowName(3), "Driver 4");
    EXPECT_EQ(model.rowTimeText(3), "4:13.03");
    EXPECT_EQ(model.rowRank(3), 4u);
    // With five rows the last index is 4, so 5 is the first one refused.
    EXPECT_THROW(model.rowName(5), std::out_of_range);
    EXPECT_THROW(model.rowIdentity(5), std::out_of_range);

    HallBrowserModel enhanced;
    enhanced.reset("ROSA", kLap0, {}, kHallTimingEnhanced);
    enhanced.applyEnhancedRead(enhancedRead(kLap0, enhancedBoard(kLap0, 3), 3));
    // 72,000,499 microseconds: 499 rounds down to the millisecond.
    EXPECT_EQ(enhanced.rowTimeText(2), "1:12.000");
    EXPECT_EQ(enhanced.rowIdentity(2), rowAttempt(kLap0, 2));
    EXPECT_THROW(enhanced.rowTimeText(3), std::out_of_range);
}

TEST(HallBrowserModelTest, EqualTimesShareARank) {
    auto table = std::make_shared<runtime::HallOfFame>(test::kBoardsCompatibility);
    // Seconds are BCD, so 0x11 means 11. The two middle times are equal.
    const runtime::HallBcdTime times[] = {{1, 0x10, 0}, {1, 0x11, 0}, {1, 0x11, 0}, {1, 0x12, 0}};
    for (std::uint8_t k = 0; k < 4; ++k) {
        runtime::HallEntry entry = originalBoard(kLap0, 1)->board(kLap0)[0];
        // The identities run from 1 to 4, so the two equal times still belong to different
        // attempts and take a row each.
        entry.attemptIdentity.fill(static_cast<std::uint8_t>(k + 1));
        entry.time = times[k];
        table->insert(entry);
    }
    HallBrowserModel model;
    model.reset("ROSA", kLap0, {}, kHallTimingOriginal);
    model.applyOriginalRead(originalRead(kLap0, table, 4));
    EXPECT_EQ(model.rowRank(0), 1u);
    EXPECT_EQ(model.rowRank(1), 2u);
    EXPECT_EQ(model.rowRank(2), 2u);
    // The shared second place uses up rank 3: three entries are faster than this one, which makes
    // it fourth.
    EXPECT_EQ(model.rowRank(3), 4u);
}

TEST(HallBrowserModelTest, PagesAreTenRowsAndAnEmptyBoardHasOne) {
    // Eleven rows are the smallest board with a second page: row 10 opens it, and row 9 still
    // closes the first.
    HallBrowserModel model = openedOn(kLap0, 11, 11);
    model.selectRow(10);
    EXPECT_EQ(model.pageIndex(), 1u);
    EXPECT_EQ(model.pageCount(), 2u);
    model.selectRow(9);
    EXPECT_EQ(model.pageIndex(), 0u);

    // The count is one rather than zero, so page index 0 stays below the count even without rows.
    HallBrowserModel empty = openedOn(kLap0, 0, 0);
    EXPECT_EQ(empty.pageIndex(), 0u);
    EXPECT_EQ(empty.pageCount(), 1u);
}

}  // namespace
}  // namespace tvn

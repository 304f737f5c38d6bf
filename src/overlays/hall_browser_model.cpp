/*
 * Holds the state of the Hall browser and changes it in response to openings, menu input and
 * finished reads. handleInput moves the focus or changes a field; changing the board or timing
 * clears the list and returns ReadAgain, after which the caller is expected to deliver a read
 * through applyOriginalRead or applyEnhancedRead. Rows are not copied: the accessors look them up
 * in the held table of the current timing, so board, timing and tables together decide what every
 * row number means. The selection is kept both as a row number and as an attempt identity, which
 * lets it follow an attempt whose row has changed.
 */
#include "overlays/hall_browser_model.h"

#include <algorithm>
#include <iterator>

#include "records/enhanced/ranked_enhanced_time.h"
#include "records/hall/hall_bcd_time.h"

namespace tvn {

namespace {

using runtime::hallBoardIndex;
using runtime::HallBoardKey;

// The order Up and Down walk: the two fields of the second line come before the race type.
constexpr HallBrowserFocus kFocusOrder[] = {
    HallBrowserFocus::Track,    HallBrowserFocus::League, HallBrowserFocus::Timing,
    HallBrowserFocus::RaceType, HallBrowserFocus::Rows,   HallBrowserFocus::Page,
};

// The tracks in the order the track field steps through them.
constexpr std::uint32_t kTrackCycle[] = {0, 2, 1, 3, 6, 7, 4, 5};

// The walking order differs from the enum values: Timing is 5 in the enum but sits at position 2
// here.
std::size_t focusPosition(HallBrowserFocus focus) {
    return static_cast<std::size_t>(
        std::find(std::begin(kFocusOrder), std::end(kFocusOrder), focus) - std::begin(kFocusOrder));
}

std::uint32_t steppedTrack(std::uint32_t track, int step) {
    constexpr int count = static_cast<int>(std::size(kTrackCycle));
    const int at = static_cast<int>(
        std::find(std::begin(kTrackCycle), std::end(kTrackCycle), track) - std::begin(kTrackCycle));
    // The remainder of a negative number is negative in C++, hence the added count. Stepping back
    // from track 0 gives -1, then 7, which is track 5.
    return kTrackCycle[((at + step) % count + count) % count];
}

// The entry accessors return references, so the empty result must be an object that outlives the
// call.
const std::vector<runtime::HallEntry> kNoOriginalEntries;
const std::vector<runtime::EnhancedHallEntry> kNoEnhancedEntries;

}  // namespace

void HallBrowserModel::reset(std::string name, HallBoardKey openingBoard,
                             const NativeMenuInput& raw, std::uint32_t openingTiming) {
    // Called only for its check of the key, before any member has changed.
    hallBoardIndex(openingBoard);
    driverName = std::move(name);
    if (!boardChosen) {
        board = openingBoard;
        boardChosen = true;
    }
    if (openingTiming != timing) {
        timing = openingTiming;
        clearList();
    }
    // With an unchanged timing the old rows and selection stay readable while the new read is
    // pending, but canRaceSelectedRow refuses them until it arrives.
    loading = true;
    navigation.rearm(raw);
}

// Leaves board, focus and timing alone. The old selectedAttempt value also remains, but its flag
// is off, so the next read does not search for it.
void HallBrowserModel::clearList() {
    selectedRow = 0;
    selectedAttemptValid = false;
    originalTable.reset();
    enhancedTable.reset();
    ghostReady.fill(false);
    loading = true;
    unavailable = false;
}

const std::vector<runtime::HallEntry>& HallBrowserModel::originalEntries() const {
    return originalTable ? originalTable->board(board) : kNoOriginalEntries;
}

const std::vector<runtime::EnhancedHallEntry>& HallBrowserModel::enhancedEntries() const {
    return enhancedTable ? enhancedTable->board(board) : kNoEnhancedEntries;
}

std::uint32_t HallBrowserModel::rowCount() const {
    return static_cast<std::uint32_t>(timing == kHallTimingEnhanced ? enhancedEntries().size()
                                                                    : originalEntries().size());
}

runtime::AttemptIdentity HallBrowserModel::rowIdentity(std::uint32_t row) const {
    return timing == kHallTimingEnhanced ? enhancedEntries().at(row).attemptIdentity
                                         : originalEntries().at(row).attemptIdentity;
}

std::string HallBrowserModel::rowName(std::uint32_t row) const {
    return timing == kHallTimingEnhanced ? enhancedEntries().at(row).displayName
                                         : originalEntries().at(row).displayName;
}

std::string HallBrowserModel::rowTimeText(std::uint32_t row) const {
    if (timing == kHallTimingEnhanced) {
        return runtime::formatRankedEnhancedTime(enhancedEntries().at(row).time);
    }
    return runtime::formatHallTime(originalEntries().at(row).time, board.raceKind);
}

std::uint32_t HallBrowserModel::rowRank(std::uint32_t row) const {
    if (timing == kHallTimingEnhanced) {
        // The result is unused; at() throws for a bad row. It also guards the pointer below,
        // because without a table the entries are empty and every row is out of range.
        enhancedEntries().at(row);
        return enhancedTable->rankOf(board, row);
    }
    originalEntries().at(row);
    return originalTable->rankOf(board, row);
}

void HallBrowserModel::selectRow(std::uint32_t row) {
    const std::uint32_t n = rowCount();
    // Handled apart because n - 1 would wrap around on an empty board.
    if (n == 0) {
        selectedRow = 0;
        selectedAttemptValid = false;
        return;
    }
    selectedRow = std::min(row, n - 1);
    selectedAttempt = rowIdentity(selectedRow);
    selectedAttemptValid = true;
}

std::uint32_t HallBrowserModel::pageCount() const {
    // Rounds up: 23 rows give (23 + 9) / 10 = 3 pages. An empty board still counts as one page, so
    // pageCount() - 1 cannot wrap.
    return std::max<std::uint32_t>(1,
                                   (rowCount() + kHallBrowserPageRows - 1) / kHallBrowserPageRows);
}

std::uint32_t HallBrowserModel::pageIndex() const {
    return std::min(pageCount() - 1, selectedRow / kHallBrowserPageRows);
}

bool HallBrowserModel::canRaceSelectedRow() const {
    return !loading && focus == HallBrowserFocus::Rows && isLapBoard() &&
           selectedRow < rowCount() && selectedRow < ghostReady.size() && ghostReady[selectedRow];
}

// Shared by both timings; `held` must be the table member that belongs to readTiming, since
// rowCount and rowIdentity read through that member once it is assigned.
template <class Read, class Table>
void HallBrowserModel::applyRead(const Read& read, std::uint32_t readTiming,
                                 std::shared_ptr<const Table>& held) {
    // A read requested before the player changed board or timing may arrive late. Dropping it
    // leaves loading set for the one still awaited.
    if (timing != readTiming || hallBoardIndex(read.board) != hallBoardIndex(board)) {
        return;
    }
    loading = false;
    if (!read.error.empty() || !read.table) {
        unavailable = true;
        // The rows go, but the selected row and attempt are kept, so a later successful read can
        // return to them. The focus cannot stay on rows that no longer exist.
        held.reset();
        ghostReady.fill(false);
        if (focus == HallBrowserFocus::Rows) {
            focus = HallBrowserFocus::RaceType;
        }
        return;
    }
    unavailable = false;
    held = read.table;
    ghostReady = read.ghostReady;

    const std::uint32_t n = rowCount();
    // Follows the attempt, not the row number: if a new time pushes the attempt from row 4 to row
    // 5, row 5 becomes selected.
    if (selectedAttemptValid) {
        for (std::uint32_t row = 0; row < n; ++row) {
            if (rowIdentity(row) == selectedAttempt) {
                selectRow(row);
                return;
            }
        }
    }
    // The attempt is gone or none was chosen, so the row number is kept, clamped to the new
    // length, and the attempt now at that row is remembered.
    selectRow(selectedRow);
    if (n == 0 && focus == HallBrowserFocus::Rows) {
        focus = HallBrowserFocus::Page;
    }
}

void HallBrowserModel::applyOriginalRead(const runtime::HallBrowserRead& read) {
    applyRead(read, kHallTimingOriginal, originalTable);
}

void HallBrowserModel::applyEnhancedRead(const runtime::EnhancedBrowserRead& read) {
    applyRead(read, kHallTimingEnhanced, enhancedTable);
}

// Rows act as a list inside the focus order: Up walks them to the top of the page before leaving
// for RaceType. Coming up from Page lands on the page's last row, or skips straight to RaceType
// when there are no rows. At Track, the first field, the focus stays put.
void HallBrowserModel::moveFocusBack(std::uint32_t first, std::uint32_t end) {
    if (focus == HallBrowserFocus::Rows) {
        if (selectedRow > first) {
            selectRow(selectedRow - 1);
        } else {
            focus = HallBrowserFocus::RaceType;
        }
        return;
    }
    const std::size_t at = focusPosition(focus);
    focus = kFocusOrder[at == 0 ? 0 : at - 1];
    if (focus == HallBrowserFocus::Rows) {
        if (end > first) {
            selectRow(end - 1);
        } else {
            focus = HallBrowserFocus::RaceType;
        }
    }
}

// Mirrors moveFocusBack, except that entering Rows keeps the remembered row if it lies on the
// page. With 23 rows the last page has first = 20 and end = 23, so Down on row 22 goes to Page.
void HallBrowserModel::moveFocusForward(std::uint32_t first, std::uint32_t end) {
    if (focus == HallBrowserFocus::Rows) {
        if (selectedRow + 1 < end) {
            selectRow(selectedRow + 1);
        } else {
            focus = HallBrowserFocus::Page;
        }
        return;
    }
    const std::size_t at = focusPosition(focus);
    focus = kFocusOrder[std::min(at + 1, std::size(kFocusOrder) - 1)];
    if (focus == HallBrowserFocus::Rows) {
        if (end > first) {
            selectRow(std::clamp(selectedRow, first, end - 1));
        } else {
            focus = HallBrowserFocus::Page;
        }
    }
}

HallBrowserResult HallBrowserModel::handleInput(double elapsed, const NativeMenuInput& raw) {
    const NativeMenuInput m = navigation.filter(raw, elapsed);
    if (m.back != 0) {
        return HallBrowserResult::Back;
    }
    constexpr HallBrowserFocus kDirectFocus[] = {HallBrowserFocus::Track, HallBrowserFocus::League,
                                                 HallBrowserFocus::RaceType,
                                                 HallBrowserFocus::Timing};
    // Bit 3 means Timing here, although enum value 3 is Rows. If several bits are set, the highest
    // one wins.
    for (std::uint32_t bit = 0; bit < 4; ++bit) {
        if ((m.direct & (1u << bit)) != 0) {
            focus = kDirectFocus[bit];
        }
    }

    const std::uint32_t n = rowCount();
    const std::uint32_t pages = pageCount();
    // Worked out before the focus moves. Those moves keep the selection between first and end - 1,
    // so this page number still holds for the paging below.
    const std::uint32_t page = std::min(pages - 1, selectedRow / kHallBrowserPageRows);
    const std::uint32_t first = kHallBrowserPageRows * page;
    const std::uint32_t end = std::min(n, first + kHallBrowserPageRows);

    if ((m.flags & kMenuUp) != 0) {
        moveFocusBack(first, end);
    } else if ((m.flags & kMenuDown) != 0) {
        moveFocusForward(first, end);
    }

    int step = (m.flags & kMenuLeft) != 0 ? -1 : (m.flags & kMenuRight) != 0 ? 1 : 0;
    // Fire races a row whose ghost is ready and otherwise acts like Right, except on Rows, where
    // it adds no step. The focus tested is the one left by this frame's moves.
    if ((m.flags & kMenuFire) != 0) {
        if (canRaceSelectedRow()) {
            return HallBrowserResult::Race;
        }
        if (focus != HallBrowserFocus::Rows) {
            step = 1;
        }
    }
    if (step == 0) {
        return HallBrowserResult::Nothing;
    }

    switch (focus) {
        case HallBrowserFocus::Track:
            board.track = steppedTrack(board.track, step);
            // The held rows belong to the previous board, so they are dropped in the same step
            // that asks for a new read.
            clearList();
            return HallBrowserResult::ReadAgain;
        case HallBrowserFocus::League:
            board.super ^= 1;
            clearList();
            return HallBrowserResult::ReadAgain;
        case HallBrowserFocus::RaceType:
            board.raceKind ^= 1;
            clearList();
            return HallBrowserResult::ReadAgain;
        case HallBrowserFocus::Timing:
            timing = timing == kHallTimingOriginal ? kHallTimingEnhanced : kHallTimingOriginal;
            clearList();
            return HallBrowserResult::ReadAgain;
        case HallBrowserFocus::Rows:
        case HallBrowserFocus::Page: {
            // Signed arithmetic lets page 0 minus 1 become -1 and clamp to 0; unsigned it would
            // wrap. Paging stops at both ends and needs no new read, as the table already holds
            // the whole board.
            const int wanted = static_cast<int>(page) + step;
            const std::uint32_t newPage =
                static_cast<std::uint32_t>(std::clamp(wanted, 0, static_cast<int>(pages) - 1));
            // With 23 rows, Right on row 17 asks for 7 + 20 = 27, which selectRow clamps to 22.
            if (newPage != page) {
                // The row keeps its place on the page, or the last row of a shorter page.
                selectRow(selectedRow % kHallBrowserPageRows + kHallBrowserPageRows * newPage);
            }
            return HallBrowserResult::Nothing;
        }
    }
    return HallBrowserResult::Nothing;
}

}  // namespace tvn

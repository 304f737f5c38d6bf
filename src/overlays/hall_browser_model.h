#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/hall/attempt_identity.h"
#include "records/hall/enhanced_hall_of_fame.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_board_key.h"
#include "records/hall/hall_of_fame.h"
#include "records/hall/hall_store.h"
#include "session/native_menu_input.h"
#include "session/navigation_repeat.h"

namespace tvn {

// The field of the Hall browser that has the focus. The page numbers the first three and the
// timing 1 to 4, which are also their direct-choice keys.
enum class HallBrowserFocus : std::uint32_t {
    Track = 0,
    League = 1,
    RaceType = 2,
    Rows = 3,
    Page = 4,
    Timing = 5,
};

// What one frame of browser input asks of the session.
enum class HallBrowserResult : std::uint32_t {
    Nothing = 0,
    ReadAgain = 1,  // the board or the timing changed
    Back = 2,
    Race = 3,  // race the selected row's ghost
};

inline constexpr std::uint32_t kHallTimingOriginal = 0;
inline constexpr std::uint32_t kHallTimingEnhanced = 1;
inline constexpr std::uint32_t kHallBrowserPageRows = 10;

// The state behind the Hall browser page: one board of the shared Hall of Fame in one timing,
// ten rows at a time. It lives for the whole session, so board, focus and selection survive
// closing the browser and a Practice race in between; a new read brings the selection back to
// the same attempt while it is still on the board. UI thread only; the tables are the stores'
// published immutable records.
struct HallBrowserModel {
    runtime::HallBoardKey board{};
    HallBrowserFocus focus = HallBrowserFocus::Track;
    bool boardChosen = false;  // the first opening chose the board; later ones keep it
    bool loading = true;
    bool unavailable = false;
    std::uint32_t selectedRow = 0;
    runtime::AttemptIdentity selectedAttempt{};
    bool selectedAttemptValid = false;
    std::string driverName;
    NavigationRepeat navigation;
    std::shared_ptr<const runtime::HallOfFame> originalTable;
    std::shared_ptr<const runtime::EnhancedHallOfFame> enhancedTable;
    std::uint32_t timing = kHallTimingOriginal;
    std::array<bool, runtime::kMaxHallBoardEntries> ghostReady{};

    // A new opening: the board is taken only at the first one; a changed timing clears the list;
    // the opening button stays ignored until released. A bad board is hallBoardIndex's error.
    void reset(std::string name, runtime::HallBoardKey openingBoard, const NativeMenuInput& raw,
               std::uint32_t openingTiming);
    // Forgets the rows, both tables and the selection; a read is outstanding again.
    void clearList();

    // The board's entries in the held table of that timing; empty without one.
    const std::vector<runtime::HallEntry>& originalEntries() const;
    const std::vector<runtime::EnhancedHallEntry>& enhancedEntries() const;

    // The rows of the board in the shown timing. A row at or beyond the count is std::out_of_range.
    std::uint32_t rowCount() const;
    runtime::AttemptIdentity rowIdentity(std::uint32_t row) const;
    std::string rowName(std::uint32_t row) const;
    std::string rowTimeText(std::uint32_t row) const;
    // 1 + the number of strictly better times on the board (equal times share a rank).
    std::uint32_t rowRank(std::uint32_t row) const;

    // Selects row `row` clamped to the rows and remembers its attempt.
    void selectRow(std::uint32_t row);
    std::uint32_t pageIndex() const;
    std::uint32_t pageCount() const;  // at least 1
    bool isLapBoard() const { return board.raceKind == 0; }
    // The selected row can be raced: read, on Rows of a lap board, with its ghost ready.
    bool canRaceSelectedRow() const;

    // Takes a read of the shown board in the shown timing; reads of another board or timing are
    // ignored. A failed read leaves the board unavailable.
    void applyOriginalRead(const runtime::HallBrowserRead& read);
    void applyEnhancedRead(const runtime::EnhancedBrowserRead& read);

    // One frame of raw menu input, filtered by the browser's own navigation filter.
    HallBrowserResult handleInput(double elapsed, const NativeMenuInput& raw);

private:
    template <class Read, class Table>
    void applyRead(const Read& read, std::uint32_t readTiming, std::shared_ptr<const Table>& held);
    void moveFocusBack(std::uint32_t first, std::uint32_t end);
    void moveFocusForward(std::uint32_t first, std::uint32_t end);
};

}  // namespace tvn

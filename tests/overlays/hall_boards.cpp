/*
 * Builds Hall tables and browser reads whose contents follow from the board and the row number
 * alone, so a test can work out any expected entry. The two board makers insert rows one by one
 * with growing times, which makes the order of insertion also the order of ranking. rowAttempt
 * gives each row its identity, and tests call it again to recompute what they expect. The read
 * makers wrap such a table as an arrived read through one shared template.
 */
#include "overlays/hall_boards.h"

namespace tvn::test {

namespace {

// Packs two decimal digits into one byte: 13 becomes 1 << 4 | 3, or 0x13. The value must stay
// below 100, since the tens need to fit in four bits.
std::uint8_t bcd(std::uint32_t value) {
    return static_cast<std::uint8_t>((value / 10) << 4 | value % 10);
}

// Callers name Read themselves, while Table is deduced from the pointer. The board is copied
// unchecked and the table may be null, so tests can also build reads that the model has to refuse.
template <class Read, class Table>
Read readOf(runtime::HallBoardKey board, std::shared_ptr<const Table> table,
            std::uint32_t readyRows, std::uint64_t request) {
    Read read;
    read.board = board;
    read.status = runtime::SavedGameFileState::Valid;
    read.table = std::move(table);
    read.request = request;
    // The second bound stops at the end of the flags when a caller asks for more ready rows than
    // they hold.
    for (std::uint32_t row = 0; row < readyRows && row < read.ghostReady.size(); ++row) {
        read.ghostReady[row] = true;
    }
    return read;
}

}  // namespace

runtime::AttemptIdentity rowAttempt(runtime::HallBoardKey board, std::uint32_t row) {
    runtime::AttemptIdentity attempt;
    attempt.fill(static_cast<std::uint8_t>(0x40 + row));
    // Must follow the fill, which would overwrite it. Row 5 thus has the board's index followed by
    // fifteen bytes of 0x45.
    attempt[0] = static_cast<std::uint8_t>(runtime::hallBoardIndex(board));
    return attempt;
}

runtime::RankedEnhancedTime enhancedTime(std::int64_t microseconds) {
    runtime::RankedEnhancedTime time;
    time.elapsed = microseconds;
    time.total = microseconds;
    time.status = runtime::kEnhancedTimeUsable;
    time.valid = true;
    return time;
}

std::shared_ptr<const runtime::HallOfFame> originalBoard(runtime::HallBoardKey board,
                                                         std::uint32_t rows) {
    auto table = std::make_shared<runtime::HallOfFame>(kBoardsCompatibility);
    for (std::uint32_t k = 0; k < rows; ++k) {
        runtime::HallEntry entry;
        entry.attemptIdentity = rowAttempt(board, k);
        entry.boardKey = board;
        entry.displayName = "Driver " + std::to_string(k + 1);
        // Row 12 of a lap board gets 0x01, 0x22, 0x12, which reads 1:22.12.
        entry.time = {bcd(board.raceKind == 0 ? 1 : 4), bcd(10 + k), bcd(k)};
        entry.hasGhost = board.raceKind == 0;
        entry.ghostDigest.fill(static_cast<std::uint8_t>(0x80 + k));
        table->insert(entry);
    }
    return table;
}

std::shared_ptr<const runtime::EnhancedHallOfFame> enhancedBoard(runtime::HallBoardKey board,
                                                                 std::uint32_t rows) {
    auto table = std::make_shared<runtime::EnhancedHallOfFame>(kBoardsEnhancedCompatibility);
    for (std::uint32_t k = 0; k < rows; ++k) {
        runtime::EnhancedHallEntry entry;
        entry.attemptIdentity = rowAttempt(board, k);
        entry.boardKey = board;
        entry.displayName = "Driver " + std::to_string(k + 1);
        // Widening k first keeps the sum in 64 bits. Row 2 gets 72,000,499.
        entry.time = enhancedTime(70'000'000 + 1'000'000 * std::int64_t{k} + 499);
        entry.hasGhost = board.raceKind == 0;
        entry.ghostDigest.fill(static_cast<std::uint8_t>(0x80 + k));
        table->insert(entry);
    }
    return table;
}

runtime::HallBrowserRead originalRead(runtime::HallBoardKey board,
                                      std::shared_ptr<const runtime::HallOfFame> table,
                                      std::uint32_t readyRows, std::uint64_t request) {
    return readOf<runtime::HallBrowserRead>(board, std::move(table), readyRows, request);
}

runtime::EnhancedBrowserRead enhancedRead(runtime::HallBoardKey board,
                                          std::shared_ptr<const runtime::EnhancedHallOfFame> table,
                                          std::uint32_t readyRows, std::uint64_t request) {
    return readOf<runtime::EnhancedBrowserRead>(board, std::move(table), readyRows, request);
}

}  // namespace tvn::test

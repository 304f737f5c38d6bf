#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "records/hall/attempt_identity.h"
#include "records/hall/hall_board_key.h"
#include "storage/saved_game_read.h"

namespace tvn::runtime {

// What a browse may ask for besides the board: with `pin` set, the read also prepares the ghost
// of the entry `pinAttempt` for racing.
struct HallBrowseOptions {
    AttemptIdentity pinAttempt{};
    bool pin = false;
};

// The published result of one browse of one board, shared and immutable once published.
template <class Table, class Pinned>
struct BasicHallBrowserRead {
    HallBoardKey board;
    // The category's overall status (Missing for a category without index files); Missing also
    // when the read failed before the status was known, which `error` then says.
    SavedGameFileState status = SavedGameFileState::Missing;
    std::shared_ptr<const Table> table;  // empty for Damaged, Unsupported or a failed read
    std::uint64_t generation = 0;
    // One per row of the board, in board order: the row's ghost file was found, matched its
    // digest and decoded.
    std::array<bool, kMaxHallBoardEntries> ghostReady{};
    std::uint64_t request = 0;  // the request number this read answers
    std::string error;          // empty unless the read failed: the failure's message
    AttemptIdentity pinAttempt{};
    bool pin = false;
    std::shared_ptr<const Pinned> pinnedGhost;  // only when pinning was asked and the ghost loaded
};

// A category's table as read under its lock: the overall status, the chosen table (empty when
// none can be used) and its generation.
template <class Table>
struct BasicHallTableRead {
    SavedGameFileState status = SavedGameFileState::Missing;
    std::shared_ptr<const Table> table;
    std::uint64_t generation = 0;
};

}  // namespace tvn::runtime

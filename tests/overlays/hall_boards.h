#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_store.h"

// Hall tables of known content for the browser's tests, with values of the tests' own.
namespace tvn::test {

inline constexpr runtime::HallCompatibility kBoardsCompatibility{.contentId = 0x5151, .rulesId = 3};
inline constexpr runtime::EnhancedCompatibility kBoardsEnhancedCompatibility{
    .contentId = 0x5151, .rulesId = 3, .timingMethod = 1};

// The attempt of row `row` of a board made below: 16 bytes of 0x40 + row, the track in the
// first byte, so that the boards of two tracks never share an attempt.
runtime::AttemptIdentity rowAttempt(runtime::HallBoardKey board, std::uint32_t row);

// A table whose `board` holds `rows` entries named "Driver 1", "Driver 2", ...; row k's time is
// 1:(10 + k).0k (BCD) on a lap board and 3 minutes more on a race board; lap rows carry ghosts.
std::shared_ptr<const runtime::HallOfFame> originalBoard(runtime::HallBoardKey board,
                                                         std::uint32_t rows);
// The same in Enhanced timing: row k takes 70,000,000 + 1,000,000 k + 499 microseconds
// (1:10.000 + k seconds), restarts never.
std::shared_ptr<const runtime::EnhancedHallOfFame> enhancedBoard(runtime::HallBoardKey board,
                                                                 std::uint32_t rows);

// A published read of `board` holding `table`, whose first `readyRows` rows have their ghost.
runtime::HallBrowserRead originalRead(runtime::HallBoardKey board,
                                      std::shared_ptr<const runtime::HallOfFame> table,
                                      std::uint32_t readyRows, std::uint64_t request = 1);
runtime::EnhancedBrowserRead enhancedRead(runtime::HallBoardKey board,
                                          std::shared_ptr<const runtime::EnhancedHallOfFame> table,
                                          std::uint32_t readyRows, std::uint64_t request = 1);

// A valid Enhanced time of `microseconds`, without restarts.
runtime::RankedEnhancedTime enhancedTime(std::int64_t microseconds);

}  // namespace tvn::test

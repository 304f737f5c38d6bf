#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hall_test_support.h"
#include "records/enhanced/enhanced_submission.h"
#include "records/hall/hall_submission.h"

// Hall submissions of both timings with valid ghosts, values of the tests' own. An attempt is
// named by the byte its identity is filled with.
namespace tvn::runtime::testing_support {

constexpr EnhancedCompatibility kEnhancedTestCompatibility{
    .contentId = 0x0102030405060708, .rulesId = 7, .timingMethod = 1};

constexpr HallBoardKey lapBoard(std::uint32_t track, std::uint8_t super = 0) {
    return HallBoardKey{.track = track, .super = super, .raceKind = 0};
}
constexpr HallBoardKey raceBoard(std::uint32_t track, std::uint8_t super = 0) {
    return HallBoardKey{.track = track, .super = super, .raceKind = 1};
}

// A BCD time of whole hundredths (below 10 minutes).
HallBcdTime bcdTime(std::uint32_t hundredths);

// A valid Original lap ghost of `samples` samples (2 or more) a tick apart, for the attempt,
// board and time, under kTestCompatibility.
HallGhost hallLapGhost(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                       std::size_t samples = 2);

// A lap in the captured form: the recording is hallLapGhost.
HallSubmission capturedHallLap(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                               std::string name = "Ann");
// The same lap in the encoded form: the ghost file's bytes and their digest.
HallSubmission encodedHallLap(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                              std::string name = "Ann");
// An entry without a ghost (a race, or a lap whose ghost was not kept).
HallSubmission hallWithoutGhost(std::uint8_t attempt, HallBoardKey board, HallBcdTime time,
                                std::string name = "Ann");

// A rankable Enhanced time of `total` microseconds without restarts, as a recording of it holds.
RankedEnhancedTime enhancedTime(std::int64_t total);

// A valid Enhanced lap ghost whose recording lasts `total` microseconds, samples every tick.
EnhancedHallGhost enhancedLapGhost(std::uint8_t attempt, HallBoardKey board, std::int64_t total);

EnhancedSubmission capturedEnhancedLap(std::uint8_t attempt, HallBoardKey board, std::int64_t total,
                                       std::string name = "Ann");
EnhancedSubmission encodedEnhancedLap(std::uint8_t attempt, HallBoardKey board, std::int64_t total,
                                      std::string name = "Ann");
EnhancedSubmission enhancedWithoutGhost(std::uint8_t attempt, HallBoardKey board,
                                        std::int64_t total, std::string name = "Ann");

template <class T>
std::shared_ptr<const T> shared(T value) {
    return std::make_shared<const T>(std::move(value));
}

}  // namespace tvn::runtime::testing_support

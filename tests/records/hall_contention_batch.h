#pragma once

#include <cstdint>

#include "records/enhanced/enhanced_submission.h"
#include "records/hall/hall_submission.h"

// The submissions that each writer of the Hall contention test commits, known to both the writer
// processes and the test that checks what they left.
namespace tvn::runtime::testing_support {

inline constexpr std::uint32_t kMaxContentionWriters = 4;
inline constexpr std::uint32_t kMaxContentionSubmissions = 200;

// Submission k (0..199) of writer w (1..4): on board k mod 8 (tracks 0 and 1, both leagues,
// laps with a captured ghost, races without one), so that a quarter of a writer's submissions
// meet on every board and only 20 of all writers' rank. Times are distinct over all writers and
// not in submission order, so that later commits keep pushing earlier rows off their boards.
// The attempt identity holds w and k.
HallSubmission contentionSubmission(std::uint32_t writer, std::uint32_t k);

// The same submission in Enhanced timing: its time in whole milliseconds is ten times the
// Original one's hundredths.
EnhancedSubmission enhancedContentionSubmission(std::uint32_t writer, std::uint32_t k);

}  // namespace tvn::runtime::testing_support

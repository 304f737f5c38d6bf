#pragma once

#include <cstdint>

#include "records/hall_submission.h"

// The submissions that each of the two writers of the Hall contention test commits, known to
// both the writer processes and the test that checks what they left.
namespace tvn::runtime::testing_support {

inline constexpr std::uint32_t kContentionWriters = 2;
inline constexpr std::uint32_t kContentionSubmissions = 200;

// Submission k (0..199) of writer w (1 or 2): on board k mod 8 (tracks 0 and 1, both leagues,
// laps with a captured ghost, races without one), so 50 submissions meet on every board and
// only 20 of them rank. Times are distinct over both writers and not in submission order, so
// that later commits keep pushing earlier rows off their boards. The attempt identity holds w
// and k.
HallSubmission contentionSubmission(std::uint32_t writer, std::uint32_t k);

}  // namespace tvn::runtime::testing_support

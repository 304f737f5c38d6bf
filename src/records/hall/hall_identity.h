#pragma once

#include <cstdint>

#include "records/hall/attempt_identity.h"

namespace tvn::runtime {

// 16 bytes from the system-preferred random generator; std::runtime_error "Cannot create Hall run
// identity" when the system supplies none.
RunIdentity newHallRunIdentity();

// The first 16 bytes of SHA-256 over the 25 bytes run | crossing sequence (u64, little-endian) |
// race kind (0 lap, 1 three-lap race). A pure function of its inputs; a failing hash provider is
// std::runtime_error "Cannot derive Hall attempt identity".
AttemptIdentity hallAttemptIdentity(const RunIdentity& run, std::uint64_t crossingSequence,
                                    std::uint8_t raceKind);

}  // namespace tvn::runtime

#pragma once

#include <cstdint>
#include <vector>

namespace tvn::test {

// Track 4 of the synthetic database: a flat rectangle of twelve one-cell segments, straights
// in pairs between right-hand corners on segments 2, 5, 8 and 11; the car starts on
// segment 9, the start line is segment 1.
inline constexpr std::uint8_t kFlatTrack = 4;

// Three laps of the flat track as one control mask per tick: the start, then a leg from each
// restart to the next fall; the race is over during the last leg.
std::vector<std::uint32_t> threeLapDriveControls();

}  // namespace tvn::test

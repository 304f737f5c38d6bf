#pragma once

#include "race/opponent/opponent_driving.h"

namespace tvn::test {

// A four-segment straight track for the opponent, worked by hand:
// - every segment uses shape 0: straight, L = 8 (point count 3), along scale 0x40, points n =
//   0..4 with side A at (10n, 512n) and side B at (1000 + 10n, 512n + 5);
// - side A is piece 1, one byte per point {1, 2, 3, 4, 5, 6} (heights 256 n + 256), side B
//   piece 2 {0x00, 0x40, 0x01, 0x41, 0x02, 0x42} (heights 0, 128, 256, 384, 512, 640);
// - base heights A 64 and B 32, except segment 0 with 384 and 352;
// - every segment in cell 0x55 (row 5, column 5); tilt table entry 2053 is 7.
OpponentTrackData opponentTrack();

}  // namespace tvn::test

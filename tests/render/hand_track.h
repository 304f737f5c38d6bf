#pragma once

#include <cstdint>

#include "race/track/track_progress_state.h"
#include "race/track/track_records.h"

namespace tvn::render_test {

// A one-segment track laid out by hand:
// - shape word 0x00B3 -> shape record at database offset 0x200: byte 0 = 40 (where L sits and
//   the first plan point offset 40 + 7 = 47), L (the length given) at shape + 40; plan points as
//   (u, w) word pairs from shape + 47: (100, 200), (300, 200), (100, 400), (300, 400);
// - piece A word 0x00B4 -> profile at 0x300: bytes 0x01, 0x20 (heights 0x100, 0x040);
// - piece B word 0x00B5 -> profile at 0x400: bytes 0x02, 0x30 (heights 0x200, 0x060);
// - base heights 100 (A) and 200 (B); the segment in cell 0.
TrackProgressData handTrack(std::uint8_t length, std::uint8_t segmentType);

// Eye height 0x400, cell offsets (0x10, 0x20), quadrant 0, yaw 0, observer in cell 0.
TrackProgressState handHead();

}  // namespace tvn::render_test

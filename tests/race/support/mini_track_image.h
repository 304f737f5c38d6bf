#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "fixtures/track_database_builder.h"

namespace tvn::test {

// A small track database for loader tests, worked by hand:
// - shape 0: straight, L = 6 (points 0..2), points A (0x10, 0x400 n), B (0x180, 0x400 n);
// - shape 1: straight, L = 7 (points 0..2 again, length minus 2 = 5);
// - shape 2: curved (link 0x80), L = 6, points (0x20, 1) (0x200, 2); (0x30, 0x300)
//   (0x210, 0x310); (0x800, 0x400) (0x700, 0x500);
// - shape 3: straight, L = 8 (points 0..3, length minus 2 = 6);
// - pieces, one byte per point unless marked: 0 flat {0, 0x80, 0, 0}; 1 {0x01, 0x02, 0x03,
//   0x04} (256, 512, 768, 1,024); 2 {0x00, 0x40, 0x01, 0x41} (0, 128, 256, 384); 3 two bytes
//   {0x0100, 0x8200, 0x0300, 0x0000}; 4 two bytes {0x0010, 0x0020, 0x0030, 0x0040}; 6 {0x00,
//   0x84, 0x00, 0x00} (point 1: 1,024, flagged); 37 flat, every point flagged.
class MiniTrackDatabase {
public:
    MiniTrackDatabase();

    fixtures::TrackDatabaseBuilder& builder() { return db_; }

    // Writes the database into a zero image, with no display pairs for any track.
    ChipRamImage image() const;

private:
    fixtures::TrackDatabaseBuilder db_;
};

}  // namespace tvn::test

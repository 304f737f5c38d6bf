#pragma once

#include "race/track/fixed_point_trig.h"

namespace tvn::test {

// A quarter cosine table simple enough to work values out by hand: entry 0 is 65,535, entry k
// (1..256) is (256 - k) x 256, the guard 0. So a cosine or sine whose index lands on entry k
// with no fraction is ((256 - k) x 256) >> 1 = (256 - k) x 128.
inline QuarterCosineTable handCosineTable() {
    QuarterCosineTable table{};
    table[0] = 65535;
    for (int k = 1; k <= 256; ++k) {
        table[k] = static_cast<std::uint16_t>((256 - k) * 256);
    }
    table[257] = 0;
    return table;
}

}  // namespace tvn::test

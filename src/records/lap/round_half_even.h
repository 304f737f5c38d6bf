#pragma once

#include <cmath>

namespace tvn::runtime {

// Rounds to the nearest integer, halves to the even one, whatever the floating-point
// environment holds: the ghost's blends and crossing times must come out the same everywhere.
inline double roundHalfEven(double value) {
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest != 0.5) {
        return rest > 0.5 ? down + 1 : down;
    }
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1;
}

}  // namespace tvn::runtime

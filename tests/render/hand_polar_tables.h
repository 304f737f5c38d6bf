#pragma once

#include <cstddef>
#include <cstdint>

#include "render/viewport/render_coordinates.h"

namespace tvn::render_test {

// Polar tables whose entries can be worked out on paper: arctangent[k] = offset + step x k and
// distance[k] = distanceStep x k.
struct HandPolarTables {
    PolarTable arctangent{};
    PolarTable distance{};
    HandPolarTables(std::uint16_t offset, std::uint16_t step, std::uint16_t distanceStep) {
        for (std::size_t k = 0; k < arctangent.size(); ++k) {
            arctangent[k] = static_cast<std::uint16_t>(offset + step * k);
            distance[k] = static_cast<std::uint16_t>(distanceStep * k);
        }
    }
    PolarTables view() const { return PolarTables{arctangent, distance}; }
};

// The angle of ratio index k is 4k, and every length is its larger component (distance 0).
struct LinearPolarTables : HandPolarTables {
    LinearPolarTables() : HandPolarTables(0, 4, 0) {}
};

}  // namespace tvn::render_test

#pragma once

#include <array>
#include <cstdint>

#include "records/hall/hall_bcd_time.h"

namespace tvn::runtime {

// The player's entry in the race's timing records at a lap event: the driver name and race
// total of the driver slot. Valid only for a slot below 12; otherwise every field is zero.
struct LapDriverRecord {
    std::array<std::uint8_t, 12> name{};  // space-padded, as the driver table holds it
    HallBcdTime raceTotal;
    std::uint32_t driverSlot = 0;
    bool valid = false;

    friend bool operator==(const LapDriverRecord&, const LapDriverRecord&) = default;
};

}  // namespace tvn::runtime

#pragma once

#include <cstdint>
#include <string>

#include "records/ghost/personal_best_key.h"
#include "records/lap/recorded_lap.h"

namespace tvn::runtime {

// Bits of GhostLap::accelerationModes.
inline constexpr std::uint32_t kAccelerationOtherThanHold = 1;  // a sample's hold input not 1
inline constexpr std::uint32_t kAccelerationHold = 2;           // a sample's hold input 1

// An Original personal-best ghost: the recorded lap, whose it is and what it was driven
// under. Shared and immutable once the library holds it.
struct GhostLap : RecordedLap {
    std::string owner;  // the career identity, 32 lowercase hexadecimal digits
    std::uint32_t track = 0;
    bool super = false;
    bool competitionRace = false;
    std::uint64_t trackIdentity = 0;      // ghostTrackIdentity, never 0
    std::uint32_t hundredths = 0;         // ghostLapHundredths of the lap time
    std::uint32_t accelerationModes = 0;  // 1..3; samples before the start crossing don't count

    PersonalBestKey key() const {
        return PersonalBestKey{owner, track, static_cast<std::uint8_t>(super ? 1 : 0)};
    }

    friend bool operator==(const GhostLap&, const GhostLap&) = default;
};

}  // namespace tvn::runtime

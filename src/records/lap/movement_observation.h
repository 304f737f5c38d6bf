#pragma once

#include <cstdint>
#include <optional>

#include "records/ghost/ghost_sample.h"

namespace tvn::runtime {

// What the lap recorder sees of the player's car once per tick.
struct MovementObservation {
    std::int64_t frameTime = 0;  // as the tick's TimingObservation
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint16_t pitch = 0;
    std::uint16_t yaw = 0;
    std::uint16_t roll = 0;
    std::uint16_t fadeWord = 0;
    std::uint32_t segment = 0;
    std::uint32_t segmentLength = 0;  // progress units of the current segment
    std::uint32_t startSegment = 0;
    std::uint32_t segmentCount = 0;
    std::uint32_t progress = 0;
    std::uint32_t restartCounter = 0;  // the scene's count of restarts
    bool fadeWordFlag = false;         // the fade word is not 0 and the car is on the ground
    bool restartedThisTick = false;
    std::uint32_t holdAcceleration = 0;       // the tick's hold-acceleration input
    std::optional<GhostBridgeRecord> bridge;  // only on the bridge track

    friend bool operator==(const MovementObservation&, const MovementObservation&) = default;
};

}  // namespace tvn::runtime

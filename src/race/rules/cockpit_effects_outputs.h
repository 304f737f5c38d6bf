#pragma once

#include <cstdint>
#include <vector>

// What the cockpit effect steps hand out besides their record: the particles for the renderer
// and the sound cues that become sample starts.
namespace tvn {

// One particle of the sparks step's list.
struct ParticleRecord {
    std::uint16_t x = 0;       // 0..255 inside the 3D window
    std::uint16_t y = 0;       // 1..127 inside the 3D window
    std::uint8_t slot = 0;     // 0..31, the slot of the particle pool
    std::uint8_t kind = 0;     // 0 spark, 1 dust
    std::uint8_t spawned = 0;  // 1 when the particle was (re)started this tick
    std::uint8_t spare = 0;

    friend bool operator==(const ParticleRecord&, const ParticleRecord&) = default;
};

using ParticleList = std::vector<ParticleRecord>;

// Sound-effect numbers (0..7) in the order they are to start.
using SoundCueList = std::vector<std::uint8_t>;

}  // namespace tvn

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "race/rules/logic_tick.h"

// The per-tick records of a ghost. Positions are world units (a grid cell is 2^23 units),
// angles 16-bit words with 0x4000 a quarter turn, times signed microseconds.
namespace tvn::runtime {

inline constexpr std::uint16_t kNoBridgeRecord = 0xFFFF;

// The moving bridge's state at one tick: 72 bytes of the track geometry database and, per mesh
// section of the bridge segments 51..55, its first word (segment number in the low byte), its
// fourth and its seventh word.
struct GhostBridgeRecord {
    std::array<std::uint8_t, 72> geometry{};
    std::vector<std::uint16_t> sections;  // groups of three, 1..170 groups

    friend bool operator==(const GhostBridgeRecord&, const GhostBridgeRecord&) = default;
};

inline constexpr std::size_t kMaxGhostBridgeValues = 510;  // 170 sections of three words

// One tick of a ghost.
struct GhostSample {
    std::int64_t time = 0;  // relative to the lap's start crossing time
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint16_t pitch = 0;
    std::uint16_t yaw = 0;
    std::uint16_t roll = 0;
    std::uint16_t fadeWord = 0;
    std::uint16_t bridgeRecord = kNoBridgeRecord;  // index into the lap's bridge records
    std::uint32_t bridgePhase = 0;                 // 0..3, always 0 off the bridge track
    std::uint8_t segment = 0;                      // 0..99
    bool restarted = false;  // the restart counter changed since the previous observation

    friend bool operator==(const GhostSample&, const GhostSample&) = default;
};

// Bounds every recorded lap keeps: 65,536 ticks and 64 distinct bridge states.
inline constexpr std::size_t kMaxGhostSamples = 65'536;
inline constexpr std::size_t kMaxGhostBridgeRecords = 64;
inline constexpr std::int64_t kMaxGhostLapMicroseconds =
    static_cast<std::int64_t>(kMaxGhostSamples) * kTickMicroseconds;

// The track whose bridge moves: every sample of a lap there carries a bridge record.
inline constexpr std::uint32_t kGhostBridgeTrack = 5;

}  // namespace tvn::runtime

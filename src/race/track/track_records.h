#pragma once

#include <array>
#include <cstdint>

#include "audio/sound_effect_table.h"
#include "common/chip_ram_image.h"
#include "race/track/fixed_point_trig.h"
#include "race/track/track_tables.h"

// The track-side records the race logic works on, each copied out of the image at fixed
// addresses after a track is loaded. Each record owns its copy of the `TrackTables` head.
namespace tvn {

// Track progress and the near-track renderer.
struct TrackProgressData {
    TrackTables tables;
    std::array<std::uint8_t, 256> cellGrid{};         // b 0x1C280 + row x 16 + column; 255 none
    std::array<std::uint8_t, 100> segmentCell{};      // b 0x1C588 + i: row << 4 | column
    std::array<std::uint16_t, 2048> arctangent{};     // w 0x1CC46 + 2k: angle of k / 2048
    std::array<std::uint16_t, 2048> hypotenuse{};     // w 0x1DC46 + 2k
    std::array<std::uint8_t, 12> curvePerspective{};  // b 0x5C6B8 + curve type

    friend bool operator==(const TrackProgressData&, const TrackProgressData&) = default;
};

struct OpponentTrackData {
    TrackProgressData progress;
    std::array<std::uint8_t, 100> segmentSpeed{};     // b 0x1C952 + i
    std::array<std::uint8_t, 32> skillFlags{};        // b 0x1ED8A + k
    std::array<std::uint8_t, 16> manoeuvrePattern{};  // b 0x5BE34 + k
    std::array<std::uint8_t, 4096> tilt{};            // b 0x1E74A + k
    std::array<std::uint16_t, 3> settlingWords{};     // w 0x642EA, 0x642EC, 0x642EE
    std::uint8_t speedCap = 0;                        // b 0x63CE0

    friend bool operator==(const OpponentTrackData&, const OpponentTrackData&) = default;
};

struct RestartTrackData {
    TrackTables tables;
    std::array<std::uint8_t, 100> segmentCell{};      // b 0x1C588 + i
    std::array<std::uint8_t, 16> typeRestartFlags{};  // b 0x1F0C2 + t; bit 7: no restart
    std::array<std::uint8_t, 256> noRestartList{};    // b 0x1C8E8 + k
    std::uint8_t noRestartCount = 0;                  // b 0x1CA2F

    friend bool operator==(const RestartTrackData&, const RestartTrackData&) = default;
};

struct PlayerStepTables {
    TrackTables tables;
    QuarterCosineTable quarterCosine{};             // w 0x1CA42 + 2k
    std::array<std::uint8_t, 22> selectorBytes{};   // b 0x1EC46 + k
    std::array<std::uint8_t, 128> responseTable{};  // b 0x1EECA + k
    std::array<std::uint16_t, 3> headingBias{};     // w 0x6125A + 2k
    std::array<std::uint16_t, 4> angleLimits{};     // w 0x61AD4 + 2k
    SoundEffectTable soundEffects;                  // refreshed every tick

    friend bool operator==(const PlayerStepTables&, const PlayerStepTables&) = default;
};

struct TrackDistanceTable {
    std::array<std::uint16_t, 100> segmentStartDistance{};  // w 0x1C7E0 + 2i
    std::uint16_t trackLength = 0;                          // w 0x1CA1E

    friend bool operator==(const TrackDistanceTable&, const TrackDistanceTable&) = default;
};

TrackProgressData readTrackProgressData(const ChipRamImage& image);
OpponentTrackData readOpponentTrackData(const ChipRamImage& image);
RestartTrackData readRestartTrackData(const ChipRamImage& image);
PlayerStepTables readPlayerStepTables(const ChipRamImage& image);
SoundEffectTable readSoundEffectTable(const ChipRamImage& image);
TrackDistanceTable readTrackDistanceTable(const ChipRamImage& image);
QuarterCosineTable readQuarterCosineTable(const ChipRamImage& image);

// Replaces the `TrackTables` head of a larger record (the per-tick refresh on the moving
// bridge's track).
void assignTrackTables(TrackProgressData& target, const TrackTables& source);
void assignTrackTables(OpponentTrackData& target, const TrackTables& source);
void assignTrackTables(RestartTrackData& target, const TrackTables& source);
void assignTrackTables(PlayerStepTables& target, const TrackTables& source);

}  // namespace tvn

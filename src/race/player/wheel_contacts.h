#pragma once

#include <array>
#include <cstdint>

#include "race/player/wheel_contact_filters.h"
#include "race/track/segment_geometry.h"
#include "race/track/track_tables.h"

namespace tvn {

// What the car motion hands the contact search: three samples (lateral and along offsets,
// rear sample last), the bases they are added to, the car's segment, the lateral byte used when
// the scaled lateral overflows, and the speed and pitch bytes handed on to the filter.
struct WheelContactInputs {
    std::array<std::uint16_t, 3> lateralOffset{};  // a_k, signed
    std::array<std::uint16_t, 3> alongOffset{};    // b_k, signed
    std::uint16_t lateralBase = 0;
    std::uint16_t alongBase = 0;
    std::uint8_t segment = 0;
    std::uint8_t defaultLateral = 0;
    std::uint8_t speedByte = 0;
    std::uint8_t pitchByte = 0;
};

// The contact search's own state, kept by the car motion between steps.
struct WheelContactState {
    SegmentGeometry geometry;
    std::uint8_t segment = 0;
    std::uint8_t keptLateral = 0;   // g of the first sample, inverted on reversed segments
    std::uint16_t lateralWord = 0;  // the last lateral found outside the road
    std::array<std::uint16_t, 4> heights{};
    std::array<std::uint32_t, 3> storedHeights{};  // per sample
    std::uint32_t sharedHeight = 0;
    std::uint8_t flags = 0;
    std::uint8_t kerbByte = 0;
    std::uint8_t sideByte = 0;
};

struct WheelContactSample {
    std::uint8_t sampleNumber = 0;
    std::uint8_t segment = 0;
    std::uint8_t lateralFraction = 0;  // g
    std::uint8_t alongFraction = 0;    // low byte of m
    std::uint8_t reversedFlag = 0;
    std::uint8_t flags = 0;
    std::uint16_t lateralWord = 0;
    std::array<std::uint16_t, 4> heights{};
    std::int32_t interpolatedHeight = 0;
    std::uint32_t storedHeight = 0;
    std::uint32_t rawHeight = 0;

    friend bool operator==(const WheelContactSample&, const WheelContactSample&) = default;
};

// The three height samples under the car, rear first; sample k lands at index k. Fails with
// "Track segment count must be in [1,100]" (std::invalid_argument) and "Player segment outside
// loaded track" (std::out_of_range).
std::array<WheelContactSample, 3> computeWheelContacts(const TrackTables& tables,
                                                       const WheelContactInputs& inputs,
                                                       WheelContactState& state);

}  // namespace tvn

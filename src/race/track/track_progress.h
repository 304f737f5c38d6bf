#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/track_progress_state.h"
#include "race/track/track_records.h"

namespace tvn {

// The four car words the progress step is handed: pitch (w 0x1BCE4), heading (w 0x1BCE6), the
// camera height word (w 0x1BD38) and a word whose high byte is the angle byte (b 0x1BC45) and
// whose low byte is the heading byte (b 0x1BC4B).
struct TrackProgressCarWords {
    std::uint16_t pitch = 0;
    std::uint16_t heading = 0;
    std::uint16_t cameraHeight = 0;
    std::uint16_t angleWord = 0;

    std::uint8_t angleByte() const { return static_cast<std::uint8_t>(angleWord >> 8); }
    std::uint8_t headingByte() const { return static_cast<std::uint8_t>(angleWord); }
};

TrackProgressCarWords readTrackProgressCarWords(const ChipRamImage& image);

// Rotates the car's position into its heading quadrant and derives the cell, fraction, eye
// height and in-cell offsets the segment search works with.
void toQuadrantFrame(const TrackProgressCarWords& car, TrackProgressState& state);

// One progress step: which segment the car is on, where on it, and whether it left the road.
// Returns false (off-track byte 0xC0) when no segment holds the car. Fails with "Track progress
// requires 1..100 loaded segments" (std::invalid_argument) and "Track grid references an
// unloaded segment" (std::out_of_range).
bool stepTrackProgress(const TrackProgressData& track, const TrackProgressCarWords& car,
                       TrackProgressState& state);

}  // namespace tvn

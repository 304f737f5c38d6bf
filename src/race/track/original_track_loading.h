#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/segment_geometry.h"

// Loading one of the eight original tracks into the image: the decoded segment tables, the cell
// grid, the opponent's skill and speed bytes and the generated track point stream. Everything
// lands at the original addresses; nothing is kept outside the image. A track id above 7 fails
// with "Original track ID must be0..7" (std::out_of_range) before anything is written.
namespace tvn {

enum class TrackSide { A, B };

// The whole load of track 0..7.
void loadOriginalTrack(ChipRamImage& image, std::uint32_t trackId);

// Decodes the track's segment stream into the per-segment tables, copies its trailer and lists,
// sets the opponent's skill and per-segment speed bytes. Fails with "Encoded track has invalid
// segment count", "Invalid encoded track repeat stream" and "Encoded track metadata exceeds
// buffers" (std::runtime_error), leaving the image as far as the decoder got.
void decodeEncodedTrack(ChipRamImage& image, std::uint32_t trackId);

// The skill step of the decoder: steps the random generator 258 times.
void setupOpponentSkill(ChipRamImage& image, std::uint32_t trackId);

// The generated point stream of the given track, or of the track stored at 0x1CA33.
void buildGeneratedTrackStream(ChipRamImage& image, std::uint32_t trackId);
void rebuildTrackPoints(ChipRamImage& image);

// The per-point flags and heights of one segment in the point work tables.
void writeSegmentHeights(ChipRamImage& image, const SegmentGeometry& geometry,
                         std::uint8_t segment);

// One height of a side's piece profile, read from the database in the image.
std::uint16_t pieceHeight(const ChipRamImage& image, const SegmentGeometry& geometry,
                          TrackSide side, std::uint32_t point);

// Copies a `SegmentGeometry` into its image bytes (the geometry copy).
void storeSegmentGeometry(ChipRamImage& image, const SegmentGeometry& geometry);

// Fails with "Original track ID must be0..7" (std::out_of_range) for an id above 7.
void requireOriginalTrackId(std::uint32_t trackId);

}  // namespace tvn

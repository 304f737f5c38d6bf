#pragma once

#include <cstdint>
#include <vector>

#include "common/chip_ram_image.h"
#include "storage/checkpoint_fields.h"

// A Chip RAM image stored as the runs of bytes that differ from a base image (the session's
// pristine image): a u32 run count, then per run a u32 start, a u32 length and the bytes, in
// ascending order. Restoring lays the runs over a copy of the base image.
namespace tvn::runtime {

// Every second byte differing gives the most runs a written list can hold.
constexpr std::uint32_t kMaxChipRamRanges = ChipRamImage::kSize / 2;

// Appends the list of maximal runs of `image` against `base`: every byte inside a run differs,
// the bytes around it are equal. Fails only by running out of memory.
void appendChipRamRanges(std::vector<std::uint8_t>& out, const ChipRamImage& base,
                         const ChipRamImage& image);

// Reads one list at the cursor and copies each run into `target` (which the caller filled with
// the base image); bytes outside the runs keep what the target held. Runs may touch but never
// overlap or go backwards. Failures (std::runtime_error): "Too many checkpoint ranges" (checked
// before any run), "Invalid checkpoint range", "Truncated checkpoint"; the target is then partly
// written and must be discarded.
void readChipRamRanges(CheckpointCursor& cursor, ChipRamImage& target);

}  // namespace tvn::runtime

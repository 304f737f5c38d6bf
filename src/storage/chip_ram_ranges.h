#pragma once

#include <cstdint>
#include <span>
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
// before any run), "Invalid checkpoint range", "Truncated checkpoint"; the whole list is checked
// before any run is copied, so a failure leaves the target as it was.
void readChipRamRanges(CheckpointCursor& cursor, ChipRamImage& target);

// The check of readChipRamRanges without the copy: the list at the cursor is read and checked
// with the same failures, and its bytes are returned for layChipRamRanges and
// clearChipRamRanges, so that a decoder can lay the runs later, over storage of its choosing.
std::span<const std::uint8_t> checkChipRamRanges(CheckpointCursor& cursor);

// Copies each run of a list that checkChipRamRanges accepted into `target`.
void layChipRamRanges(std::span<const std::uint8_t> checkedList, ChipRamImage& target);

// Puts `base`'s bytes back under each run of a list that checkChipRamRanges accepted: a target
// that held the base image before the list was laid holds it again, at the cost of the runs'
// bytes rather than of the whole image.
void clearChipRamRanges(std::span<const std::uint8_t> checkedList, const ChipRamImage& base,
                        ChipRamImage& target);

}  // namespace tvn::runtime

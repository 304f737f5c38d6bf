#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"

namespace tvn {

// Bounded big-endian accessors of the object layout: the whole value must lie inside the
// image, else std::invalid_argument "Native asset word outside memory".
std::uint16_t readAssetWord(const ChipRamImage& image, std::uint32_t address);
void writeAssetWord(ChipRamImage& image, std::uint32_t address, std::uint16_t value);
void writeAssetLong(ChipRamImage& image, std::uint32_t address, std::uint32_t value);

// Lays out software object `index` (0..51) from the object sheet at `writePosition`, records
// the position in the pointer table and advances it past the object. Objects 37..48 become
// hardware sprites (position and control words, two planes, a zero terminator); the others
// masked blitter objects (mask and four planes per cell). A descriptor whose extent leaves the
// 20 x 200 sheet fails with std::invalid_argument "Native asset graphic extent outside
// original image".
void layOutSoftwareObject(ChipRamImage& image, int index, std::uint32_t& writePosition);

}  // namespace tvn

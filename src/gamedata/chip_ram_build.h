#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "common/chip_ram_image.h"
#include "gamedata/disk_variant.h"

namespace tvn {

// The session's loaded game data: the prepared image and the payload exactly as read from the
// asset pack, for the steps that need the original data before any game step changed it.
struct NativeGameData {
    std::unique_ptr<ChipRamImage> image;
    std::vector<std::uint8_t> payload;
};

// Reads and validates the pack, loads and prepares the image and sets the new-game state. Any
// failure frees the image and passes on.
NativeGameData buildChipRamImage(const std::filesystem::path& packPath,
                                 std::span<const DiskVariant> variants = builtinDiskVariants());

// A zeroed image with `payload` at its load address, prepared by prepareNativeAssets: the image
// before the new-game state is set.
std::unique_ptr<ChipRamImage> loadPreparedImage(std::span<const std::uint8_t> payload);

// The preparation the original game performs on its own data before the first menu: screen
// pointers, hardware sprites, signed samples, engine octaves, the start picture and the
// software objects.
void prepareNativeAssets(ChipRamImage& image);

}  // namespace tvn

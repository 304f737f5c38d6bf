#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "gamedata/disk_variant.h"

namespace tvn {

// "torvane.tvn-assets": an 88-byte little-endian header ("TVNDATA1", version 1, header size,
// the two digests, load address, payload length) followed by the payload byte for byte.
inline constexpr std::size_t kAssetPackHeaderBytes = 88;
inline constexpr std::size_t kAssetPackBytes = 408'628;

// The pack bytes for `payload` (kPayloadBytes) of the release `variant`.
std::vector<std::uint8_t> buildAssetPack(const DiskVariant& variant,
                                         std::span<const std::uint8_t> payload);

// The release whose pack `pack` is: every check of readAssetPack after the read (the size, the
// header's fixed fields, then the digests), on bytes already in memory and without copying them.
// Every failure is a std::runtime_error with readAssetPack's message.
DiskVariant checkAssetPack(std::span<const std::uint8_t> pack,
                           std::span<const DiskVariant> variants = builtinDiskVariants());

// The payload of a fully validated pack. Every failure is a std::runtime_error with its fixed
// message.
std::vector<std::uint8_t> readAssetPack(
    const std::filesystem::path& packPath,
    std::span<const DiskVariant> variants = builtinDiskVariants());

}  // namespace tvn

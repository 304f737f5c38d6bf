#pragma once

#include <cstdint>
#include <optional>

#include "common/chip_ram_image.h"

// The asset image identity: the digest of the pristine image that every native checkpoint
// carries, so that its runs are only ever laid over the image they were taken against.
namespace tvn::runtime {

// One digest that stands for another: the base image whose FNV-1a-64 digest is `digest` carries
// `identity` instead, so its checkpoints are accepted wherever `identity` is expected.
struct AssetImageIdentitySubstitution {
    std::uint64_t digest = 0;
    std::uint64_t identity = 0;
};

// The program ships without a substitution: every digest is its own identity.
inline constexpr std::optional<AssetImageIdentitySubstitution> kAssetImageIdentitySubstitution =
    std::nullopt;

// The identity a digest maps to under `substitution`: its replacement for the one digest it
// names, the digest itself otherwise.
std::uint64_t assetImageIdentityOfDigest(
    std::uint64_t digest, const std::optional<AssetImageIdentitySubstitution>& substitution);

// FNV-1a-64 over all 524,288 bytes in address order, then the program's substitution.
std::uint64_t computeAssetImageIdentity(const ChipRamImage& image);

}  // namespace tvn::runtime

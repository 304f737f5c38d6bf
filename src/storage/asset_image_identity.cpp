/*
 * Hashes the image and then swaps the digest for another identity only on an exact match with the
 * substitution; with none set, the digest passes through unchanged.
 */
#include "storage/asset_image_identity.h"

#include "common/fnv1a64.h"

namespace tvn::runtime {

std::uint64_t assetImageIdentityOfDigest(
    std::uint64_t digest, const std::optional<AssetImageIdentitySubstitution>& substitution) {
    if (substitution && digest == substitution->digest) {
        return substitution->identity;
    }
    return digest;
}

std::uint64_t computeAssetImageIdentity(const ChipRamImage& image) {
    return assetImageIdentityOfDigest(fnv1a64(image.bytes()), kAssetImageIdentitySubstitution);
}

}  // namespace tvn::runtime

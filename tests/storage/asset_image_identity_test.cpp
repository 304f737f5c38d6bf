/*
 * Pins the identity of a chip RAM image: the FNV-1a-64 digest of its bytes, unless a substitution
 * names exactly that digest and puts its own identity in its place.
 */
#include "storage/asset_image_identity.h"

#include <gtest/gtest.h>

#include "common/fnv1a64.h"

namespace tvn::runtime {
namespace {

TEST(AssetImageIdentity, IsThePlainDigestWithoutASubstitution) {
    // FNV-1a-64 of 524,288 zero bytes.
    EXPECT_EQ(computeAssetImageIdentity(ChipRamImage()), 0xfc31bff590c22325u);
    ChipRamImage changed;
    // 0x7FFFF is the last of the 524,288 bytes, so a digest that stopped short of the end would
    // still give the all-zero value.
    changed.writeByte(0x7FFFF, 1);
    EXPECT_EQ(computeAssetImageIdentity(changed), fnv1a64(changed.bytes()));
    EXPECT_NE(computeAssetImageIdentity(changed), 0xfc31bff590c22325u);
}

TEST(AssetImageIdentity, ASubstitutionReplacesExactlyItsOwnDigest) {
    const AssetImageIdentitySubstitution substitution{.digest = 0xfc31bff590c22325u,
                                                      .identity = 0x0123456789ABCDEFu};
    EXPECT_EQ(assetImageIdentityOfDigest(0xfc31bff590c22325u, substitution), 0x0123456789ABCDEFu);
    // One below the digest to replace: a near match passes through unchanged.
    EXPECT_EQ(assetImageIdentityOfDigest(0xfc31bff590c22324u, substitution), 0xfc31bff590c22324u);
    EXPECT_EQ(assetImageIdentityOfDigest(0x0123456789ABCDEFu, substitution), 0x0123456789ABCDEFu)
        << "the replacing value is its own identity too";
    EXPECT_EQ(assetImageIdentityOfDigest(0xfc31bff590c22325u, std::nullopt), 0xfc31bff590c22325u);
}

}  // namespace
}  // namespace tvn::runtime

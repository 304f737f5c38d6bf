/*
 * Checks the table of supported disk releases: its contents and order, the text listing its names,
 * and the lookup by whole-disk digest. The lookup tests use synthetic or hand-made tables, because
 * the built-in one may hold empty digests.
 */
#include "gamedata/disk_variant.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "fixtures/synthetic_disk.h"

namespace tvn {
namespace {

// The order matters to callers, because the name list follows it and a lookup returns the first
// match.
TEST(DiskVariantTest, BuiltinTableHoldsBothReleasesInSearchOrder) {
    const auto variants = builtinDiskVariants();
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].displayName, u"Morvath (MRV)");
    EXPECT_EQ(variants[1].displayName, u"Saltmire");
    for (const DiskVariant& variant : variants) {
        // Configure-time values: either absent or 64 lowercase hexadecimal digits.
        for (const std::string& digest : {variant.diskSha256, variant.payloadSha256}) {
            if (!digest.empty()) {
                EXPECT_EQ(digest.size(), 64u) << digest;
                EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos)
                    << digest;
            }
        }
    }
}

TEST(DiskVariantTest, ListsDisplayNamesInTableOrder) {
    EXPECT_EQ(listSupportedDiskVariants(builtinDiskVariants()), u"Morvath (MRV), Saltmire");
    EXPECT_EQ(listSupportedDiskVariants(fixtures::syntheticDiskVariants()),
              u"Morvath (MRV), Saltmire");

    const std::vector<DiskVariant> one = {{u"Only", "", ""}};
    EXPECT_EQ(listSupportedDiskVariants(one), u"Only");
    // Names are joined with a comma and a space, so one row has no separator and an empty table
    // gives an empty string.
    EXPECT_EQ(listSupportedDiskVariants({}), u"");
}

TEST(DiskVariantTest, FindsEachRowByItsWholeDiskDigest) {
    const auto variants = fixtures::syntheticDiskVariants();
    for (const DiskVariant& wanted : variants) {
        const auto found = findDiskVariant(wanted.diskSha256, variants);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->displayName, wanted.displayName);
        EXPECT_EQ(found->payloadSha256, wanted.payloadSha256);
    }
    // The payload digest is not a key.
    EXPECT_FALSE(findDiskVariant(variants[0].payloadSha256, variants).has_value());
}

TEST(DiskVariantTest, FirstMatchingRowWins) {
    // Both rows share the disk digest and differ in name and payload digest, so only their order
    // can decide the result.
    const std::string digest(64, 'a');
    const std::vector<DiskVariant> variants = {{u"First", digest, std::string(64, '1')},
                                               {u"Second", digest, std::string(64, '2')}};
    const auto found = findDiskVariant(digest, variants);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->displayName, u"First");
}

TEST(DiskVariantTest, MatchesOnlyTheExactDigest) {
    const auto variants = fixtures::syntheticDiskVariants();
    const std::string& digest = variants[0].diskSha256;
    std::string upper = digest;
    for (char& c : upper) {
        // toupper is undefined for negative values, hence the detour through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A digest made of decimal digits alone would equal its upper-case form, and the first probe
    // would then rightly match.
    ASSERT_NE(upper, digest);

    // The probes differ in letter case, lack the last digit, have one digit or a leading space too
    // many, or are empty.
    for (const std::string& probe :
         {upper, digest.substr(0, 63), digest + "0", " " + digest, std::string()}) {
        EXPECT_FALSE(findDiskVariant(probe, variants).has_value()) << "'" << probe << "'";
    }
}

TEST(DiskVariantTest, RowWithoutDigestsMatchesNothing) {
    // Comparing the empty key with the row's empty digest would succeed, so the lookup has to rule
    // this case out explicitly.
    const std::vector<DiskVariant> variants = {{u"Unconfigured", "", ""}};
    EXPECT_FALSE(findDiskVariant("", variants).has_value());
}

}  // namespace
}  // namespace tvn

/*
 * Checks that a game payload survives being wrapped in an asset pack and read back, and that
 * damaged or foreign packs are refused with the expected message. buildAssetPack puts an 88-byte
 * header in front of the payload. The file-based tests write such a pack to a temporary folder,
 * sometimes spoil one aspect of it, and compare the text of the runtime error from readAssetPack.
 * checkAssetPack gets the same bytes without a file. Both readers receive a table of known
 * releases, which is mostly filled with synthetic ones here.
 */
#include "gamedata/asset_pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "gamedata/adf_geometry.h"

namespace tvn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The expected texts are literals, so a changed wording in the reader makes these tests fail. Each
// text stands for a different ground of refusal: the size, the first 16 header bytes, everything
// after them, and a file that cannot be opened.
constexpr char kExtentMessage[] = "Asset pack has an invalid extent";
constexpr char kVersionMessage[] = "Unsupported local asset pack version";
constexpr char kDigestMessage[] = "Local asset pack failed source/payload SHA-256 validation";
constexpr char kMissingMessage[] =
    "Game data is missing or unreadable. Choose your supported original ADF to import it.";

// Truncation lets a test write the same path repeatedly, even with a shorter pack. A fatal
// assertion returns only from this helper, so after a failed write the calling test still goes on.
void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The message of the runtime error readAssetPack throws, or "" when it succeeds.
std::string readFailure(const std::filesystem::path& path, std::span<const DiskVariant> variants) {
    return fixtures::runtimeErrorOf([&] { readAssetPack(path, variants); });
}

// Built once: the synthetic releases take a moment to build and hash.
const std::vector<DiskVariant>& syntheticVariants() {
    // The static local is built on the first call and lives until the program ends, so callers may
    // keep the returned reference.
    static const std::vector<DiskVariant> variants = fixtures::syntheticDiskVariants();
    return variants;
}

// These digests are patterns, not hashes of the payload. The builder therefore has to copy them
// from the variant for the header to match.
TEST(BuildAssetPackTest, LaysOutTheHeaderAndPayload) {
    const DiskVariant variant{u"Morvath (MRV)",
                              "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                              "f0e1d2c3b4a5968778695a4b3c2d1e0ff0e1d2c3b4a5968778695a4b3c2d1e0f"};
    const Bytes payload = fixtures::buildSyntheticPayload();
    const Bytes pack = buildAssetPack(variant, payload);
    // 88 header bytes plus 408,540 payload bytes make 408,628. The check is fatal because the
    // iterator arithmetic below relies on that size.
    ASSERT_EQ(pack.size(), 408'628u);

    // Numbers are stored low byte first, so 0xE700 becomes 00 e7 00 00. Each digest shrinks from
    // 64 hexadecimal digits to 32 raw bytes, with the digit pair "01" becoming the byte 0x01.
    const Bytes header(pack.begin(), pack.begin() + 88);
    const Bytes expected = {
        'T',  'V',  'N',  'D',  'A',  'T',  'A',  '1',   // magic
        0x01, 0x00, 0x00, 0x00,                          // version 1
        0x58, 0x00, 0x00, 0x00,                          // header size 88
        0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,  // whole-disk digest
        0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,  //
        0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,  //
        0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,  //
        0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87,  // payload digest
        0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f,  //
        0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87,  //
        0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f,  //
        0x00, 0xe7, 0x00, 0x00,                          // load address 0xE700
        0xdc, 0x3b, 0x06, 0x00,                          // payload length 408,540 = 0x63BDC
    };
    EXPECT_EQ(header, expected);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), pack.begin() + 88));
}

TEST(BuildAssetPackTest, RefusesBadArguments) {
    const DiskVariant variant = syntheticVariants()[0];
    const Bytes payload = fixtures::buildSyntheticPayload();
    // One byte too few is enough for a refusal.
    EXPECT_THROW(buildAssetPack(variant, Bytes(payload.begin(), payload.end() - 1)),
                 std::invalid_argument);
    // The digest keeps its 64 hexadecimal digits; only the upper-case letters make it
    // unacceptable.
    DiskVariant upper = variant;
    upper.diskSha256[0] = 'A';
    upper.diskSha256[1] = 'B';
    EXPECT_THROW(buildAssetPack(upper, payload), std::invalid_argument);
    EXPECT_THROW(buildAssetPack({u"Unconfigured", "", ""}, payload), std::invalid_argument);
}

// GoogleTest constructs this fixture anew for each test, so a test may alter its members freely.
// The members initialise in declaration order: pack needs variants and payload, and path needs
// folder, so they must not be reordered.
class ReadAssetPackTest : public testing::Test {
protected:
    fixtures::TemporaryFolder folder;
    const std::vector<DiskVariant>& variants = syntheticVariants();
    Bytes payload = fixtures::buildSyntheticPayload(fixtures::SyntheticRelease::First);
    Bytes pack = buildAssetPack(variants[0], payload);
    std::filesystem::path path = folder / "torvane.tvn-assets";
};

TEST_F(ReadAssetPackTest, ReturnsThePayloadOfAValidPack) {
    writeBytes(path, pack);
    EXPECT_EQ(readAssetPack(path, variants), payload);

    // The second release takes the same path through the reader, which must find a row that is not
    // the first in the table.
    const Bytes second = fixtures::buildSyntheticPayload(fixtures::SyntheticRelease::Second);
    writeBytes(path, buildAssetPack(variants[1], second));
    EXPECT_EQ(readAssetPack(path, variants), second);
}

TEST_F(ReadAssetPackTest, CheckInMemoryNamesTheReleaseAndRefusesAWrongSize) {
    // The digest identifies the returned row, because the check hands back the matching variant
    // and not the payload.
    EXPECT_EQ(checkAssetPack(pack, variants).diskSha256, variants[0].diskSha256);
    const Bytes second = buildAssetPack(
        variants[1], fixtures::buildSyntheticPayload(fixtures::SyntheticRelease::Second));
    EXPECT_EQ(checkAssetPack(second, variants).diskSha256, variants[1].diskSha256);

    Bytes longer = pack;
    longer.push_back(0);
    // The three sizes are nothing at all, a header without payload, and one byte too many.
    for (const std::span<const std::uint8_t> bytes :
         {std::span<const std::uint8_t>(), std::span<const std::uint8_t>(pack).first(88),
          std::span<const std::uint8_t>(longer)}) {
        EXPECT_EQ(fixtures::runtimeErrorOf([&] { checkAssetPack(bytes, variants); }),
                  kExtentMessage)
            << bytes.size();
    }
}

TEST_F(ReadAssetPackTest, RefusesAMissingOrUnopenablePack) {
    EXPECT_EQ(readFailure(path, variants), kMissingMessage);
    // A directory now stands where the pack should be: the path exists but cannot be read as a
    // file, and the message stays the same as for a missing one.
    std::filesystem::create_directory(path);
    EXPECT_EQ(readFailure(path, variants), kMissingMessage);
}

TEST_F(ReadAssetPackTest, RefusesAWrongSize) {
    // An empty file, a bare header and a pack lacking its last byte all fail on size, although the
    // last two begin with a valid header.
    for (const std::size_t size : {std::size_t{0}, std::size_t{88}, kAssetPackBytes - 1}) {
        writeBytes(path, Bytes(pack.begin(), pack.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_EQ(readFailure(path, variants), kExtentMessage) << size;
    }
    Bytes longer = pack;
    longer.push_back(0);
    writeBytes(path, longer);
    EXPECT_EQ(readFailure(path, variants), kExtentMessage);
}

// One parameter set: the byte to damage, counted from the start of the pack, and the message that
// must follow. PrintTo makes GoogleTest show the name instead of the raw bytes of the struct.
struct ChangedByte {
    const char* name;
    std::size_t offset;
    const char* message;
    friend void PrintTo(const ChangedByte& value, std::ostream* out) { *out << value.name; }
};

class ReadAssetPackChangedByteTest : public ReadAssetPackTest,
                                     public testing::WithParamInterface<ChangedByte> {};

TEST_P(ReadAssetPackChangedByteTest, RefusesThePack) {
    // Flipping the lowest and then the highest bit guarantees a changed byte each time, whatever
    // its value was. Each round starts from a fresh copy, so exactly one bit is wrong.
    for (const std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
        Bytes changed = pack;
        changed[GetParam().offset] ^= flip;
        writeBytes(path, changed);
        EXPECT_EQ(readFailure(path, variants), GetParam().message) << int{flip};
        // The check over bytes in memory refuses the same pack with the same message.
        EXPECT_EQ(fixtures::runtimeErrorOf([&] { checkAssetPack(changed, variants); }),
                  GetParam().message)
            << int{flip};
    }
}

// The offsets are the first and last byte of each header field and of the payload, plus the
// payload's middle at 88 + 408,540 / 2. Offsets 0 to 15 cover magic, version and header size and
// give the version message. From 16 on, even a wrong load address or length gives the digest
// message.
INSTANTIATE_TEST_SUITE_P(Offsets, ReadAssetPackChangedByteTest,
                         testing::Values(ChangedByte{"MagicFirst", 0, kVersionMessage},
                                         ChangedByte{"MagicLast", 7, kVersionMessage},
                                         ChangedByte{"VersionLow", 8, kVersionMessage},
                                         ChangedByte{"VersionHigh", 11, kVersionMessage},
                                         ChangedByte{"HeaderSizeLow", 12, kVersionMessage},
                                         ChangedByte{"HeaderSizeHigh", 15, kVersionMessage},
                                         ChangedByte{"DiskDigestFirst", 16, kDigestMessage},
                                         ChangedByte{"DiskDigestLast", 47, kDigestMessage},
                                         ChangedByte{"PayloadDigestFirst", 48, kDigestMessage},
                                         ChangedByte{"PayloadDigestLast", 79, kDigestMessage},
                                         ChangedByte{"LoadAddressLow", 80, kDigestMessage},
                                         ChangedByte{"LoadAddressHigh", 83, kDigestMessage},
                                         ChangedByte{"PayloadLengthLow", 84, kDigestMessage},
                                         ChangedByte{"PayloadLengthHigh", 87, kDigestMessage},
                                         ChangedByte{"PayloadFirst", 88, kDigestMessage},
                                         ChangedByte{"PayloadMiddle", 88 + 204'270, kDigestMessage},
                                         ChangedByte{"PayloadLast", 408'627, kDigestMessage}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadAssetPackTest, RefusesAPackOfAReleaseOutsideTheTable) {
    writeBytes(path, pack);
    // The pack itself is valid; it fails only because its release is not in the table passed in.
    const std::vector<DiskVariant> onlySecond = {variants[1]};
    EXPECT_EQ(readFailure(path, onlySecond), kDigestMessage);
    // A build without configured digests knows no release at all.
    EXPECT_EQ(readFailure(path, builtinDiskVariants()), kDigestMessage);
}

TEST_F(ReadAssetPackTest, RefusesAHeaderMixingTwoReleases) {
    // The first release's disk digest over the second release's payload and payload digest:
    // each digest is genuine, but they do not belong together.
    const Bytes second = fixtures::buildSyntheticPayload(fixtures::SyntheticRelease::Second);
    // The pack's payload does match the payload digest in its header, so the refusal has to come
    // from comparing both digests with the same table row.
    const DiskVariant mixed{u"Mixed", variants[0].diskSha256, variants[1].payloadSha256};
    writeBytes(path, buildAssetPack(mixed, second));
    EXPECT_EQ(readFailure(path, variants), kDigestMessage);
}

}  // namespace
}  // namespace tvn

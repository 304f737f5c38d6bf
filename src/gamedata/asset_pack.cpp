/*
 * Builds the asset pack in memory and validates it on the way back. buildAssetPack and
 * checkAssetPack share the offsets below, so a change of layout has to be made in both.
 * readAssetPack handles the file, passes its bytes to checkAssetPack and returns the payload
 * without the header. Any mismatch ends in an exception, so a caller that gets a result holds a
 * payload whose digest belongs to a row of the given table.
 */
#include "gamedata/asset_pack.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "common/byte_order.h"
#include "common/hex.h"
#include "common/image_map/prepared_image_addresses.h"
#include "gamedata/adf_geometry.h"
#include "platform/file_io.h"
#include "platform/sha256.h"

namespace tvn {

namespace {

constexpr std::string_view kMagic = "TVNDATA1";
constexpr std::uint32_t kVersion = 1;

// Header field offsets.
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kHeaderSizeOffset = 12;
// The manifest reader fetches the disk digest from this same offset with constants of its own.
constexpr std::size_t kDiskDigestOffset = 16;
constexpr std::size_t kPayloadDigestOffset = 48;
constexpr std::size_t kLoadAddressOffset = 80;
// The fields follow each other without gaps: 16 + 32 = 48, 48 + 32 = 80, and 84 + 4 = 88, the
// header size.
constexpr std::size_t kPayloadLengthOffset = 84;
constexpr std::size_t kDigestBytes = 32;

static_assert(kAssetPackBytes == kAssetPackHeaderBytes + kPayloadBytes);

std::array<std::uint8_t, kDigestBytes> digestBytes(const std::string& hex) {
    const auto bytes = bytesFromHex(hex);
    if (!bytes) {
        throw std::invalid_argument("Disk variant digest must be 64 lowercase hexadecimal digits");
    }
    return *bytes;
}

[[noreturn]] void failDigests() {
    throw std::runtime_error("Local asset pack failed source/payload SHA-256 validation");
}

}  // namespace

std::vector<std::uint8_t> buildAssetPack(const DiskVariant& variant,
                                         std::span<const std::uint8_t> payload) {
    // The exact size matters because the last copy below would otherwise run past the end of the
    // pack or leave zeros in it.
    if (payload.size() != kPayloadBytes) {
        throw std::invalid_argument("Asset pack payload must be 408,540 bytes");
    }
    const auto diskDigest = digestBytes(variant.diskSha256);
    const auto payloadDigest = digestBytes(variant.payloadSha256);

    std::vector<std::uint8_t> pack(kAssetPackBytes);
    std::copy(kMagic.begin(), kMagic.end(), pack.begin());
    storeLittleEndian32(&pack[kVersionOffset], kVersion);
    storeLittleEndian32(&pack[kHeaderSizeOffset],
                        static_cast<std::uint32_t>(kAssetPackHeaderBytes));
    std::copy(diskDigest.begin(), diskDigest.end(), pack.begin() + kDiskDigestOffset);
    std::copy(payloadDigest.begin(), payloadDigest.end(), pack.begin() + kPayloadDigestOffset);
    storeLittleEndian32(&pack[kLoadAddressOffset], prepared_image_address::kPayloadLoadAddress);
    storeLittleEndian32(&pack[kPayloadLengthOffset], static_cast<std::uint32_t>(kPayloadBytes));
    std::copy(payload.begin(), payload.end(), pack.begin() + kAssetPackHeaderBytes);
    return pack;
}

std::vector<std::uint8_t> readAssetPack(const std::filesystem::path& packPath,
                                        std::span<const DiskVariant> variants) {
    auto file = platform::InputFile::open(packPath);
    if (!file) {
        throw std::runtime_error(
            "Game data is missing or unreadable. Choose your supported original ADF to import it.");
    }
    // The size is checked before anything is read, so a large file is never loaded.
    const auto size = file->size();
    if (!size || *size != kAssetPackBytes) {
        throw std::runtime_error("Asset pack has an invalid extent");
    }
    std::vector<std::uint8_t> pack(kAssetPackBytes);
    if (!file->readExact(pack)) {
        throw std::runtime_error("Asset pack read failed");
    }
    checkAssetPack(pack, variants);
    // Returns a copy of the bytes after the header.
    return {pack.begin() + kAssetPackHeaderBytes, pack.end()};
}

DiskVariant checkAssetPack(std::span<const std::uint8_t> pack,
                           std::span<const DiskVariant> variants) {
    // This comes first because the code below uses fixed offsets without further bounds checks.
    if (pack.size() != kAssetPackBytes) {
        throw std::runtime_error("Asset pack has an invalid extent");
    }
    // The length is given explicitly, as the magic is not followed by a terminator in the pack.
    const std::string_view magic(reinterpret_cast<const char*>(pack.data()), kMagic.size());
    if (magic != kMagic || loadLittleEndian32(&pack[kVersionOffset]) != kVersion ||
        loadLittleEndian32(&pack[kHeaderSizeOffset]) != kAssetPackHeaderBytes) {
        throw std::runtime_error("Unsupported local asset pack version");
    }

    // The pack does not contain the whole disk, so this digest cannot be recomputed; it can only
    // be looked up in the table.
    const auto variant =
        findDiskVariant(hexFromBytes(pack.subspan(kDiskDigestOffset, kDigestBytes)), variants);
    // The test for a missing row must stay first, because the next comparison dereferences it.
    if (!variant ||
        hexFromBytes(pack.subspan(kPayloadDigestOffset, kDigestBytes)) != variant->payloadSha256 ||
        loadLittleEndian32(&pack[kLoadAddressOffset]) !=
            prepared_image_address::kPayloadLoadAddress ||
        loadLittleEndian32(&pack[kPayloadLengthOffset]) != kPayloadBytes) {
        failDigests();
    }
    // The header only states a digest. Hashing the payload itself is what detects changed bytes,
    // and it runs last, after the cheap comparisons.
    if (platform::sha256Hex(pack.subspan(kAssetPackHeaderBytes)) != variant->payloadSha256) {
        failDigests();
    }
    return *variant;
}

}  // namespace tvn

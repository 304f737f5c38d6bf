/*
 * Writes the JSON manifest that sits beside a pack and reads the source file name back from it.
 * The writer joins fixed text with a few variable values. The reader does not parse JSON: it
 * searches the text for the disk digest stored in the pack, then for the "filename" key, so it
 * relies on the layout the writer produces. A manifest that cannot be read, or that belongs to
 * another disk, ends in the fallback name and not in an error.
 */
#include "gamedata/asset_manifest.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "common/hex.h"
#include "common/image_map/prepared_image_addresses.h"
#include "gamedata/adf_geometry.h"
#include "gamedata/asset_pack.h"
#include "gamedata/json_string.h"
#include "platform/file_io.h"

namespace tvn {

namespace {

constexpr char16_t kFallbackName[] = u"Verified original disk";
constexpr std::uint64_t kMaxManifestBytes = 65'536;
// Names of 512 units or more are not accepted.
constexpr std::size_t kMaxNameUnits = 512;
// These two must agree with the header layout in asset_pack.cpp, which defines its own offsets.
constexpr std::size_t kDiskDigestOffset = 16;
constexpr std::size_t kDiskDigestBytes = 32;

// The manifest spells these numbers out in decimal.
static_assert(kAdfBytes == 901'120 && kPayloadDiskOffset == 56'320 && kPayloadBytes == 408'540 &&
              prepared_image_address::kPayloadLoadAddress == 59'136 && kAssetPackBytes == 408'628);

// UTF-8 for the display names of the disk table (ASCII in practice); a lone surrogate becomes
// U+FFFD.
std::string utf8FromUtf16(std::u16string_view text) {
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half of a surrogate pair carries ten bits. For D83D DE00 this gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. The extra increment skips the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        // The lead byte tells the sequence length and each following byte carries six bits: 0xE9
        // becomes C3 A9.
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

// The hexadecimal whole-disk digest from the pack's header, or none.
std::optional<std::string> packDiskDigest(const std::filesystem::path& packPath) {
    auto pack = platform::InputFile::open(packPath);
    if (!pack) {
        return std::nullopt;
    }
    // Only the first 48 bytes are read. They are not validated here, since the digest serves just
    // to match the manifest to the pack.
    std::array<std::uint8_t, kDiskDigestOffset + kDiskDigestBytes> header{};
    if (!pack->readExact(header)) {
        return std::nullopt;
    }
    return hexFromBytes(std::span(header).subspan(kDiskDigestOffset));
}

std::optional<std::u16string> recordedFilename(const std::filesystem::path& packPath) {
    const auto manifestBytes =
        platform::readWholeFile(assetManifestPath(packPath), kMaxManifestBytes);
    if (!manifestBytes) {
        return std::nullopt;
    }
    const std::string_view manifest(reinterpret_cast<const char*>(manifestBytes->data()),
                                    manifestBytes->size());

    // A manifest left beside another pack (the second move of an import failed) names a disk
    // that is not the one in the pack.
    const auto diskDigest = packDiskDigest(packPath);
    // A match shows that both files come from the same disk, not that they come from the same
    // import. The digest may stand anywhere in the text.
    if (!diskDigest || manifest.find(*diskDigest) == std::string_view::npos) {
        return std::nullopt;
    }

    // The first occurrence is taken. In the writer's text no variable value comes before this key,
    // so a file name cannot be mistaken for it.
    const std::size_t key = manifest.find("\"filename\"");
    if (key == std::string_view::npos) {
        return std::nullopt;
    }
    // The ten characters skipped are the key with its two quotes.
    const std::size_t colon = manifest.find(':', key + 10);
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t quote = manifest.find_first_not_of(" \r\n\t", colon + 1);
    if (quote == std::string_view::npos || manifest[quote] != '"') {
        return std::nullopt;
    }
    auto name = decodeJsonString(manifest, quote, kMaxNameUnits);
    // An empty name is treated as missing, so the caller shows the fallback.
    if (!name || name->empty()) {
        return std::nullopt;
    }
    return name;
}

}  // namespace

std::filesystem::path assetManifestPath(const std::filesystem::path& packPath) {
    // The suffix is appended, not swapped for the extension: "torvane.tvn-assets" gives
    // "torvane.tvn-assets.json".
    std::filesystem::path manifest = packPath;
    manifest += ".json";
    return manifest;
}

std::string buildAssetManifestText(std::u16string_view sourceFileName, const DiskVariant& variant,
                                   std::string_view packSha256) {
    std::string text;
    text += "{\n";
    text += "  \"format\": \"TVNDATA1\", \"version\": 1,\n";
    // The file name can hold any character, so it is quoted and escaped. The display name and the
    // digests go in as they are and must therefore contain no quotes, backslashes or control
    // characters.
    text += "  \"source\": {\"filename\": " + quoteJsonString(sourceFileName) +
            ", \"bytes\": 901120, \"sha256\": \"" + variant.diskSha256 + "\", \"variant\": \"" +
            utf8FromUtf16(variant.displayName) + "\"},\n";
    text +=
        "  \"source_image\": {\"disk_offset\": 56320, \"bytes\": 408540, \"load_address\": "
        "59136, \"sha256\": \"" +
        variant.payloadSha256 + "\"},\n";
    text += "  \"pack\": {\"bytes\": 408628, \"sha256\": \"";
    text += packSha256;
    text += "\"},\n";
    text += "  \"recipe\": \"native verified ADF slice v1\",\n";
    text += "  \"capture_input\": false, \"rom_input\": false, \"cpu_execution\": false\n";
    text += "}\n";
    return text;
}

std::u16string readAssetManifestFilename(const std::filesystem::path& packPath) {
    try {
        // File system exceptions derive from std::runtime_error, so the handler below takes them
        // too; others, such as std::bad_alloc, still pass through.
        if (auto name = recordedFilename(packPath)) {
            return *name;
        }
    } catch (const std::runtime_error&) {
        // A path the system cannot convert or open is one more unreadable manifest.
    }
    return kFallbackName;
}

}  // namespace tvn

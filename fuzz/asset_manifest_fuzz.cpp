// libFuzzer target: the manifest beside the asset pack. Arbitrary bytes are read as a manifest
// text, as one JSON string and as a disk file name in UTF-16: the reader never fails (any
// problem gives its fixed fallback name), never gives more than 511 units, and a manifest the
// import writes gives back the file name it was written with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/hex.h"
#include "fixtures/temporary_folder.h"
#include "gamedata/asset_manifest.h"
#include "gamedata/json_string.h"
#include "seed_inputs.h"

using namespace tvn;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr std::size_t kMaxNameUnits = 512;
constexpr std::u16string_view kFallbackName = u"Verified original disk";

// A pack whose header names the disk digest 0x5A repeated, in a folder of this process's own:
// two runs at once (CI's beside the corpus tool's) must not write each other's manifest.
const std::filesystem::path& packPath() {
    static const fixtures::TemporaryFolder folder;
    static const std::filesystem::path path = [] {
        std::string header(16, '\0');
        header += std::string(32, '\x5A');
        std::ofstream(folder / "torvane.tvn-assets", std::ios::binary) << header;
        return folder / "torvane.tvn-assets";
    }();
    return path;
}

const std::string& diskDigestHex() {
    static const std::string hex = [] {
        const std::string bytes(32, '\x5A');
        return hexFromBytes(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }();
    return hex;
}

void writeManifest(std::string_view text) {
    std::ofstream(assetManifestPath(packPath()), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::u16string readName() {
    const std::u16string name = readAssetManifestFilename(packPath());
    require(!name.empty() && name.size() < kMaxNameUnits);
    return name;
}

const DiskVariant& variant() {
    static const DiskVariant value{u"Fuzz disk", diskDigestHex(), std::string(64, '0')};
    return value;
}

// Manifests the import writes for this pack, whose names the reader gives back: past the disk
// digest that random text never spells.
std::vector<fuzzing::Input> seedInputs() {
    std::vector<fuzzing::Input> seeds;
    for (const std::u16string_view name : {std::u16string_view(u"chosen disk.adf"),
                                           std::u16string_view(u"C:\\\"q\"\u00E9\U0001F600.adf")}) {
        seeds.push_back(
            fuzzing::textInput(buildAssetManifestText(name, variant(), std::string(64, '1'))));
    }
    return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked(seedInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // One JSON string from the first quote on.
    const std::size_t quote = text.find('"');
    if (quote != std::string_view::npos) {
        const std::optional<std::u16string> decoded = decodeJsonString(text, quote, kMaxNameUnits);
        if (decoded) {
            require(decoded->size() < kMaxNameUnits);
            for (const char16_t unit : *decoded) {
                require(unit >= 32);
            }
        }
    }

    // The bytes as a manifest of their own.
    writeManifest(text);
    const std::u16string anyName = readName();
    if (anyName != kFallbackName) {
        require(text.find(diskDigestHex()) != std::string_view::npos);
    }

    // The bytes as a file name in UTF-16, quoted and read back, alone and inside the manifest
    // the import writes.
    std::u16string name;
    for (std::size_t k = 0; k + 1 < size; k += 2) {
        name.push_back(static_cast<char16_t>(data[k] | (data[k + 1] << 8)));
    }
    bool readable = !name.empty() && name.size() < kMaxNameUnits;
    for (const char16_t unit : name) {
        readable = readable && unit >= 32;
    }
    const std::string quoted = quoteJsonString(name);
    const std::optional<std::u16string> decoded = decodeJsonString(quoted, 0, kMaxNameUnits);
    if (readable) {
        require(decoded == name);
    }
    writeManifest(buildAssetManifestText(name, variant(), std::string(64, '1')));
    require(readName() == (readable ? name : std::u16string(kFallbackName)));
    return 0;
}

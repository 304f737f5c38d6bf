// libFuzzer target: the import's recognition of a disk, over the synthetic disk changed by edits
// from the input, cut short or made longer, against the synthetic releases or a table row made
// for the changed disk itself.
// What must hold: a disk of the wrong size is refused before any digest decides; a disk of the
// right size is taken exactly when a row names its whole-disk digest and its payload's digest;
// every refusal is one of the import's two recognition messages and leaves the earlier pack,
// its manifest and no temporary file behind; a taken disk gives a pack the reader accepts,
// holding the disk's payload, and a manifest naming the disk's file.
// With the synthetic releases as the table the harness decides by comparing bytes, and with a
// row made for the disk it works out only the digests the row needs: the recognition's own two
// digests over the whole disk are most of the time an input takes.
// Every input goes through the recognition over the disk's bytes in memory; one in sixteen (by a
// digest of the whole input) goes through the whole import from the disk's file, whose writes
// and moves are the plain ones, unflushed: writing, flushing and reading back whole disks and
// packs for every input would leave only a few runs a second. A digest rather than a flag byte
// keeps that share at one in sixteen: the fuzzer keeps the inputs that reached the import for
// their coverage, and most of their mutations would keep a flag byte as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "fixtures/temporary_folder.h"
#include "fuzz_edits.h"
#include "gamedata/adf_geometry.h"
#include "gamedata/adf_import.h"
#include "gamedata/asset_manifest.h"
#include "gamedata/asset_pack.h"
#include "platform/sha256.h"
#include "seed_inputs.h"

using namespace tvn;

namespace {

namespace fs = std::filesystem;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr std::string_view kWrongSizeMessage =
    "This ADF is not yet supported. Choose a verified Torvane disk.";
constexpr std::string_view kUnknownDiskMessage =
    "This ADF is not yet supported. Choose a verified Morvath (MRV) or Saltmire disk.";

std::span<const std::uint8_t> payloadOf(std::span<const std::uint8_t> disk) {
    return disk.subspan(kPayloadDiskOffset, kPayloadBytes);
}

struct Fixture {
    fixtures::TemporaryFolder folder;
    fs::path diskPath = folder / "chosen disk.adf";
    fs::path packPath = folder / "data" / "torvane.tvn-assets";
    std::vector<DiskVariant> variants = fixtures::syntheticDiskVariants();
    std::vector<std::uint8_t> disks[2] = {
        fixtures::buildSyntheticAdf(fixtures::SyntheticRelease::First),
        fixtures::buildSyntheticAdf(fixtures::SyntheticRelease::Second),
    };
    // Row k of the synthetic table is release k's disk and payload.
    bool rowsNameTheReleases = [this] {
        for (std::size_t k = 0; k < 2; ++k) {
            if (variants[k].diskSha256 != platform::sha256Hex(disks[k]) ||
                variants[k].payloadSha256 != platform::sha256Hex(payloadOf(disks[k]))) {
                return false;
            }
        }
        return true;
    }();
};

Fixture& fixture() {
    static Fixture instance;
    require(instance.rowsNameTheReleases);
    return instance;
}

// The import's file steps without the flushes: the same files in the same order, so that the
// read-back and the cleanup after a refusal work on real files.
class UnflushedFiles : public ImportFileOperations {
public:
    void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) override {
        fs::remove(path);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            throw std::runtime_error("Fuzz fixture cannot write a file");
        }
    }
    void replaceFile(const fs::path& from, const fs::path& to) override { fs::rename(from, to); }
};

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::vector<std::uint8_t> bytes(fs::file_size(path));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The disk the input describes: the first byte chooses the release and the change (edits spread
// over the disk, a cut at a length from the input, bytes appended).
// The bytes go into `disk`, whose storage is kept from one input to the next.
void diskFromInput(std::uint8_t mode, std::span<const std::uint8_t> rest,
                   std::vector<std::uint8_t>& disk) {
    disk = fixture().disks[mode & 1];
    switch ((mode >> 1) % 4) {
        case 2:
            if (rest.size() >= 3) {
                disk.resize((std::size_t{rest[0]} << 16 | rest[1] << 8 | rest[2]) %
                            (kAdfBytes + 1));
            }
            break;
        case 3:
            disk.insert(disk.end(), rest.begin(), rest.end());
            break;
        default:
            fuzzing::applySpreadEdits(disk, rest);
            break;
    }
}

// One input in sixteen, chosen by the FNV-1a-32 digest of all its bytes.
bool goesThroughImport(std::span<const std::uint8_t> input) {
    std::uint32_t digest = 2166136261u;
    for (const std::uint8_t byte : input) {
        digest = (digest ^ byte) * 16777619u;
    }
    return (digest & 15) == 0;
}

// Each release, change and table once, and once more with two bytes after it that the change
// ignores and that send the input through the import.
std::vector<fuzzing::Input> seedInputs() {
    std::vector<fuzzing::Input> seeds;
    for (std::uint8_t mode = 0; mode < 24; ++mode) {
        fuzzing::Input seed = fuzzing::input(mode);
        if ((mode >> 1) % 4 == 2) {
            // A cut at the disk's own length, which keeps it whole.
            const std::size_t length = kAdfBytes;
            seed.insert(seed.end(), {static_cast<std::uint8_t>(length >> 16),
                                     static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length)});
        }
        seeds.push_back(seed);
        if ((mode >> 1) % 4 == 3) {
            continue;  // appended bytes would change the disk
        }
        seed.resize(seed.size() + 2);
        for (std::uint32_t pad = 1; !goesThroughImport(seed) && pad < 0x10000; ++pad) {
            seed[seed.size() - 2] = static_cast<std::uint8_t>(pad >> 8);
            seed[seed.size() - 1] = static_cast<std::uint8_t>(pad);
        }
        seeds.push_back(seed);
    }
    return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked(seedInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Fixture& f = fixture();
    const std::uint8_t mode = data[0];
    static std::vector<std::uint8_t> disk;
    diskFromInput(mode, std::span(data + 1, size - 1), disk);
    const bool rightSize = disk.size() == kAdfBytes;

    // The table: the synthetic releases, or one row made for this disk, with the payload digest
    // of the unchanged release (only changes outside the payload pass) or of this disk's own.
    std::vector<DiskVariant> variants = f.variants;
    const int table = (mode >> 3) % 3;
    bool recognised = false;
    std::string diskDigest;
    if (rightSize && table == 0) {
        // A release's row takes exactly the bytes of its disk.
        for (std::size_t k = 0; k < 2 && !recognised; ++k) {
            if (disk == f.disks[k]) {
                recognised = true;
                diskDigest = f.variants[k].diskSha256;
            }
        }
    } else if (rightSize) {
        // A row naming this disk and either the unchanged release's payload (taken while the
        // payload's bytes are unchanged) or this disk's own payload (always taken).
        diskDigest = platform::sha256Hex(disk);
        if (table == 1) {
            recognised = std::ranges::equal(payloadOf(disk), payloadOf(f.disks[mode & 1]));
            variants = {{u"Fuzz disk", diskDigest, f.variants[mode & 1].payloadSha256}};
        } else {
            recognised = true;
            variants = {{u"Fuzz disk", diskDigest, platform::sha256Hex(payloadOf(disk))}};
        }
    }

    std::string recognitionRefusal;
    try {
        require(recogniseAdf(disk, variants).diskSha256 == diskDigest);
    } catch (const std::runtime_error& error) {
        recognitionRefusal = error.what();
    }
    if (recognised) {
        require(recognitionRefusal.empty());
    } else {
        require(recognitionRefusal == (rightSize ? kUnknownDiskMessage : kWrongSizeMessage));
    }
    if (!goesThroughImport(std::span(data, size))) {
        return 0;
    }

    // An earlier import that a refusal must leave as it was.
    fs::create_directories(f.packPath.parent_path());
    const std::vector<std::uint8_t> earlierPack = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    writeFile(f.packPath, earlierPack);
    writeFile(assetManifestPath(f.packPath), earlierPack);
    writeFile(f.diskPath, disk);

    std::string refusal;
    try {
        UnflushedFiles files;
        importAdfToAssetPack(f.diskPath, f.packPath, variants, files);
    } catch (const std::runtime_error& error) {
        refusal = error.what();
    }
    require(fileBytes(f.diskPath) == disk);
    fs::path packTemporary = f.packPath;
    packTemporary += ".tmp";
    fs::path manifestTemporary = assetManifestPath(f.packPath);
    manifestTemporary += ".tmp";
    require(!fs::exists(packTemporary) && !fs::exists(manifestTemporary));

    if (!recognised) {
        require(refusal == (rightSize ? kUnknownDiskMessage : kWrongSizeMessage));
        require(fileBytes(f.packPath) == earlierPack);
        require(fileBytes(assetManifestPath(f.packPath)) == earlierPack);
        return 0;
    }
    require(refusal.empty());
    const std::vector<std::uint8_t> payload = readAssetPack(f.packPath, variants);
    require(std::ranges::equal(payload, payloadOf(disk)));
    require(readAssetManifestFilename(f.packPath) == f.diskPath.filename().u16string());
    return 0;
}

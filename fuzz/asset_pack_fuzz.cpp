// libFuzzer target: the asset pack checks over a pack of the synthetic payload changed by edits
// from the input, cut short, made longer or replaced by the input itself. The checks run on the
// bytes in memory, as the reader runs them after reading the file: writing and reading a whole
// pack per input would leave only a few dozen runs a second.
// What must hold: the checks refuse only with the reader's messages, the size is checked
// before anything else and the header's fixed fields before the digests; they accept exactly
// the packs that a table row would build from their own payload, and name that row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/synthetic_disk.h"
#include "fuzz_edits.h"
#include "gamedata/asset_pack.h"
#include "seed_inputs.h"

using namespace tvn;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr std::string_view kExtentMessage = "Asset pack has an invalid extent";
constexpr std::string_view kVersionMessage = "Unsupported local asset pack version";
constexpr std::string_view kDigestMessage =
    "Local asset pack failed source/payload SHA-256 validation";

struct Fixture {
    std::vector<DiskVariant> variants = fixtures::syntheticDiskVariants();
    std::vector<std::uint8_t> packs[2] = {
        buildAssetPack(variants[0],
                       fixtures::buildSyntheticPayload(fixtures::SyntheticRelease::First)),
        buildAssetPack(variants[1],
                       fixtures::buildSyntheticPayload(fixtures::SyntheticRelease::Second)),
    };
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// The header's fields: magic, version, header size, the two digests, load address, length.
struct HeaderField {
    std::size_t offset;
    std::size_t bytes;
};
constexpr HeaderField kHeaderFields[] = {{0, 8},   {8, 4},  {12, 4}, {16, 32},
                                         {48, 32}, {80, 4}, {84, 4}};

// The file the input describes. The first byte chooses the release whose pack is changed and
// how: most often changes to the header's fields (two input bytes each: which field and byte,
// and bits to flip in it), else edits spread over the whole file, a cut at a length from the input,
// bytes appended, or the input alone as the file.
// The bytes go into `bytes`, whose storage is kept from one input to the next.
void packFromInput(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& bytes) {
    const std::uint8_t mode = input[0];
    const std::span<const std::uint8_t> rest = input.subspan(1);
    bytes = fixture().packs[(mode >> 3) & 1];
    switch (mode & 7) {
        case 4:
            fuzzing::applySpreadEdits(bytes, rest);
            break;
        case 5:
            if (rest.size() >= 3) {
                bytes.resize(((std::size_t{rest[0]} << 16 | rest[1] << 8 | rest[2]) %
                              (kAssetPackBytes + 1)));
            }
            break;
        case 6:
            bytes.insert(bytes.end(), rest.begin(), rest.end());
            break;
        case 7:
            bytes.assign(rest.begin(), rest.end());
            break;
        default:
            for (std::size_t k = 0; k + 1 < rest.size(); k += 2) {
                const HeaderField& field = kHeaderFields[rest[k] % std::size(kHeaderFields)];
                bytes[field.offset + (rest[k] >> 3) % field.bytes] ^= rest[k + 1] | 1;
            }
            break;
    }
}

// The release the checks name, or the message of their refusal.
std::optional<DiskVariant> checkPack(std::span<const std::uint8_t> bytes, std::string& refusal) {
    try {
        return checkAssetPack(bytes, fixture().variants);
    } catch (const std::runtime_error& error) {
        refusal = error.what();
        return std::nullopt;
    }
}

}  // namespace

// Each release's pack unchanged, a cut that keeps it whole, and a byte appended.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        const std::uint8_t wholeLength[] = {static_cast<std::uint8_t>(kAssetPackBytes >> 16),
                                            static_cast<std::uint8_t>(kAssetPackBytes >> 8),
                                            static_cast<std::uint8_t>(kAssetPackBytes)};
        return std::vector<fuzzing::Input>{fuzzing::input(0), fuzzing::input(8), fuzzing::input(4),
                                           fuzzing::input(5, wholeLength), fuzzing::input(6, "x")};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static std::vector<std::uint8_t> bytes;
    packFromInput(std::span(data, size), bytes);

    // The pack a table row would build around the file's own payload. Each row's payload
    // digest is that of its release's payload, so the only such pack is the row's own pack:
    // comparing with it decides without a second digest over the payload per input.
    std::optional<std::size_t> builtBy;
    const bool rightSize = bytes.size() == kAssetPackBytes;
    for (std::size_t row = 0; row < std::size(fixture().packs) && !builtBy; ++row) {
        if (bytes == fixture().packs[row]) {
            builtBy = row;
        }
    }

    std::string refusal;
    const std::optional<DiskVariant> variant = checkPack(bytes, refusal);
    if (variant) {
        require(builtBy.has_value());
        require(variant->diskSha256 == fixture().variants[*builtBy].diskSha256 &&
                variant->payloadSha256 == fixture().variants[*builtBy].payloadSha256);
        return 0;
    }
    require(!builtBy);
    if (!rightSize) {
        require(refusal == kExtentMessage);
        return 0;
    }
    // Magic, version and header size: the first 16 bytes, the same in every pack this program
    // builds.
    const bool fixedFieldsKept =
        std::equal(bytes.begin(), bytes.begin() + 16, fixture().packs[0].begin());
    require(refusal == (fixedFieldsKept ? kDigestMessage : kVersionMessage));
    return 0;
}

// libFuzzer target: arbitrary bytes as a Chip RAM range list. The reader may only refuse with
// its three messages, leaving the target as it was, and never write outside the image
// (AddressSanitizer watches); what it accepts must be exactly the runs the list holds laid over
// the base image, nothing else.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/byte_order.h"
#include "storage/chip_ram_ranges.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

// The image the list describes over an all-zero base, decoded by the plainest reading of the
// format; only called for lists the reader accepted, so every field is present and in bounds.
void decodeExpected(const std::vector<std::uint8_t>& list, ChipRamImage& image) {
    const std::uint32_t count = loadLittleEndian32(list.data());
    std::size_t at = 4;
    for (std::uint32_t run = 0; run < count; ++run) {
        const std::uint32_t start = loadLittleEndian32(&list[at]);
        const std::uint32_t length = loadLittleEndian32(&list[at + 4]);
        at += 8;
        std::copy(list.begin() + at, list.begin() + at + length, image.bytes().begin() + start);
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two images kept between runs and cleared with memset (an instrumented loop or two fresh
    // 512 KiB allocations per run would cost far more than the read under test).
    static ChipRamImage restored;
    static ChipRamImage expected;
    std::memset(restored.bytes().data(), 0, ChipRamImage::kSize);  // the base: all zero
    const std::vector<std::uint8_t> list(data, data + size);
    try {
        CheckpointCursor cursor(list);
        readChipRamRanges(cursor, restored);
        if (cursor.position() > list.size()) {
            std::abort();
        }
    } catch (const std::runtime_error& error) {
        const std::string_view message = error.what();
        if (message != "Truncated checkpoint" && message != "Invalid checkpoint range" &&
            message != "Too many checkpoint ranges") {
            std::abort();
        }
        // The whole list is checked before any run is copied: a refusal leaves the base.
        static const ChipRamImage base;
        if (!(restored == base)) {
            std::abort();
        }
        return 0;
    }
    std::memset(expected.bytes().data(), 0, ChipRamImage::kSize);
    decodeExpected(list, expected);
    if (!(restored == expected)) {
        std::abort();
    }
    return 0;
}

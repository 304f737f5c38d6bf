#include "storage/chip_ram_ranges.h"

#include <algorithm>
#include <stdexcept>

namespace tvn::runtime {

void appendChipRamRanges(std::vector<std::uint8_t>& out, const ChipRamImage& base,
                         const ChipRamImage& image) {
    const auto before = base.bytes();
    const auto after = image.bytes();
    // The runs are buffered so that the count goes first without patching it afterwards.
    std::vector<std::uint8_t> runs;
    std::uint32_t count = 0;
    std::uint32_t i = 0;
    while (i < ChipRamImage::kSize) {
        if (after[i] == before[i]) {
            ++i;
            continue;
        }
        std::uint32_t end = i + 1;
        while (end < ChipRamImage::kSize && after[end] != before[end]) {
            ++end;
        }
        appendCheckpointU32(runs, i);
        appendCheckpointU32(runs, end - i);
        appendCheckpointBytes(runs, after.subspan(i, end - i));
        ++count;
        i = end;
    }
    appendCheckpointU32(out, count);
    appendCheckpointBytes(out, runs);
}

void readChipRamRanges(CheckpointCursor& cursor, ChipRamImage& target) {
    const std::uint32_t count = readCheckpointU32(cursor);
    if (count > kMaxChipRamRanges) {
        throw std::runtime_error("Too many checkpoint ranges");
    }
    const auto image = target.bytes();
    std::uint32_t previousEnd = 0;
    for (std::uint32_t run = 0; run < count; ++run) {
        const std::uint32_t start = readCheckpointU32(cursor);
        const std::uint32_t length = readCheckpointU32(cursor);
        if (start < previousEnd || start >= ChipRamImage::kSize || length == 0 ||
            length > ChipRamImage::kSize - start) {
            throw std::runtime_error("Invalid checkpoint range");
        }
        const auto bytes = cursor.take(length);
        std::ranges::copy(bytes, image.begin() + start);
        previousEnd = start + length;
    }
}

}  // namespace tvn::runtime

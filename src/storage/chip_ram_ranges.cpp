/*
 * Encodes the difference between two images as a list of runs, and lays or undoes such a list.
 * Reading has two passes: checkChipRamRanges validates each run and returns the list's own bytes,
 * then the lay and clear functions walk those bytes again without range checks of their own. The
 * returned span points into the bytes under the cursor, so these must stay alive and unchanged
 * until the list has been used.
 */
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
        // The run grows to the first equal byte or the end of the image. If only bytes 5, 6, 7 and
        // 9 differ, the runs are start 5 length 3 and start 9 length 1, and the count is 2.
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

std::span<const std::uint8_t> checkChipRamRanges(CheckpointCursor& cursor) {
    const std::uint64_t first = cursor.position();
    const std::uint32_t count = readCheckpointU32(cursor);
    if (count > kMaxChipRamRanges) {
        throw std::runtime_error("Too many checkpoint ranges");
    }
    std::uint32_t previousEnd = 0;
    for (std::uint32_t run = 0; run < count; ++run) {
        const std::uint32_t start = readCheckpointU32(cursor);
        const std::uint32_t length = readCheckpointU32(cursor);
        // A start equal to previousEnd is accepted, which lets runs touch. The order of the tests
        // matters: start is known to be below kSize before it is subtracted, so the subtraction
        // cannot wrap, and start + length is then at most kSize.
        if (start < previousEnd || start >= ChipRamImage::kSize || length == 0 ||
            length > ChipRamImage::kSize - start) {
            throw std::runtime_error("Invalid checkpoint range");
        }
        // The bytes are not looked at here; taking them moves the cursor to the next run and fails
        // if the list is cut short.
        cursor.take(length);
        previousEnd = start + length;
    }
    // The position was noted before the count was read, so the span begins with the count, as
    // forEachCheckedRun expects.
    return cursor.bytes().subspan(first, cursor.position() - first);
}

namespace {

// Each run of a checked list in turn: its start and its bytes.
template <class Visit>
void forEachCheckedRun(std::span<const std::uint8_t> checkedList, Visit visit) {
    CheckpointCursor cursor(checkedList);
    const std::uint32_t count = readCheckpointU32(cursor);
    for (std::uint32_t run = 0; run < count; ++run) {
        const std::uint32_t start = readCheckpointU32(cursor);
        const std::uint32_t length = readCheckpointU32(cursor);
        visit(start, cursor.take(length));
    }
}

}  // namespace

void layChipRamRanges(std::span<const std::uint8_t> checkedList, ChipRamImage& target) {
    const auto image = target.bytes();
    forEachCheckedRun(checkedList, [&](std::uint32_t start, std::span<const std::uint8_t> bytes) {
        std::ranges::copy(bytes, image.begin() + start);
    });
}

void clearChipRamRanges(std::span<const std::uint8_t> checkedList, const ChipRamImage& base,
                        ChipRamImage& target) {
    const auto from = base.bytes();
    const auto image = target.bytes();
    forEachCheckedRun(checkedList, [&](std::uint32_t start, std::span<const std::uint8_t> bytes) {
        std::ranges::copy(from.subspan(start, bytes.size()), image.begin() + start);
    });
}

void readChipRamRanges(CheckpointCursor& cursor, ChipRamImage& target) {
    layChipRamRanges(checkChipRamRanges(cursor), target);
}

}  // namespace tvn::runtime

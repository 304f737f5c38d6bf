/*
 * Codes and decodes one half of a save block in place, replacing each byte by the number of table
 * steps needed to reach its value. The table has to be built from the seed first, and decoding
 * needs the same table that coding used. The starting index travels uncoded inside the half, and
 * the check bytes, zero before coding, show after decoding whether the result is sound.
 */
#include "session/save_coding.h"

#include <stdexcept>

#include "common/image_map/input_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/wrap.h"

namespace tvn {

namespace sm = save_menu_address;

namespace {

constexpr std::uint32_t kTableEntries = 256;

}  // namespace

void buildSaveCodingTable(ChipRamImage& image) {
    const std::uint16_t seed = image.readWord(sm::kCodingSeed);
    // An even multiplier would repeat values and leave others out: no walk could then code them.
    const std::uint32_t multiplier = (seed >> 8) | 1;
    const std::uint32_t offset = seed & 0xFF;
    for (std::uint32_t i = 0; i < kTableEntries; ++i) {
        // Seed 0x1234 gives multiplier 19 and offset 52, so the table begins 52, 71, 90, 109. The
        // odd multiplier makes each byte value appear exactly once.
        image.writeByte(sm::kCodingTable + i, wrap8(multiplier * i + offset));
    }
}

bool codeSaveBlockHalf(ChipRamImage& image) {
    const std::uint32_t half = image.readLong(track_address::kCodedHalfPointer);
    if (half > sm::kHighestHalfPointer) {
        throw std::invalid_argument("Invalid original save transfer pointer");
    }
    const bool decoding = image.readByte(season_address::kTransferDirection) != 0;
    const auto table = image.view(sm::kCodingTable, kTableEntries);
    std::uint8_t index = 0;
    if (decoding) {
        // Decoding starts from the index stored in the half, not from the running index in the
        // image.
        index = image.readByte(half + sm::kHalfIndexByte);
    } else {
        index = image.readByte(input_address::kCodingIndex);
        image.writeByte(half + sm::kHalfIndexByte, index);
        // Zeroed before the loop because they are coded along with the rest.
        for (const std::uint32_t check : sm::kHalfCheckBytes) {
            image.writeByte(half + check, 0);
        }
    }
    for (std::uint32_t offset = 0; offset < sm::kHalfBytes; ++offset) {
        if (offset == sm::kHalfIndexByte) {
            // Left uncoded, since decoding must read it before anything else.
            continue;
        }
        const std::uint8_t stored = image.readByte(half + offset);
        std::uint32_t steps = 0;
        std::uint8_t value = 0;
        if (decoding) {
            // A count of 0 stands for a walk of all 256 entries.
            const std::uint32_t count = stored == 0 ? kTableEntries : stored;
            for (; steps < count; ++steps) {
                value = table[index];
                index = wrap8(index + 1);
            }
        } else {
            // Bounded: a table that lacks the byte would otherwise walk for ever.
            bool found = false;
            while (!found && steps < kTableEntries) {
                found = table[index] == stored;
                index = wrap8(index + 1);
                ++steps;
            }
            if (!found) {
                // Bytes handled before the throw stay coded in the image.
                image.writeByte(input_address::kCodingIndex, index);
                throw std::runtime_error("Original save coding table lacks a byte value");
            }
            // With the table above and index 0, byte 90 is found at step 3 and stored as 3. A walk
            // of 256 steps wraps to 0.
            value = wrap8(steps);
        }
        image.writeByte(half + offset, value);
        // Both directions have the same step count here, so their indexes stay together. In that
        // example the index goes from 3 to 3 + 109 = 112.
        index = wrap8(index + table[wrap8(steps)]);
    }
    // The next half to be coded starts from this index.
    image.writeByte(input_address::kCodingIndex, index);
    if (decoding) {
        for (const std::uint32_t check : sm::kHalfCheckBytes) {
            if (image.readByte(half + check) != 0) {
                image.writeByte(sm::kTransferStatus, sm::kLoadedBlockFailed);
                return false;
            }
        }
    }
    return true;
}

}  // namespace tvn

/*
 * Copies the dust animation's offsets and steps out of the image into a table of its own, checking
 * each step as it is read.
 */
#include "render/layers/dust_animation_table.h"

#include <stdexcept>

#include "common/image_map/presentation_addresses.h"

namespace tvn {

DustAnimationTable readDustAnimationTable(const ChipRamImage& image) {
    namespace pa = presentation_address;
    DustAnimationTable table;
    for (std::uint32_t i = 0; i < table.offsets.size(); ++i) {
        table.offsets[i] = image.readWord(pa::kDustOffsets + 2 * i);
    }
    for (std::uint32_t i = 0; i < table.entries.size(); ++i) {
        table.entries[i] = image.readByte(pa::kDustEntries + i);
        // Seven is the last index of offsets, so an accepted entry can select one without a
        // further range check.
        if (table.entries[i] > 7) {
            throw std::invalid_argument("Dust animation selects an invalid original object");
        }
    }
    return table;
}

}  // namespace tvn

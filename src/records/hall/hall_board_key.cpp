/*
 * Maps board keys to the indexes 0..31 and back, refusing values out of range in both directions.
 */
#include "records/hall/hall_board_key.h"

#include <stdexcept>

namespace tvn::runtime {

std::uint32_t hallBoardIndex(HallBoardKey key) {
    if (key.track > 7 || key.super > 1 || key.raceKind > 1) {
        throw std::invalid_argument("Invalid Hall board");
    }
    // Track 5, Super, single lap gives 5 x 4 + 2 + 0 = 22; hallBoardKeyFromIndex takes 22 apart
    // again as 22 / 4 = 5, bit 1 set and bit 0 clear.
    return key.track * 4 + key.super * 2u + key.raceKind;
}

HallBoardKey hallBoardKeyFromIndex(std::uint32_t index) {
    if (index >= kHallBoardCount) {
        throw std::invalid_argument("Invalid Hall board index");
    }
    return HallBoardKey{.track = index / 4,
                        .super = static_cast<std::uint8_t>((index >> 1) & 1),
                        .raceKind = static_cast<std::uint8_t>(index & 1)};
}

}  // namespace tvn::runtime

/*
 * Moves the start chain by one step per call and lists the links to draw. The caller owns the
 * packed chain word: stepChainObjects unpacks it, writes it back only when the chain moves, and
 * builds the list from the resulting position.
 */
#include "render/layers/chain_objects.h"

#include "common/image_map/presentation_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/wrap.h"

namespace tvn {

namespace {

constexpr std::uint8_t kRestPosition = 0x60;
constexpr std::uint8_t kVelocityStep = 8;

ChainObjectEntry linkAt(const SoftwareObjectFrame& objects, std::uint8_t object, std::uint32_t y) {
    const ObjectPlacement& placement = objects.placements[object];
    return {object,          0, placement.x, static_cast<std::uint16_t>(y), placement.width,
            placement.height};
}

}  // namespace

std::uint16_t readChainAnimationState(const ChipRamImage& image) {
    return image.readWord(race_address::kStartChain);
}

std::vector<ChainObjectEntry> stepChainObjects(std::uint8_t hold, std::uint16_t& chainWord,
                                               const SoftwareObjectFrame& objects) {
    std::uint8_t position = static_cast<std::uint8_t>(chainWord);
    std::uint8_t velocity = static_cast<std::uint8_t>(chainWord >> 8);
    std::vector<ChainObjectEntry> links;
    if (hold == 0) {
        if (position == kRestPosition) {
            return links;
        }
        // The old velocity moves the chain before it grows, both modulo 256: word 0x0850 becomes
        // 0x1048.
        position = wrap8(position - velocity);
        velocity = wrap8(velocity + kVelocityStep);
        chainWord = static_cast<std::uint16_t>((velocity << 8) | position);
    }
    std::uint32_t p = position;
    // Position 72 lists 20 and 22 at 32, 19 and 21 at 24, then 20 and 22 at 16. The bound of 55
    // keeps both subtractions from going below zero, and the break leaves out a pair above row 16.
    while (p > 55) {
        links.push_back(linkAt(objects, 20, p - 40));
        links.push_back(linkAt(objects, 22, p - 40));
        const std::uint32_t a = p - 48;
        if (a < 16) {
            break;
        }
        links.push_back(linkAt(objects, 19, a));
        links.push_back(linkAt(objects, 21, a));
        p -= 16;
    }
    return links;
}

}  // namespace tvn

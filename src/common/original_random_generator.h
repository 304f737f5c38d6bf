#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "common/image_map/random_addresses.h"

namespace tvn {

// The game's one random generator. Its five state bytes live in the image: a 32-bit state long
// at 0x625A2 (state bytes 0..3, most significant first) and the last output byte at 0x625A6
// (state byte 4). Every draw of the game, in the race and in the seasons, is one step of it, so
// the pristine image and every saved checkpoint depend on this rule; it is frozen.
//
// One step: state = state x 1,664,525 + 1,013,904,223 (mod 2^32), output = bits 24..31 of the
// new state. The increment is odd and the multiplier is 1 mod 4, so the state runs through all
// 2^32 values in one cycle and no state is stuck. The output comes from the top byte, whose bits
// have long periods. Walked once over the whole cycle, every output byte recurs at most 5,561
// steps after its previous appearance, so from any state every byte is drawn within 5,561 steps:
// far inside the 32,767 steps the league record's encoder allows per byte before it reseeds.
// The output byte of the state is written by each step but never read by it.
class OriginalRandomGenerator {
public:
    static constexpr std::uint32_t kMultiplier = 1'664'525;
    static constexpr std::uint32_t kIncrement = 1'013'904'223;
    // The most steps any output byte takes to come round again, from any state.
    static constexpr std::uint32_t kLongestWait = 5'561;
    // Written into state byte 3 (the state long's low byte) to move onto another stretch of the
    // cycle: when the league record's encoder gives up and when a race seeds the generator.
    static constexpr std::uint8_t kReseedConstant = 0x9D;

    constexpr OriginalRandomGenerator(std::uint32_t state, std::uint8_t output)
        : state_(state), output_(output) {}

    static OriginalRandomGenerator fromImage(const ChipRamImage& image);
    void storeTo(ChipRamImage& image) const;

    // Advances one step and returns the new output byte.
    constexpr std::uint8_t step() {
        state_ = state_ * kMultiplier + kIncrement;
        output_ = static_cast<std::uint8_t>(state_ >> 24);
        return output_;
    }

    constexpr std::uint32_t state() const { return state_; }
    constexpr std::uint8_t output() const { return output_; }

private:
    std::uint32_t state_;
    std::uint8_t output_;
};

// One step on the two fields of a host record that mirror the generator (l 0x625A2, b 0x625A6).
std::uint8_t stepOriginalRandom(std::uint32_t& stateLong, std::uint8_t& outputByte);

// One step on the generator in the image.
std::uint8_t stepOriginalRandom(ChipRamImage& image);

}  // namespace tvn

/*
 * Runs the generator on state kept elsewhere: each stepOriginalRandom loads the state and output
 * byte, steps once and writes both back, so the next draw continues from there.
 */
#include "common/original_random_generator.h"

namespace tvn {

OriginalRandomGenerator OriginalRandomGenerator::fromImage(const ChipRamImage& image) {
    return OriginalRandomGenerator(image.readLong(random_address::kState),
                                   image.readByte(random_address::kOutput));
}

void OriginalRandomGenerator::storeTo(ChipRamImage& image) const {
    image.writeLong(random_address::kState, state_);
    image.writeByte(random_address::kOutput, output_);
}

std::uint8_t stepOriginalRandom(std::uint32_t& stateLong, std::uint8_t& outputByte) {
    OriginalRandomGenerator generator(stateLong, outputByte);
    // From state 0, one step leaves 1,013,904,223 (0x3C6EF35F) in the state and returns its top
    // byte, 0x3C.
    const std::uint8_t output = generator.step();
    stateLong = generator.state();
    outputByte = generator.output();
    return output;
}

std::uint8_t stepOriginalRandom(ChipRamImage& image) {
    OriginalRandomGenerator generator = OriginalRandomGenerator::fromImage(image);
    const std::uint8_t output = generator.step();
    generator.storeTo(image);
    return output;
}

}  // namespace tvn

#include "common/original_random_generator.h"

namespace tvn {

OriginalRandomGenerator OriginalRandomGenerator::fromImage(const ChipRamImage& image) {
    return OriginalRandomGenerator(image.readLong(kStateAddress), image.readByte(kOutputAddress));
}

void OriginalRandomGenerator::storeTo(ChipRamImage& image) const {
    image.writeLong(kStateAddress, state_);
    image.writeByte(kOutputAddress, output_);
}

std::uint8_t stepOriginalRandom(std::uint32_t& stateLong, std::uint8_t& outputByte) {
    OriginalRandomGenerator generator(stateLong, outputByte);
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

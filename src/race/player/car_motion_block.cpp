/*
 * Moves the car's motion block and its orientation coefficients between the image and plain
 * records, with one shared field table per record serving both directions.
 */
#include "race/player/car_motion_block.h"

#include "race/track/shared_record_blocks.h"

namespace tvn {

CarMotionBlock readCarMotionBlock(const ChipRamImage& image) {
    return image_fields::readRecord(image, record_blocks::kCarMotionBlock);
}

void writeCarMotionBlock(ChipRamImage& image, const CarMotionBlock& block) {
    image_fields::writeFields<CarMotionBlock>(image, record_blocks::kCarMotionBlock, block);
}

MotionCoefficients readMotionCoefficients(const ChipRamImage& image) {
    // The table binds to a struct member, so the bare array travels in a holder and is unwrapped
    // here.
    return image_fields::readRecord(image, record_blocks::kMotionCoefficients).c;
}

void writeMotionCoefficients(ChipRamImage& image, const MotionCoefficients& coefficients) {
    image_fields::writeFields<record_blocks::MotionCoefficientsHolder>(
        image, record_blocks::kMotionCoefficients, {coefficients});
}

}  // namespace tvn

/*
 * Gathers the values that the cockpit effect steps only read into one CockpitStepInput. The scalar
 * fields come first, through a table that pairs each with its image address, and the four hole
 * images are then decoded one by one. A hole image that fails its checks throws, so the caller
 * gets either a complete record or none.
 */
#include "race/rules/cockpit_step_input.h"

#include <stdexcept>

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"

namespace tvn {

namespace {

using image_fields::at;
using C = CockpitStepInput;

constexpr std::uint32_t kLowestHole = 4'096;

constexpr std::array kFields = {
    at<&C::speed>(car_address::kSpeed),
    at<&C::speedMagnitude>(car_address::kSpeedMagnitude),
    at<&C::engineValue>(sound_address::kEngineValue),
    at<&C::peakLoad>(car_address::kPeakLoad),
    at<&C::wheelLoad0>(car_address::kWheelLoad0),
    at<&C::wheelLoad1>(car_address::kWheelLoad1),
    at<&C::onGround>(car_address::kOnGround),
    at<&C::engineControl>(sound_address::kEngineControl),
    at<&C::offTrack>(race_address::kOffTrack),
    at<&C::linkMode>(season_address::kLinkMode),
    at<&C::crashCounter>(car_address::kCrashCounter),
};

HoleImage readHoleImage(const ChipRamImage& image, std::uint32_t m) {
    // The pointers lie 4 bytes apart but the header words checked below lie 16 apart: image 2 has
    // its pointer at +8 and its header at +32.
    const std::uint32_t pointer = image.readLong(cockpit_address::kHolePointers + 4 * m);
    const bool accepted = pointer >= kLowestHole && (pointer & 1) == 0 &&
                          pointer <= cockpit_address::kHighestHoleImage &&
                          image.readWord(cockpit_address::kHoleHeaders + 16 * m) == 1 &&
                          image.readWord(cockpit_address::kHoleHeaders + 16 * m + 2) == 7;
    if (!accepted) {
        throw std::invalid_argument("Hole sprite is outside recovered32x8 asset domain");
    }
    HoleImage hole{};
    for (std::uint32_t r = 0; r < hole.size(); ++r) {
        for (std::uint32_t w = 0; w < 5; ++w) {
            // The last word read is at 10 * 15 + 2 * 4 = 158, so an image takes 160 bytes from its
            // pointer on.
            hole[r][w] = image.readWord(pointer + 10 * r + 2 * w);
        }
    }
    return hole;
}

}  // namespace

CockpitStepInput readCockpitStepInput(const ChipRamImage& image) {
    CockpitStepInput input = image_fields::readRecord(image, kFields);
    for (std::uint32_t m = 0; m < input.holeImages.size(); ++m) {
        input.holeImages[m] = readHoleImage(image, m);
    }
    return input;
}

}  // namespace tvn

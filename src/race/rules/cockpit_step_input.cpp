#include "race/rules/cockpit_step_input.h"

#include <stdexcept>

#include "common/image_fields.h"

namespace tvn {

namespace {

using image_fields::at;
using C = CockpitStepInput;

constexpr std::uint32_t kHolePointers = 0x6A508;
constexpr std::uint32_t kHoleHeaders = 0x6A2E0;
constexpr std::uint32_t kLowestHole = 4'096;
constexpr std::uint32_t kHighestHole = 0x7FF60;  // the last 160-byte image ends at 0x80000

constexpr std::array kFields = {
    at<&C::w1BD30>(0x1BD30), at<&C::w1BD5C>(0x1BD5C), at<&C::w1BC34>(0x1BC34),
    at<&C::w1BC3A>(0x1BC3A), at<&C::w1BD14>(0x1BD14), at<&C::w1BD16>(0x1BD16),
    at<&C::b1BB7E>(0x1BB7E), at<&C::b1BB47>(0x1BB47), at<&C::b1BB9C>(0x1BB9C),
    at<&C::b57C3C>(0x57C3C), at<&C::b1BBDF>(0x1BBDF),
};

HoleImage readHoleImage(const ChipRamImage& image, std::uint32_t m) {
    const std::uint32_t pointer = image.readLong(kHolePointers + 4 * m);
    const bool accepted = pointer >= kLowestHole && (pointer & 1) == 0 && pointer <= kHighestHole &&
                          image.readWord(kHoleHeaders + 16 * m) == 1 &&
                          image.readWord(kHoleHeaders + 16 * m + 2) == 7;
    if (!accepted) {
        throw std::invalid_argument("Hole sprite is outside recovered32x8 asset domain");
    }
    HoleImage hole{};
    for (std::uint32_t r = 0; r < hole.size(); ++r) {
        for (std::uint32_t w = 0; w < 5; ++w) {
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

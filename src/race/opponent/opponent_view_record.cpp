#include "race/opponent/opponent_view_record.h"

#include "common/wrap.h"
#include "common/image_fields.h"

namespace tvn {

namespace {

using image_fields::at;
using V = OpponentViewRecord;

constexpr std::uint32_t kDepthLong = 0x68144;
constexpr std::uint32_t kDepthBias = 15'744;
// The camera words the record keeps of the observer.
constexpr std::uint32_t kQuadrantWord = 0x1BC30;
constexpr std::uint32_t kEyeHeight = 0x1BBFA;
constexpr std::uint32_t kYawInQuadrant = 0x1BC2E;
constexpr std::uint32_t kPitchOffset = 0x1BC42;
constexpr std::uint32_t kRollSine = 0x1C250;
constexpr std::uint32_t kRollCosine = 0x1C252;

constexpr std::array kFields = {
    at<&V::w1BF64>(0x1BF64), at<&V::w1BF66>(0x1BF66), at<&V::w1BF68>(0x1BF68),
    at<&V::w1BF6A>(0x1BF6A), at<&V::w1BD98>(0x1BD98), at<&V::w1BD9E>(0x1BD9E),
    at<&V::w1BD9C>(0x1BD9C), at<&V::w1BDA2>(0x1BDA2), at<&V::w1BDB8>(0x1BDB8),
    at<&V::w1BDBE>(0x1BDBE), at<&V::w1BDBC>(0x1BDBC), at<&V::w1BDC2>(0x1BDC2),
    at<&V::w1BD86>(0x1BD86), at<&V::w1BD88>(0x1BD88), at<&V::w1BD8A>(0x1BD8A),
    at<&V::w1BC38>(0x1BC38), at<&V::w1BBEC>(0x1BBEC), at<&V::b1BBB8>(0x1BBB8),
    at<&V::b1BBBA>(0x1BBBA), at<&V::b1BB8F>(0x1BB8F),
};

}  // namespace

OpponentViewRecord readOpponentViewRecord(const ChipRamImage& image) {
    OpponentViewRecord record = image_fields::readRecord(image, kFields);
    record.cameraSlot.quadrant = image.readWord(kQuadrantWord);
    record.cameraSlot.eyeHeight = asSigned16(image.readWord(kEyeHeight));
    record.cameraSlot.yawInQuadrant = asSigned16(image.readWord(kYawInQuadrant));
    record.cameraSlot.pitchOffset = asSigned16(image.readWord(kPitchOffset));
    record.cameraSlot.rollSine = asSigned16(image.readWord(kRollSine));
    record.cameraSlot.rollCosine = asSigned16(image.readWord(kRollCosine));
    const std::uint32_t depth = image.readLong(kDepthLong);
    record.depthWord = depth < kDepthBias ? std::uint16_t{0} : wrap16(depth - kDepthBias);
    return record;
}

}  // namespace tvn

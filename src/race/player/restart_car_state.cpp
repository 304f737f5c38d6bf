#include "race/player/restart_car_state.h"

#include "common/image_fields.h"
#include "race/track/shared_record_blocks.h"
#include "race/track/track_progress_state.h"

namespace tvn {

namespace {

using image_fields::at;
using image_fields::nested;
using R = RestartCarState;

constexpr std::array kTail = {
    at<&R::l1BCA4>(0x1BCA4),
    at<&R::l1BCA8>(0x1BCA8),
    at<&R::l1BCAC>(0x1BCAC),
    at<&R::l1BC94>(0x1BC94),
    at<&R::l1BC98>(0x1BC98),
    at<&R::l1BC9C>(0x1BC9C),
    at<&R::w1BC60>(0x1BC60),
    at<&R::b1BB85>(0x1BB85),
    at<&R::b1BB1C>(0x1BB1C),
    at<&R::b1BBD5>(0x1BBD5),
    at<&R::b1BBD6>(0x1BBD6),
    at<&R::b1BBDF>(0x1BBDF),
    at<&R::b1BBE1>(0x1BBE1),
    at<&R::b1BBBB>(0x1BBBB),
    at<&R::b1BB1A>(0x1BB1A),
    // A word whose high byte lies at 0x1BBE9 and low byte at 0x1BBEA.
    at<&R::startChain>(0x1BBE9),
};

constexpr std::array kFields = {
    nested<&R::motion, record_blocks::kCarMotionBlock>(),
    nested<&R::geometry, record_blocks::kGeometryCopy>(),
};

}  // namespace

RestartCarState readRestartCarState(const ChipRamImage& image) {
    RestartCarState state = image_fields::readRecord(image, kFields);
    image_fields::readFields<R>(image, kTail, state);
    return state;
}

void writeRestartCarState(ChipRamImage& image, const RestartCarState& state) {
    writeCarMotionBlock(image, state.motion);
    TrackProgressState progress = readNearTrackFrameInputs(image);
    progress.geometry = state.geometry;
    writeTrackProgressState(image, progress);
    image_fields::writeFields<R>(image, kTail, state);
}

}  // namespace tvn

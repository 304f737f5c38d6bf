/*
 * Copies the restart reset's record between a Chip RAM image and RestartCarState. The scattered
 * tail fields go both ways through one table, while the motion and geometry blocks are read
 * through nested tables but written through the writers of their own records.
 */
#include "race/player/restart_car_state.h"

#include "common/image_fields.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/track/shared_record_blocks.h"
#include "race/track/track_progress_state.h"

namespace tvn {

namespace {

using image_fields::at;
using image_fields::nested;
using R = RestartCarState;

// Reading and writing both walk this table, so an entry added here takes effect in both
// directions.
constexpr std::array kTail = {
    at<&R::groundHeight0>(car_address::kGroundHeight0),
    at<&R::groundHeight1>(car_address::kGroundHeight1),
    at<&R::groundHeight2>(car_address::kGroundHeight2),
    at<&R::wheelHeight0>(car_address::kWheelHeight0),
    at<&R::wheelHeight1>(car_address::kWheelHeight1),
    at<&R::wheelHeight2>(car_address::kWheelHeight2),
    at<&R::restHeight>(car_address::kRestHeight),
    at<&R::examinedSegment>(track_address::kExaminedSegment),
    at<&R::playerSegment>(track_address::kPlayerSegment),
    at<&R::clearWordHigh>(track_address::kClearWordHigh),
    at<&R::clearWordLow>(track_address::kClearWordLow),
    at<&R::crashCounter>(car_address::kCrashCounter),
    at<&R::fallSide>(car_address::kFallSide),
    at<&R::b1BBBB>(car_address::kByte1BBBB),
    at<&R::b1BB1A>(track_address::kByte1BB1A),
    // A word whose high byte lies at 0x1BBE9 and low byte at 0x1BBEA.
    at<&R::startChain>(race_address::kStartChain),
};

// Serves reading only; a block added here also needs its own step in writeRestartCarState.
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
    // The progress writer takes a whole record, so the current fields are read first; otherwise
    // those outside the geometry would be overwritten with defaults.
    TrackProgressState progress = readNearTrackFrameInputs(image);
    progress.geometry = state.geometry;
    writeTrackProgressState(image, progress);
    // Written last, so the tail value stands wherever its address also lies inside a block written
    // above.
    image_fields::writeFields<R>(image, kTail, state);
}

}  // namespace tvn

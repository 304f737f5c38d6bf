/*
 * Both directions walk the same field table, so a field added to it is read and written alike, and
 * one left out is neither.
 */
#include "race/track/track_progress_state.h"

#include "race/track/shared_record_blocks.h"
#include "race/track/track_progress_fields.h"

namespace tvn {

TrackProgressState readNearTrackFrameInputs(const ChipRamImage& image) {
    return image_fields::readRecord(image, record_blocks::kTrackProgressState);
}

void writeTrackProgressState(ChipRamImage& image, const TrackProgressState& state) {
    image_fields::writeFields<TrackProgressState>(image, record_blocks::kTrackProgressState, state);
}

}  // namespace tvn

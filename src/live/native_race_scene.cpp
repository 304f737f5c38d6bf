/*
 * Builds a race scene from an entered image, refusing images that cannot be raced. The scene keeps
 * one untouched copy of the image and a second one inside the live state, while the drawing and
 * wheel states are read from the source.
 */
#include "live/native_race_scene.h"

#include <stdexcept>

#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "live/lap_line_context_reader.h"
#include "render/near/near_track_frame.h"

namespace tvn {

NativeRaceState checkedNativeRaceState(const ChipRamImage& source) {
    NativeRaceState state(source);
    if (state.image.readByte(season_address::kLinkMode) != 0) {
        throw std::invalid_argument("Replay requires local single-player mode");
    }
    // The segment count comes from the tables the state's constructor has just read, which is why
    // this check follows construction.
    if (state.playerStepTables.tables.segmentCount == 0) {
        throw std::invalid_argument("Replay requires loaded track data");
    }
    return state;
}

// Members initialise in declaration order, so the state is complete before the lap observer reads
// its track progress.
NativeRaceScene::NativeRaceScene(const ChipRamImage& source)
    : startImage(source),
      state(checkedNativeRaceState(source)),
      nearGeometry(readNearTrackGeometryState(source)),
      cockpitPanel(source, false),
      messageOverlay(captureMessageOverlay(source)),
      flameFrame(source.readByte(race_address::kFlameFrame)),
      wheelAnimation(readWheelAnimationState(source)),
      // Races with the opponent are the competition's, whose three laps are a race.
      lapObserver(readLapLineContext(state.trackProgress,
                                     source.readByte(track_address::kNextToStartSegment)),
                  (source.readByte(race_address::kRaceFlags) & 0x80) != 0, 0) {}

}  // namespace tvn

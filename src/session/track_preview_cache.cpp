/*
 * Keeps the session image's loaded track and the preview built from it in step. prepare either
 * trusts the key and at most rebuilds the picture, or loads the track into the image and builds
 * anew; turn rebuilds the picture alone. The key describes the image's contents, not the preview,
 * so it can be valid while no preview is held.
 */
#include "session/track_preview_cache.h"

#include "common/image_map/preview_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "race/rules/moving_bridge.h"
#include "race/track/original_track_loading.h"
#include "render/track/track_preview_painter.h"
#include "session/race_participants.h"

namespace tvn {

void loadTrackForPreview(ChipRamImage& image) {
    prepareRaceParticipants(image);
    const std::uint8_t track = image.readByte(track_address::kTrackId);
    loadOriginalTrack(image, track);
    // The side colours depend on the league and are written into the image after the load, so a
    // track loaded for one league does not serve the other.
    const PreviewSidePalette sides = previewSidePalette(image.readByte(season_address::kLeague));
    image.writeByte(track_address::kSidewallColour, sides.palette);
    image.writeByte(track_address::kRoadColour, sides.alternate);
    if (track != kMovingBridgeTrack) {
        return;
    }
    const std::uint16_t result = stepMovingBridgeInImage(image);
    // The result is a set of flags; the points are rebuilt only when the moved bit is set, since
    // otherwise the loaded ones still fit the bridge.
    if ((result & kBridgeMoved) != 0) {
        rebuildTrackPoints(image);
    }
}

bool TrackPreviewCache::holdsLoadedTrack(const ChipRamImage& image, bool competition) const {
    return key_.valid != 0 && key_.track == image.readByte(track_address::kTrackId) &&
           key_.league == image.readByte(season_address::kLeague) &&
           key_.competition == (competition ? 1 : 0);
}

const TrackPreview& TrackPreviewCache::prepare(ChipRamImage& image, bool competition,
                                               bool reuseLoadedTrack, std::uint16_t viewIndex) {
    if (reuseLoadedTrack && holdsLoadedTrack(image, competition)) {
        // After restoreLoadedTrack the key may match with no preview held; then only the picture
        // is built and the track is not loaded again.
        if (!preview_ || preview_->viewIndex != viewIndex) {
            buildTrackPreview(preview_, image, viewIndex);
        }
        return *preview_;
    }
    // The key is cleared first, so that if the load or the build throws, the next call loads again
    // instead of relying on a half-written image.
    key_ = Key{};
    loadTrackForPreview(image);
    buildTrackPreview(preview_, image, viewIndex);
    key_ = Key{1, image.readByte(track_address::kTrackId), image.readByte(season_address::kLeague),
               static_cast<std::uint8_t>(competition ? 1 : 0)};
    return *preview_;
}

const TrackPreview& TrackPreviewCache::turn(const ChipRamImage& image, std::uint16_t viewIndex) {
    // Neither the key nor the current view is consulted: the track must already be loaded in
    // `image`. The rebuild replaces the preview object, so references returned earlier no longer
    // hold.
    buildTrackPreview(preview_, image, viewIndex);
    return *preview_;
}

LoadedTrackRecord TrackPreviewCache::loadedTrack() const {
    if (key_.valid == 0) {
        return {};
    }
    return {true, key_.track, key_.league, key_.competition != 0};
}

void TrackPreviewCache::restoreLoadedTrack(const LoadedTrackRecord& record) {
    preview_.reset();
    key_ = record.loaded ? Key{1, record.track, record.league,
                               static_cast<std::uint8_t>(record.competition ? 1 : 0)}
                         : Key{};
}

void TrackPreviewCache::reset() {
    key_ = Key{};
    preview_.reset();
}

}  // namespace tvn

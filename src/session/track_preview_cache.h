#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "session/track_preview.h"

namespace tvn {

// Loads the image's next-race track (0x1CA33) into the image for its preview: the race
// participants are prepared, the track loaded, the preview's side colours written and, on the
// moving bridge's track, the bridge put into its starting position.
void loadTrackForPreview(ChipRamImage& image);

// The session's track preview with its cache: the key of the track last loaded into the session
// image for a preview (track, league and competition flag) and the preview built then. While
// the key holds, the track is not loaded again, and a preview asked for the same view is the
// one already built.
//
// Some actions overwrite the loaded track's tables in the session image (the Hall of Fame
// tables lie over the segment types and base heights, the original save menu keeps the league
// save area over the cell grid); after them the cache must be reset, or the next preview and
// race would be built from the overwritten tables.
// The track a preview left loaded in the session image, as a saved game keeps it.
struct LoadedTrackRecord {
    bool loaded = false;
    std::uint32_t track = 0;
    std::uint32_t league = 0;  // 0 Normal, 11 Super
    bool competition = false;

    friend bool operator==(const LoadedTrackRecord&, const LoadedTrackRecord&) = default;
};

class TrackPreviewCache {
public:
    // The preview of the image's next-race track from view `viewIndex`. `reuseLoadedTrack`: the
    // session may rely on the key (careers exist, responsive navigation, or a pre-race
    // multiplayer checkpoint is held); otherwise the track is loaded every time.
    const TrackPreview& prepare(ChipRamImage& image, bool competition, bool reuseLoadedTrack,
                                std::uint16_t viewIndex);
    // The preview turned to another view: rebuilt over the loaded track.
    const TrackPreview& turn(const ChipRamImage& image, std::uint16_t viewIndex);
    // Forgets the loaded track and drops the preview.
    void reset();

    bool holdsLoadedTrack(const ChipRamImage& image, bool competition) const;
    LoadedTrackRecord loadedTrack() const;
    // A restored saved game's image holds the recorded track: the key is set from the record
    // (or cleared), and the preview built for the image before is dropped.
    void restoreLoadedTrack(const LoadedTrackRecord& record);
    const TrackPreviewHolder& holder() const { return preview_; }

private:
    struct Key {
        std::uint8_t valid = 0;
        std::uint32_t track = 0;
        std::uint32_t league = 0;
        std::uint8_t competition = 0;
    };

    Key key_;
    TrackPreviewHolder preview_;
};

}  // namespace tvn

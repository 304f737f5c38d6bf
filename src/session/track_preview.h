#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"
#include "race/track/track_records.h"

namespace tvn {

// The still picture of the next race's track shown before the race: the track seen from above
// one of its four sides, painted into the preview background with the track's name. It is
// built on a private copy of the session image, so building never changes the session image.
// It lives in the session rather than the renderer because the moving bridge's track needs the
// race participants prepared before it is loaded.
struct TrackPreview {
    ChipRamImage image;  // the private copy
    TrackProgressData track;
    runtime::NativeMenuImage page;       // the background with the name, without the track
    std::vector<std::uint32_t> colours;  // the finished page, 0x00RRGGBB
    std::vector<std::uint8_t> pixels;    // the finished page's palette indices
    std::uint16_t viewIndex = 0;         // its low two bits select the side
};

using TrackPreviewHolder = std::unique_ptr<TrackPreview>;

// Replaces the holder's preview by one of the image's track (0x1CA33) seen from view
// `previewIndex`. std::invalid_argument "Preview track outside original database" for a track
// above 7 (after the background is decoded); the new, partly built preview then stays in the
// holder. Other failures pass on from the track, picture and painter steps.
void buildTrackPreview(TrackPreviewHolder& holder, const ChipRamImage& image,
                       std::uint16_t previewIndex);

// The finished pixels and colours, or empty vectors when the holder holds no preview.
const std::vector<std::uint8_t>& trackPreviewPixels(const TrackPreviewHolder& holder);
const std::vector<std::uint32_t>& trackPreviewColours(const TrackPreviewHolder& holder);

// Paints the track and the bottom line over the preview's page into its pixels and colours.
void paintTrackPreview(TrackPreview& preview);

}  // namespace tvn

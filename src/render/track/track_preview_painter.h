#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/track/track_records.h"
#include "render/near/near_track_frame.h"
#include "render/track/track_preview_raster.h"

// The track part of the menus' preview: the whole track seen from above one of its four sides,
// painted cell by cell from far to near, each cell's segment built by the near track's own
// routines, queued on its own and rasterised into the page.
namespace tvn {

// The side colours the preview paints the walls with, by league (Normal 9 and 10, Super 8 and
// 4). Fixed, not read from the image: the race start writes its own side colours there.
struct PreviewSidePalette {
    std::uint8_t palette;
    std::uint8_t alternate;
};
PreviewSidePalette previewSidePalette(std::uint8_t league);

// The near-track state of the preview's observer for view `viewIndex` (its low two bits): read
// from the image, then placed and turned by the image's view tables and looking down.
NearTrackGeometryState previewObserverState(const ChipRamImage& image, std::uint16_t viewIndex);

// The queue of the one segment whose vertices the state holds: its start edges in block 3, the
// rest queued as a following segment.
NearTrackFrame buildPreviewNearQueue(NearTrackGeometryState& state);

// Paints every cell of the observer's 17 x 17 cells that holds a segment into the page.
void paintPreviewTrack(MenuPixels& page, const TrackProgressData& track,
                       NearTrackGeometryState& state, std::uint8_t league);

}  // namespace tvn

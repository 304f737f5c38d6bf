/*
 * Builds the track's drawing data in dependency order: the far limits enter the mesh source before
 * the road mesh is built from it, the walls come from that mesh, and the mountains are parsed from
 * the payload, not the image.
 */
#include "live/live_track_presentation.h"

#include "race/track/track_mesh_source.h"
#include "render/track/track_mesh_capture.h"

namespace tvn {

LiveTrackPresentation buildLiveTrackPresentation(const ChipRamImage& image,
                                                 std::span<const std::uint8_t> payload) {
    LiveTrackPresentation track;
    track.meshSource = captureTrackMeshSource(image);
    track.meshSource.farLimits = readFarLimits(image);
    track.mesh = buildTrackMesh(track.meshSource);
    track.firstSectionFlags = firstSectionFlags(track.meshSource);
    track.sidewalls = buildSidewallMesh(track.mesh, sidewallPaletteOf(image));
    track.mountains = parseMountains(payload);
    return track;
}

}  // namespace tvn

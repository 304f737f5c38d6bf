#include "common/image_map/track_addresses.h"
#include "race/track/original_track_loading.h"

namespace tvn {

namespace {

namespace ta = track_address;

constexpr std::uint8_t kEmptyCell = 255;

}  // namespace

void loadOriginalTrack(ChipRamImage& image, std::uint32_t trackId) {
    requireOriginalTrackId(trackId);
    image.writeByte(ta::kTrackId, static_cast<std::uint8_t>(trackId));
    // The upper vertex heights are marked hidden and the first sixteen point flags handled: the
    // point stream emits only the points whose piece flags clear their mark again.
    for (std::uint32_t i = 0; i < 64; i += 2) {
        image.writeByte(ta::kUpperVertexHeights + i, 0x80);
        image.writeByte(ta::kUpperVertexHeights + i + 1, 0);
        image.writeByte(ta::kPointFlags + i, 0x80);
    }
    decodeEncodedTrack(image, trackId);

    for (std::uint32_t c = 0; c < 256; ++c) {
        image.writeByte(ta::kCellGrid + c, kEmptyCell);
    }
    const std::uint8_t count = image.readByte(ta::kSegmentCount);
    for (std::uint8_t i = 0; i < count; ++i) {
        image.writeByte(ta::kCellGrid + image.readByte(ta::kSegmentCell + i), i);
    }
    buildGeneratedTrackStream(image, trackId);
}

}  // namespace tvn

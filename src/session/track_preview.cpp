/*
 * Builds the pre-race picture of a track in two stages. buildTrackPreview copies the image, reads
 * the track data and draws the background and name into a page; paintTrackPreview then lays the
 * track and the bottom line over a copy of that page. Only the moving bridge's track is loaded
 * afresh here. Any other track is read from the tables already in the image, so the caller must
 * have loaded it first.
 */
#include "session/track_preview.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/preview_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "picture/menu_pictures.h"
#include "picture/menu_text.h"
#include "picture/original_palette.h"
#include "picture/planar_rle_picture.h"
#include "race/rules/moving_bridge.h"
#include "race/track/original_track_loading.h"
#include "render/track/track_preview_painter.h"
#include "session/competition_drawing.h"
#include "session/race_participants.h"

namespace tvn {

namespace {

namespace ma = menu_address;
namespace pa = preview_address;

constexpr std::uint8_t kHighestTrack = 7;
constexpr std::uint32_t kNameLineStart = 88;
constexpr std::uint32_t kBottomLineStart = 44;
constexpr std::uint32_t kShortBottomLineStart = 67;
constexpr std::uint8_t kShortBottomLine = 66;

// The moving bridge's track: loaded on the copy with the participants prepared, the bridge
// stepped once as a race tick steps it, and the track points rebuilt over it.
void loadBridgeTrack(ChipRamImage& copy) {
    prepareRaceParticipants(copy);
    loadOriginalTrack(copy, kMovingBridgeTrack);
    // The id is read back after the load: unless it is still the bridge's track, the bridge is not
    // stepped and the points stay as loaded.
    if (copy.readByte(track_address::kTrackId) != kMovingBridgeTrack) {
        return;
    }
    stepMovingBridgeInImage(copy);
    rebuildTrackPoints(copy);
}

runtime::NativeMenuImage previewBackground(const ChipRamImage& image) {
    // Four planes give 16 colours, which is why exactly 16 palette words, two bytes apart, are
    // converted below.
    const PlanarImage picture =
        decodePlanarRlePicture(imagePlanarRlePicture(image, pa::kBackground, 320, 200, 4));
    runtime::NativeMenuImage page;
    std::copy(picture.pixels.begin(), picture.pixels.end(), page.pixels.begin());
    for (std::uint32_t k = 0; k < 16; ++k) {
        page.colours[k] = rgbFromOriginalColour(image.readWord(pa::kPalette + 2 * k));
    }
    return page;
}

}  // namespace

void buildTrackPreview(TrackPreviewHolder& holder, const ChipRamImage& image,
                       std::uint16_t previewIndex) {
    // The old preview is freed before the image is copied, so `image` must not be the copy held
    // inside this same holder.
    holder.reset();
    holder = std::make_unique<TrackPreview>();
    TrackPreview& preview = *holder;
    preview.image = image;
    preview.viewIndex = previewIndex;
    if (image.readByte(track_address::kTrackId) == kMovingBridgeTrack) {
        loadBridgeTrack(preview.image);
    }
    // Read after the bridge step, so that the track data comes from the rebuilt points.
    preview.track = readTrackProgressData(preview.image);
    preview.page = previewBackground(preview.image);
    const std::uint8_t track = image.readByte(track_address::kTrackId);
    // This check guards the table read below: track 7 reads the last name column, and track 8
    // would read the byte after it.
    if (track > kHighestTrack) {
        throw std::invalid_argument("Preview track outside original database");
    }
    preview.image.writeByte(pa::kNameLineColumn, preview.image.readByte(pa::kNameColumns + track));
    MenuTextCursor cursor{0, 0, 12, 0, 15};
    // The name goes into the page, not into the finished pixels, so repainting keeps it without
    // drawing it again.
    drawImageMenuString(preview.image, preview.page.pixels, cursor, ma::kPageStrings,
                        kNameLineStart);
    drawTrackName(preview.image, preview.page.pixels, cursor, track);
    paintTrackPreview(preview);
}

const std::vector<std::uint8_t>& trackPreviewPixels(const TrackPreviewHolder& holder) {
    static const std::vector<std::uint8_t> none;
    return holder ? holder->pixels : none;
}

const std::vector<std::uint32_t>& trackPreviewColours(const TrackPreviewHolder& holder) {
    static const std::vector<std::uint32_t> none;
    return holder ? holder->colours : none;
}

void paintTrackPreview(TrackPreview& preview) {
    // Painting on a copy leaves the page free of track and bottom line, so a second call starts
    // from the same background instead of drawing over the first result.
    runtime::NativeMenuImage working = preview.page;
    NearTrackGeometryState state = previewObserverState(preview.image, preview.viewIndex);
    paintPreviewTrack(working.pixels, preview.track, state,
                      preview.image.readByte(season_address::kLeague));
    // The byte selects both the text start and the fourth cursor value: 66 gives start 67 with 6,
    // and any other value gives start 44 with 0. The two choices must stay paired.
    const bool shortLine = preview.image.readByte(pa::kBottomLineChoice) == kShortBottomLine;
    MenuTextCursor bottom{12, 24, 8, shortLine ? 6 : 0, 3};
    drawImageMenuString(preview.image, working.pixels, bottom, ma::kPageStrings,
                        shortLine ? kShortBottomLineStart : kBottomLineStart);
    preview.pixels.assign(working.pixels.begin(), working.pixels.end());
    convertMenuImageToColours(working, preview.colours);
}

}  // namespace tvn

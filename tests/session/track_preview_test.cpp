#include "session/track_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fixtures/png_golden.h"
#include "fixtures/synthetic_track_database.h"
#include "fixtures/thrown_message.h"
#include "picture/menu_text.h"
#include "race/rules/moving_bridge.h"
#include "session/front_end_image.h"
#include "session/league_record.h"
#include "session/record_tracks.h"
#include "session/track_preview_cache.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using test::frontEndImage;

// The new-game image with `track` chosen for the next race and loaded for its preview, as the
// session does before it builds a preview.
ChipRamImage imageWithTrack(std::uint8_t track, std::uint8_t league = 0) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x1CA33, track);
    image.writeByte(0x1C9D0, league);
    loadTrackForPreview(image);
    return image;
}

// Track 0 loaded for its preview with every cell emptied: no part of the track is painted.
ChipRamImage imageWithEmptyCells() {
    ChipRamImage image = imageWithTrack(0);
    for (std::uint32_t c = 0; c < 256; ++c) {
        image.writeByte(0x1C280 + c, 255);
    }
    return image;
}

struct PreviewScene {
    const char* name;
    const char* shows;
    std::uint8_t track;
    std::uint16_t view;
};

class PreviewGoldens : public testing::TestWithParam<PreviewScene> {};

TEST_P(PreviewGoldens, MatchTheReviewedPicture) {
    const PreviewScene& scene = GetParam();
    const ChipRamImage image = imageWithTrack(scene.track);
    TrackPreviewHolder holder;
    buildTrackPreview(holder, image, scene.view);
    ASSERT_EQ(trackPreviewColours(holder).size(), 64'000u);
    EXPECT_EQ(fixtures::compareWithPngGolden(
                  std::string(TVN_SESSION_GOLDEN_DIR) + "/preview_" + scene.name + ".png",
                  trackPreviewColours(holder), 320, 200),
              "")
        << scene.shows;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PreviewGoldens,
    testing::Values(
        PreviewScene{"track0_west", "the rectangle of track 0 seen from the west", 0, 0},
        PreviewScene{"track0_north", "the rectangle of track 0 seen from the north", 0, 1},
        PreviewScene{"track5_west", "the square of track 5 with its bridge, from the west", 5, 0},
        PreviewScene{"track5_east", "the square of track 5 with its bridge, from the east", 5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the low two bits of the preview index choose the side.
TEST(BuildTrackPreview, ViewsFourApartAreTheSame) {
    const ChipRamImage image = imageWithTrack(0);
    TrackPreviewHolder first;
    TrackPreviewHolder second;
    buildTrackPreview(first, image, 0);
    buildTrackPreview(second, image, 4);
    EXPECT_EQ(trackPreviewPixels(first), trackPreviewPixels(second));
    EXPECT_EQ(second->viewIndex, 4);
    TrackPreviewHolder turned;
    buildTrackPreview(turned, image, 1);
    EXPECT_NE(trackPreviewPixels(first), trackPreviewPixels(turned));
}

TEST(BuildTrackPreview, LeavesTheSessionImageAlone) {
    for (const std::uint8_t track : {0, 5}) {
        const ChipRamImage image = imageWithTrack(track);
        ChipRamImage session = image;
        TrackPreviewHolder holder;
        buildTrackPreview(holder, session, 2);
        EXPECT_TRUE(session == image) << int{track};
    }
}

// The moving bridge's track is loaded afresh on the copy and its bridge stepped once: the
// preview's bridge has moved, its profile is no longer the database's level one.
TEST(BuildTrackPreview, ShowsTheBridgeAfterABridgeStep) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x1CA33, 5);
    TrackPreviewHolder holder;
    buildTrackPreview(holder, image, 0);
    EXPECT_EQ(holder->image.readByte(0x1BB71), 0x80) << "the bridge has moved";
    const MovingBridgeTable table = readMovingBridgeTable(holder->image);
    const MovingBridgeState bridge = readMovingBridgeState(holder->image, table);
    const std::vector<std::uint8_t> level = fixtures::synthetic_track::bridgeProfile();
    EXPECT_FALSE(std::equal(level.begin(), level.end(), bridge.profile.begin()))
        << "the profile is the moved bridge's, not the database's";
    TrackPreviewHolder again;
    buildTrackPreview(again, image, 0);
    EXPECT_EQ(trackPreviewPixels(again), trackPreviewPixels(holder));
}

// With every cell empty nothing is painted: the finished page is the background with the
// name, plus the bottom line below the view.
TEST(BuildTrackPreview, EmptyCellsDrawNothing) {
    const ChipRamImage image = imageWithEmptyCells();
    TrackPreviewHolder holder;
    buildTrackPreview(holder, image, 0);
    const std::vector<std::uint8_t>& pixels = trackPreviewPixels(holder);
    for (std::uint32_t k = 0; k < 192 * 320; ++k) {
        ASSERT_EQ(pixels[k], holder->page.pixels[k]) << "pixel " << k % 320 << "," << k / 320;
    }
}

// The bottom line (text row 24 moved 8 down: rows 192..199) stands whole on a plain band of the
// background, in a colour of its own that stands out from the band's.
TEST(BuildTrackPreview, TheBottomLineStandsWholeAndClearOnItsBand) {
    const ChipRamImage image = imageWithEmptyCells();
    TrackPreviewHolder holder;
    buildTrackPreview(holder, image, 0);
    MenuPixels text{};
    text.fill(255);
    MenuTextCursor cursor{12, 24, 8, 0, 3};
    drawImageMenuString(image, text, cursor, 0x64354, 44);
    const std::vector<std::uint8_t>& pixels = trackPreviewPixels(holder);
    const std::vector<std::uint32_t>& colours = trackPreviewColours(holder);
    std::uint32_t glyphPixels = 0;
    std::uint32_t ink = 0;
    for (std::uint32_t k = 0; k < 200 * 320; ++k) {
        if (text[k] == 3) {
            ASSERT_GE(k / 320, 192u);
            ASSERT_EQ(pixels[k], 3) << "pixel " << k % 320 << "," << k / 320;
            ++glyphPixels;
            ink = colours[k];
        } else if (k / 320 >= 188) {
            ASSERT_NE(pixels[k], 3) << "pixel " << k % 320 << "," << k / 320;
        }
    }
    EXPECT_GT(glyphPixels, 100u);
    for (std::uint32_t y = 190; y < 199; ++y) {
        for (std::uint32_t x = 90; x < 240; ++x) {
            const std::uint8_t index = pixels[y * 320 + x];
            ASSERT_TRUE(index == 2 || index == 3) << x << "," << y;
        }
    }
    const auto channel = [](std::uint32_t rgb, int shift) {
        return static_cast<int>((rgb >> shift) & 0xFF);
    };
    const std::uint32_t band = colours[196 * 320 + 4];
    int contrast = 0;
    for (const int shift : {0, 8, 16}) {
        contrast = std::max(contrast, std::abs(channel(ink, shift) - channel(band, shift)));
    }
    EXPECT_GE(contrast, 0x60) << std::hex << ink << " on " << band;
}

TEST(BuildTrackPreview, RefusesTrackEightAfterTheBackground) {
    ChipRamImage image = imageWithTrack(0);
    image.writeByte(0x1CA33, 8);
    TrackPreviewHolder holder;
    buildTrackPreview(holder, imageWithTrack(1), 0);
    EXPECT_EQ(invalidArgumentOf([&] { buildTrackPreview(holder, image, 0); }),
              "Preview track outside original database");
    ASSERT_TRUE(holder) << "the new, partly built preview stays";
    EXPECT_TRUE(holder->pixels.empty());
    EXPECT_NE(holder->page.pixels, runtime::NativeMenuImage{}.pixels) << "the background";
}

TEST(TrackPreviewPixels, AreEmptyWithoutAPreview) {
    const TrackPreviewHolder none;
    EXPECT_TRUE(trackPreviewPixels(none).empty());
    EXPECT_TRUE(trackPreviewColours(none).empty());
}

// The preview's side colours are written into the image with the loaded track: 9 and 10 in the
// Normal league, 8 and 4 in the Super league.
TEST(LoadTrackForPreview, WritesThePreviewsSideColours) {
    const ChipRamImage normal = imageWithTrack(3, 0);
    EXPECT_EQ(normal.readByte(0x691B3), 9);
    EXPECT_EQ(normal.readByte(0x691B2), 10);
    const ChipRamImage super = imageWithTrack(3, 11);
    EXPECT_EQ(super.readByte(0x691B3), 8);
    EXPECT_EQ(super.readByte(0x691B2), 4);
    EXPECT_EQ(super.readByte(0x1CA33), 3);
    EXPECT_NE(super.readByte(0x1CA1A), 0) << "track 3 is loaded";
}

// The cache: the same track, league and competition flag keep the loaded track, and the same
// view the preview built for it.
class PreviewCache : public testing::Test {
protected:
    PreviewCache() : image_(frontEndImage()) { image_.writeByte(0x1CA33, 2); }

    ChipRamImage image_;
    TrackPreviewCache cache_;
};

TEST_F(PreviewCache, ReusesThePreviewForTheSameTrackAndView) {
    const TrackPreview* first = &cache_.prepare(image_, false, true, 1);
    EXPECT_TRUE(cache_.holdsLoadedTrack(image_, false));
    EXPECT_FALSE(cache_.holdsLoadedTrack(image_, true));
    const ChipRamImage loaded = image_;
    EXPECT_EQ(&cache_.prepare(image_, false, true, 1), first);
    EXPECT_TRUE(image_ == loaded) << "the track is not loaded again";
    const TrackPreview& turned = cache_.prepare(image_, false, true, 2);
    EXPECT_EQ(turned.viewIndex, 2);
    EXPECT_TRUE(cache_.holdsLoadedTrack(image_, false));
}

TEST_F(PreviewCache, LoadsTheTrackAgainWhenTheKeyDiffersOrMayNotBeTrusted) {
    cache_.prepare(image_, false, true, 0);
    image_.writeByte(0x1C5EC, 0x77);  // a segment type byte overwritten
    cache_.prepare(image_, false, false, 0);
    EXPECT_NE(image_.readByte(0x1C5EC), 0x77) << "without trust the track is loaded each time";
    image_.writeByte(0x1C5EC, 0x77);
    cache_.prepare(image_, true, true, 0);
    EXPECT_NE(image_.readByte(0x1C5EC), 0x77) << "another competition flag";
    image_.writeByte(0x1C9D0, 11);
    EXPECT_FALSE(cache_.holdsLoadedTrack(image_, true)) << "another league";
}

// The Hall of Fame tables are copied over the loaded track's segment types and base heights.
// A preview kept from before shows the old picture while the image no longer holds the track;
// the reset makes the next preview load the track again, so that it and the race are built
// from the track's own tables.
TEST_F(PreviewCache, TheResetDropsAPreviewWhoseTrackWasOverwritten) {
    const std::vector<std::uint8_t> before = cache_.prepare(image_, false, true, 0).pixels;
    const ChipRamImage loaded = image_;
    loadHallOfFameTables(image_);
    ASSERT_NE(image_.readByte(0x1C5EC), loaded.readByte(0x1C5EC));
    EXPECT_EQ(cache_.prepare(image_, false, true, 0).pixels, before);
    EXPECT_NE(image_.readByte(0x1C5EC), loaded.readByte(0x1C5EC)) << "the tables stay wrong";

    cache_.reset();
    EXPECT_FALSE(cache_.holdsLoadedTrack(image_, false));
    EXPECT_FALSE(cache_.holder());
    EXPECT_EQ(cache_.prepare(image_, false, true, 0).pixels, before);
    for (std::uint32_t k = 0; k < image_.readByte(0x1CA1A); ++k) {
        ASSERT_EQ(image_.readByte(0x1C5EC + k), loaded.readByte(0x1C5EC + k)) << "type " << k;
        ASSERT_EQ(image_.readWord(0x1C650 + 2 * k), loaded.readWord(0x1C650 + 2 * k))
            << "height " << k;
    }
}

// The original save menu keeps the league save area over the cell grid.
TEST_F(PreviewCache, TheResetAlsoCoversTheLeagueSave) {
    const std::vector<std::uint8_t> before = cache_.prepare(image_, false, true, 0).pixels;
    const ChipRamImage loaded = image_;
    prepareLeagueSave(image_, true);
    cache_.reset();
    EXPECT_EQ(cache_.prepare(image_, false, true, 0).pixels, before);
    for (std::uint32_t c = 0; c < 256; ++c) {
        ASSERT_EQ(image_.readByte(0x1C280 + c), loaded.readByte(0x1C280 + c)) << "cell " << c;
    }
}

// A saved game records the loaded track and puts the record back into a fresh cache: the
// track is then trusted without loading it again, and the preview is built anew.
TEST_F(PreviewCache, ARestoredRecordKeepsTheLoadedTrackWithoutItsPreview) {
    EXPECT_EQ(cache_.loadedTrack(), LoadedTrackRecord{}) << "nothing loaded yet";
    cache_.prepare(image_, true, true, 0);
    const LoadedTrackRecord record = cache_.loadedTrack();
    EXPECT_EQ(record, (LoadedTrackRecord{true, 2, 0, true}));

    TrackPreviewCache restored;
    restored.restoreLoadedTrack(record);
    EXPECT_TRUE(restored.holdsLoadedTrack(image_, true));
    EXPECT_FALSE(restored.holder()) << "the preview is built anew";
    image_.writeByte(0x1C5EC, 0x77);  // proves that the track is not loaded again
    restored.prepare(image_, true, true, 0);
    EXPECT_EQ(image_.readByte(0x1C5EC), 0x77);

    restored.restoreLoadedTrack({});
    EXPECT_FALSE(restored.holdsLoadedTrack(image_, true));
    EXPECT_EQ(restored.loadedTrack(), LoadedTrackRecord{});
}

TEST_F(PreviewCache, TurningRebuildsFromTheLoadedTrack) {
    cache_.prepare(image_, false, true, 0);
    const TrackPreview& turned = cache_.turn(image_, 3);
    EXPECT_EQ(turned.viewIndex, 3);
    TrackPreviewHolder direct;
    buildTrackPreview(direct, image_, 3);
    EXPECT_EQ(turned.pixels, direct->pixels);
}

}  // namespace
}  // namespace tvn

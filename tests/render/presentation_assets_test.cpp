#include "render/presentation/presentation_assets.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/synthetic_cockpit.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_payload.h"
#include "fixtures/thrown_message.h"
#include "gamedata/chip_ram_build.h"
#include "render/cockpit/cockpit_exterior.h"
#include "render/layers/dust_animation_table.h"
#include "render/layers/wheel_sprite_set.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
namespace syn = fixtures::synthetic;

constexpr std::uint32_t kHeaders = 0x6A170;
constexpr std::uint32_t kPointers = 0x6A4AC;

struct Synthetic {
    std::vector<std::uint8_t> payload = fixtures::buildSyntheticPayload();
    std::unique_ptr<ChipRamImage> image = loadPreparedImage(payload);
};

const Synthetic& synthetic() {
    static const Synthetic built;
    return built;
}

std::string assetsFailure(const ChipRamImage& image) {
    return invalidArgumentOf([&] { buildPresentationAssets(synthetic().payload, image.bytes()); });
}

TEST(PresentationAssets, TakesThePictureThePaletteTheFontAndTheObjects) {
    const Synthetic& s = synthetic();
    const PresentationAssets assets = buildPresentationAssets(s.payload, s.image->bytes());
    ASSERT_EQ(assets.cockpit.pixels.size(), 64000u);
    for (const auto& [x, y] :
         {std::pair{0u, 0u}, {5u, 90u}, {20u, 83u}, {100u, 170u}, {319u, 199u}}) {
        EXPECT_EQ(assets.cockpit.pixels[y * 320 + x], syn::screenPictureIndex(x, y))
            << x << "," << y;
    }
    EXPECT_EQ(assets.palette[3], 0x00FF00u);   // 0x070
    EXPECT_EQ(assets.palette[7], 0x7777BBu);   // 0x335
    EXPECT_EQ(assets.palette[12], 0xFFFFFFu);  // 0x777
    EXPECT_EQ(assets.cockpitFont[8 * ('1' - 32)], syn::fontGlyph('1')[0]);
    EXPECT_EQ(assets.exteriorMask.size(), 64000u);
    EXPECT_EQ(assets.wideFrame(PresentationView::Widescreen).indices.size(), 432u * 200);
    EXPECT_EQ(assets.wideFrame(PresentationView::Ultrawide).indices.size(), 864u * 200);
    // Object 0 (a wheel) runs 2 words by 64 rows up to object 1's data; object 13 is 1 x 10.
    EXPECT_EQ(assets.objects[0].width, 2u);
    EXPECT_EQ(assets.objects[0].rows, 64u);
    EXPECT_EQ(assets.objects[13].width, 1u);
    EXPECT_EQ(assets.objects[13].rows, 10u);
    const std::uint32_t source = s.image->readLong(kPointers + 4 * 13);
    EXPECT_EQ(assets.objects[13].words[7], s.image->readWord(source + 14));
    for (std::uint32_t k = 37; k <= 48; ++k) {
        EXPECT_EQ(assets.objects[k], SoftwareObject{}) << "sprite " << k << " stays empty";
    }
}

TEST(PresentationAssets, RefusesImagesAndPayloadsOfAnotherSize) {
    const Synthetic& s = synthetic();
    const std::span<const std::uint8_t> image = s.image->bytes();
    EXPECT_EQ(invalidArgumentOf([&] { buildPresentationAssets(s.payload, image.first(524287)); }),
              "Expected512KiB initialized Chip RAM image");
    EXPECT_EQ(invalidArgumentOf([&] { buildPresentationAssets({}, image); }),
              "Expected original408540-byte payload");
    EXPECT_EQ(invalidArgumentOf(
                  [&] { buildPresentationAssets(std::span(s.payload).first(408539), image); }),
              "Expected original408540-byte payload");
}

struct ObjectEdit {
    const char* name;
    void (*change)(ChipRamImage&);
    const char* message;  // "" when accepted
};

class PresentationObjects : public testing::TestWithParam<ObjectEdit> {};

TEST_P(PresentationObjects, CheckTheirRecordsAndExtents) {
    ChipRamImage image = *synthetic().image;
    GetParam().change(image);
    EXPECT_EQ(assetsFailure(image), GetParam().message);
}

constexpr const char* kDimensions = "Software object dimensions outside original canvas";
constexpr const char* kExtent = "Software object source extent is invalid";

INSTANTIATE_TEST_SUITE_P(
    Edits, PresentationObjects,
    testing::Values(
        ObjectEdit{"WidthWord20", [](ChipRamImage& i) { i.writeWord(kHeaders + 16 * 51, 20); },
                   kDimensions},
        ObjectEdit{"HeightWord199",
                   [](ChipRamImage& i) { i.writeWord(kHeaders + 16 * 51 + 2, 199); }, ""},
        ObjectEdit{"HeightWord200",
                   [](ChipRamImage& i) { i.writeWord(kHeaders + 16 * 51 + 2, 200); }, kDimensions},
        ObjectEdit{"SourceBelow4096",
                   [](ChipRamImage& i) { i.writeLong(kPointers + 4 * 20, 4095); }, kExtent},
        ObjectEdit{"SourcePastTheImage",
                   [](ChipRamImage& i) { i.writeLong(kPointers + 4 * 51, 0x7FFF0); }, kExtent},
        // Wheel 5 highest of all: it runs to 0x80000, 16 rows of 20 bytes from 0x7FEC0.
        ObjectEdit{"HighestWheelWholeRows",
                   [](ChipRamImage& i) { i.writeLong(kPointers + 4 * 5, 0x7FEC0); }, ""},
        ObjectEdit{"HighestWheelPartRow",
                   [](ChipRamImage& i) { i.writeLong(kPointers + 4 * 5, 0x7FEC2); }, kExtent},
        // Wheel 0 whose next object's data lies 201 rows further.
        ObjectEdit{"WheelOfTooManyRows",
                   [](ChipRamImage& i) {
                       i.writeLong(kPointers + 4 * 0, i.readLong(kPointers + 4 * 1) - 20 * 201);
                   },
                   "Software object has too many rows"}),
    [](const testing::TestParamInfo<ObjectEdit>& info) { return std::string(info.param.name); });

// --- the exterior mask ---

PlanarImage blankPicture() {
    return {320, 200, std::vector<std::uint8_t>(64000, 0)};
}

TEST(CockpitExterior, TheGapFixClosesTheOutlineForTheFillOnly) {
    PlanarImage picture = blankPicture();
    // An outline on row 83 across the left band with a gap at x 16, and on the right at 303.
    for (std::uint32_t x = 0; x < 320; ++x) {
        if (x != 16 && x != 303) {
            picture.pixels[83 * 320 + x] = 9;
        }
    }
    EXPECT_EQ(cockpitIndexWithGapFix(picture, 16, 83), 9);
    EXPECT_EQ(cockpitIndexWithGapFix(picture, 303, 83), 9);
    EXPECT_EQ(picture.pixels[83 * 320 + 16], 0);
    const CockpitExteriorMask mask = buildCockpitExteriorMask(picture);
    EXPECT_EQ(mask[0], 1);
    EXPECT_EQ(mask[82 * 320 + 20], 1) << "the side band above the outline";
    EXPECT_EQ(mask[5 * 320 + 160], 1) << "the top band";
    EXPECT_EQ(mask[83 * 320 + 16], 0) << "the gap reads as outline";
    EXPECT_EQ(mask[100 * 320 + 10], 0) << "nothing leaks below the outline";
    EXPECT_EQ(mask[100 * 320 + 310], 0);
    EXPECT_EQ(mask[50 * 320 + 100], 0) << "the 3D window is not in the fill region";
    // Without its inner neighbour's 9 the gap is a gap, and the fill runs down the band.
    picture.pixels[83 * 320 + 17] = 0;
    EXPECT_EQ(buildCockpitExteriorMask(picture)[100 * 320 + 10], 1);
    EXPECT_EQ(buildCockpitExteriorMask(picture)[144 * 320 + 10], 0) << "rows 0..143 only";
}

TEST(CockpitExterior, OnTheSyntheticCockpitTheSkyBesideThePillarsShowsThrough) {
    const PresentationAssets assets =
        buildPresentationAssets(synthetic().payload, synthetic().image->bytes());
    const CockpitExteriorMask& mask = assets.exteriorMask;
    EXPECT_EQ(mask[0], 1);
    EXPECT_EQ(mask[50 * 320 + 20], 1);
    EXPECT_EQ(mask[83 * 320 + 15], 1);
    EXPECT_EQ(mask[83 * 320 + 16], 0);
    EXPECT_EQ(mask[3 * 320 + 100], 0) << "the roof";
    EXPECT_EQ(mask[90 * 320 + 5], 1) << "the scenery above the brace";
    EXPECT_EQ(mask[100 * 320 + 5], 0) << "the brace";
    EXPECT_EQ(mask[50 * 320 + 310], 1);
    EXPECT_EQ(invalidArgumentOf([] {
                  buildCockpitExteriorMask({320, 199, {}});
              }),
              "Invalid cockpit mask source");
}

// --- the widescreen frames ---

// A brace whose single colour-12 pixel lies on row base + step x j in columns 0..13, side
// interior 7 on row 150, and the pattern columns 14 and 305 numbered by row.
PlanarImage bracePicture(std::uint32_t base, int step) {
    PlanarImage picture = blankPicture();
    for (std::uint32_t j = 0; j < 14; ++j) {
        picture.pixels[(base + step * static_cast<int>(j)) * 320 + j] = 12;
        picture.pixels[150 * 320 + j] = 7;
        picture.pixels[150 * 320 + 319 - j] = 7;
    }
    for (std::uint32_t y = 0; y < 200; ++y) {
        picture.pixels[y * 320 + 14] = static_cast<std::uint8_t>(y % 16);
        picture.pixels[y * 320 + 305] = static_cast<std::uint8_t>(15 - y % 16);
    }
    return picture;
}

std::uint8_t frameAt(const WidescreenFrame& frame, std::uint32_t x, std::uint32_t y) {
    return frame.indices[y * frame.width + x];
}

TEST(WidescreenFrame, TheMarginsContinueTheBraceAlongItsSlope) {
    // The highlight falls one row per column: slope 1, k = -1, off = c - 14.
    const PlanarImage picture = bracePicture(100, 1);
    const WidescreenFrame frame =
        buildWidescreenFrame(picture, buildCockpitExteriorMask(picture), 432);
    ASSERT_EQ(frame.width, 432u);
    // Margin column d = 1 (frame x 55): off = -15, so rows 0..69 are empty, rows 70..102 the
    // pattern of column 14 from row 85, then colour 7 below row 196 - 1 (194 + 2d) and 8.
    EXPECT_EQ(frameAt(frame, 55, 69), 255);
    EXPECT_EQ(frameAt(frame, 55, 70), 85 % 16);
    EXPECT_EQ(frameAt(frame, 55, 102), 117 % 16);
    EXPECT_EQ(frameAt(frame, 55, 103), 7);
    EXPECT_EQ(frameAt(frame, 55, 195), 7);
    EXPECT_EQ(frameAt(frame, 55, 196), 8);
    // The right margin's first column (56 + 319 + 1) takes column 305's pattern.
    EXPECT_EQ(frameAt(frame, 376, 70), 15 - 85 % 16);
    // Brace column c = 0 (frame x 56): off = -14: the pattern from row 71, its interior below,
    // and from row 150 (its side interior) the copied picture.
    EXPECT_EQ(frameAt(frame, 56, 70), 255);
    EXPECT_EQ(frameAt(frame, 56, 71), 85 % 16);
    EXPECT_EQ(frameAt(frame, 56, 149), 7);
    EXPECT_EQ(frameAt(frame, 56, 150), 7);
    // Brace column c = 12 (frame x 68): off = -2, interior 7 only above row 194 - 24.
    EXPECT_EQ(frameAt(frame, 68, 82), 255);
    EXPECT_EQ(frameAt(frame, 68, 83), 85 % 16);
}

TEST(WidescreenFrame, FarMarginColumnsAreEmptyOrInteriorOnly) {
    {
        // Slope -1, k = 1: off = 14 + d; margin d = 101 of the 864 frame starts at row 200.
        const PlanarImage picture = bracePicture(120, -1);
        const WidescreenFrame frame =
            buildWidescreenFrame(picture, buildCockpitExteriorMask(picture), 864);
        for (std::uint32_t y = 0; y < 200; ++y) {
            ASSERT_EQ(frameAt(frame, 272 - 101, y), 255) << y;
        }
        EXPECT_EQ(frameAt(frame, 272 - 100, 199), 85 % 16);
    }
    {
        // Slope 1, k = -1: off = -14 - d; from d = 104 no pattern row is left.
        const PlanarImage picture = bracePicture(100, 1);
        const WidescreenFrame frame =
            buildWidescreenFrame(picture, buildCockpitExteriorMask(picture), 864);
        for (std::uint32_t y = 0; y < 200; ++y) {
            ASSERT_EQ(frameAt(frame, 272 - 104, y), 7) << y;
        }
        EXPECT_EQ(frameAt(frame, 272 - 103, 0), 117 % 16);
    }
}

TEST(WidescreenFrame, RefusesWrongSourcesAndBracesWithoutTheirColours) {
    const PlanarImage picture = bracePicture(100, 1);
    const CockpitExteriorMask mask = buildCockpitExteriorMask(picture);
    EXPECT_EQ(invalidArgumentOf([&] { buildWidescreenFrame(picture, mask, 640); }),
              "Invalid widescreen frame source");
    EXPECT_EQ(invalidArgumentOf([&] { buildWidescreenFrame(picture, {}, 432); }),
              "Invalid widescreen frame source");
    PlanarImage noHighlight = picture;
    noHighlight.pixels[(100 + 13) * 320 + 13] = 0;
    EXPECT_EQ(invalidArgumentOf([&] { buildWidescreenFrame(noHighlight, mask, 432); }),
              "Missing original brace highlight");
    PlanarImage noInterior = picture;
    noInterior.pixels[150 * 320 + 319 - 13] = 0;
    EXPECT_EQ(invalidArgumentOf([&] { buildWidescreenFrame(noInterior, mask, 432); }),
              "Missing original side interior");
}

// --- the synthetic disk's cockpit as the views show it ---

// Its braces run down and out from the pillars at one row a column (the highlight's middle row
// is 99 - j in column j: slope -1, k = 1), so a margin column d of the wide frames shows the
// scenery down to row 99 + d before the pillar's pattern (highlight 12 on its two top rows).
TEST(WidescreenFrame, OnTheSyntheticCockpitTheSidesShowTheSceneryDownToTheBraces) {
    const PresentationAssets assets =
        buildPresentationAssets(synthetic().payload, synthetic().image->bytes());
    for (const std::uint32_t d : {1u, 20u, 56u}) {
        for (const std::uint32_t x : {56 - d, 56 + 319 + d}) {
            EXPECT_EQ(frameAt(assets.wideFrame(PresentationView::Widescreen), x, 98 + d), 255) << x;
            EXPECT_EQ(frameAt(assets.wideFrame(PresentationView::Widescreen), x, 99 + d), 12) << x;
            EXPECT_EQ(frameAt(assets.wideFrame(PresentationView::Widescreen), x, 101 + d), 10) << x;
        }
    }
    // From d = 101 (off 115, the pattern from row 200) the ultrawide margins are all scenery.
    for (std::uint32_t y = 0; y < 200; ++y) {
        ASSERT_EQ(frameAt(assets.wideFrame(PresentationView::Ultrawide), 272 - 101, y), 255) << y;
        ASSERT_EQ(frameAt(assets.wideFrame(PresentationView::Ultrawide), 272 + 319 + 101, y), 255)
            << y;
    }
}

// The pieces drawn with the wheels (objects 10..12) go onto the finished picture of every view
// unblended, and the body pieces (13, 14) over the extended view's scenery: a disk's pieces lie on
// its cockpit where the wide views draw it opaque (rows from 100 on, not in the scenery, and as
// the wide frame shows that pixel), never on the sky seen past it.
TEST(SyntheticCockpit, PiecesDrawnOverTheCockpitCoverNoScenery) {
    const PresentationAssets assets =
        buildPresentationAssets(synthetic().payload, synthetic().image->bytes());
    for (int k = 10; k <= 14; ++k) {
        const SoftwareObject& object = assets.objects[static_cast<std::size_t>(k)];
        const syn::ObjectLayout& layout = syn::kObjects[static_cast<std::size_t>(k)];
        for (std::uint32_t row = 0; row < object.rows; ++row) {
            for (std::uint32_t bit = 0; bit < 16 * object.width; ++bit) {
                const std::uint16_t* words = &object.words[5 * (row * object.width + bit / 16)];
                const auto set = [&](int word) {
                    return ((words[word] >> (15 - bit % 16)) & 1) != 0;
                };
                if (set(0)) {
                    continue;  // masked: the picture below shows
                }
                const std::uint32_t x = 16u * layout.x + bit;
                const std::uint32_t y = layout.y + row;
                const auto index =
                    static_cast<std::uint8_t>(set(1) | set(2) << 1 | set(3) << 2 | set(4) << 3);
                ASSERT_GE(y, 100u) << "object " << k << " at " << x << "," << y;
                ASSERT_FALSE(x >= 32 && x <= 287 && y <= 143) << "object " << k;
                ASSERT_EQ(assets.exteriorMask[y * 320 + x], 0) << "object " << k;
                ASSERT_EQ(frameAt(assets.wideFrame(PresentationView::Widescreen), 56 + x, y), index)
                    << "object " << k;
            }
        }
    }
}

// Every read-out of the panel sits on the panel's plain colour 14, two pixels round its cells
// included: the timer at each of its four places (columns 237..279, text rows 21, 22, 22, 23
// with y adjustments 2, 2, 3, 4), the labels, lap and boost digits (rows 178..185) and the
// distance (rows 188..195).
TEST(SyntheticCockpit, ThePanelIsPlainAroundEveryReadout) {
    const PlanarImage& picture =
        buildPresentationAssets(synthetic().payload, synthetic().image->bytes()).cockpit;
    struct Cells {
        std::uint32_t left, right, top;  // right is past the last column
    };
    const Cells readouts[] = {{237, 280, 170}, {237, 280, 178}, {237, 280, 179},
                              {237, 280, 188}, {37, 85, 178},   {44, 84, 188}};
    for (const Cells& cells : readouts) {
        for (std::uint32_t y = cells.top - 2; y < std::min(cells.top + 10, 200u); ++y) {
            for (std::uint32_t x = cells.left - 2; x < cells.right + 2; ++x) {
                ASSERT_EQ(picture.pixels[y * 320 + x], 14) << x << "," << y;
            }
        }
    }
}

// --- wheel sprites and the dust table ---

TEST(WheelSprites, DecodeTheLaidOutSpritesAndTheirFourBitColours) {
    const ChipRamImage& image = *synthetic().image;
    const WheelSpriteSet set = decodeWheelSprites(image.bytes());
    EXPECT_EQ(set.colours[0], 0u);
    EXPECT_EQ(set.colours[1], 0x777777u) << "0x0777 by the 4-bit rule, not 0xFFFFFF";
    EXPECT_EQ(set.colours[2], 0xFF0000u);
    EXPECT_EQ(set.colours[3], 0x00FF00u);
    for (std::uint32_t i = 0; i < 12; ++i) {
        const std::uint32_t a = image.readLong(kPointers + 4 * (37 + i));
        EXPECT_EQ(set.addresses[i], a);
        ASSERT_EQ(set.sprites[i].rows.size(), syn::kObjects[37 + i].height) << i;
        EXPECT_EQ(set.sprites[i].rows[1][0], image.readWord(a + 8));
        EXPECT_EQ(set.sprites[i].rows[1][1], image.readWord(a + 10));
    }
}

TEST(WheelSprites, RefuseExtentsAndSpritesWithoutTerminator) {
    const std::string extent = "Wheel sprite extent outside local assets";
    const auto failure = [](void (*change)(ChipRamImage&)) {
        ChipRamImage image = *synthetic().image;
        change(image);
        return invalidArgumentOf([&] { decodeWheelSprites(image.bytes()); });
    };
    EXPECT_EQ(failure([](ChipRamImage& i) { i.writeWord(kHeaders + 16 * 40, 1); }), extent);
    EXPECT_EQ(failure([](ChipRamImage& i) { i.writeWord(kHeaders + 16 * 40 + 2, 256); }), extent);
    EXPECT_EQ(failure([](ChipRamImage& i) { i.writeLong(kPointers + 4 * 37, 4095); }), extent);
    // 16 rows need 4 x 16 + 8 = 72 bytes before the end of the image.
    EXPECT_EQ(failure([](ChipRamImage& i) { i.writeLong(kPointers + 4 * 37, 0x80000 - 71); }),
              extent);
    EXPECT_EQ(failure([](ChipRamImage& i) {
                  const std::uint32_t a = i.readLong(kPointers + 4 * 37);
                  i.writeLong(a + 4 + 4 * 16, 1);
              }),
              "Wheel sprite has no original DMA terminator");
    EXPECT_EQ(invalidArgumentOf([] { decodeWheelSprites({}); }),
              "Expected 512 KiB initialized Chip RAM image");
}

TEST(DustAnimation, ReadsTheTableAndRefusesObjectsBeyondTheEight) {
    ChipRamImage image = *synthetic().image;
    const DustAnimationTable table = readDustAnimationTable(image);
    EXPECT_EQ(table.offsets, syn::kDustOffsets);
    EXPECT_EQ(table.entries, syn::kDustEntries);
    image.writeByte(0x60FAC + 15, 8);
    EXPECT_EQ(invalidArgumentOf([&] { readDustAnimationTable(image); }),
              "Dust animation selects an invalid original object");
}

}  // namespace
}  // namespace tvn

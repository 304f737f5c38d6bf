/*
 * Checks the layers painted over the race picture: wheel sprites, dust and spark particles, the
 * links of the start chain and the message box. The drawing tests fill a 320 x 200 canvas with one
 * marker colour, draw into it and read single pixels back, so they also catch pixels painted where
 * none belong. The blending tests take two states A and B and a fraction between them: 0 must give
 * A, 1 must give B exactly, and a fraction that is not finite is refused. Refusals are compared by
 * their full message, so rewording one breaks a test here.
 */
#include "render/layers/race_layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/thrown_message.h"
#include "render/cockpit_test_image.h"
#include "render/layer_test_assets.h"
#include "render/layers/chain_objects.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using layer_test::canvasOf;
using layer_test::colourOf;
using layer_test::testAssets;

// A pixel still holding this value counts as not drawn, so no colour of the sprite set below may
// equal it.
constexpr std::uint32_t kBlank = 0xABCDEF;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Twelve sprites at 0x1000 + 0x100 i, sprite i of four rows whose row r has word A = 0x8001 and
// word B = 0x0001 << i: pixel 0 colour 1, pixel 15 colour 3 in sprite 0, and in sprite i > 0 the
// pixel 15 - i colour 2 and pixel 15 colour 1.
WheelSpriteSet spriteSet() {
    WheelSpriteSet set;
    // Index 0 is the transparent colour: the pixel tests expect the canvas to show through
    // wherever neither word has a bit.
    set.colours = {0, 0x111111, 0x222222, 0x333333};
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        // The animation slot names a sprite by this address and not by its index, so the address
        // list and the sprite itself must agree. Zero is left unused because a zero address draws
        // nothing.
        set.addresses[i] = 0x1000 + 0x100 * i;
        set.sprites[i].address = set.addresses[i];
        // Bit 15 of a word is the leftmost pixel, so bit i is pixel 15 - i. Word A adds 1 to the
        // colour and word B adds 2: sprite 5 has B = 0x0020, giving colour 2 at pixel 10, and
        // sprite 0 has both words set at pixel 15, giving colour 3.
        set.sprites[i].rows.assign(4, {0x8001, static_cast<std::uint16_t>(1u << i)});
    }
    return set;
}

// Spaces the sprites 20 pixels apart. They are 16 wide, so 4 columns stay free between neighbours
// and a painted pixel can belong to one sprite only.
WheelSpritePlacements placementsAt(std::int32_t x, std::int32_t y) {
    WheelSpritePlacements placements{};
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        placements[i] = {x + static_cast<std::int32_t>(20 * i), y, 4};
    }
    return placements;
}

// Both arguments are sprite addresses, not indices: 0x1500 selects sprite (0x1500 - 0x1000) /
// 0x100 = 5 of the test set.
WheelAnimationState slotOf(std::uint32_t left, std::uint32_t right) {
    WheelAnimationState slot;
    slot.leftSprite = left;
    slot.rightSprite = right;
    return slot;
}

// Rows are 320 pixels long and x is not checked: an x of 320 would read the first pixel of the
// next row.
std::uint32_t at(const PresentationCanvas& canvas, std::uint32_t x, std::uint32_t y) {
    return canvas[y * 320 + x];
}

TEST(WheelSprites, TwoRotationsDrawTheirTwoSpritesEach) {
    const WheelSpriteSet set = spriteSet();
    const WheelSpritePlacements placements = placementsAt(10, 100);
    // Phase 0: left sprite 37 (set index 0), right sprite 42 (index 5).
    PresentationCanvas phase0 = canvasOf(64000, kBlank);
    drawWheelSprites(set, placements, slotOf(0x1000, 0x1500), phase0);
    EXPECT_EQ(at(phase0, 10, 100), 0x111111u);
    EXPECT_EQ(at(phase0, 25, 103), 0x333333u) << "sprite 0's pixel 15: A and B";
    EXPECT_EQ(at(phase0, 11, 100), kBlank) << "colour 0 is not drawn";
    // Sprite 5 stands at 10 + 20 * 5 = 110.
    EXPECT_EQ(at(phase0, 110 + 10, 101), 0x222222u) << "sprite 5's pixel 10: B only";
    EXPECT_EQ(at(phase0, 110 + 15, 101), 0x111111u);
    EXPECT_EQ(at(phase0, 30, 100), kBlank) << "sprite 1 is not drawn";
    EXPECT_EQ(at(phase0, 10, 104), kBlank) << "four rows";
    // Phase 1: left 38 (index 1), right 41 (index 4).
    PresentationCanvas phase1 = canvasOf(64000, kBlank);
    drawWheelSprites(set, placements, slotOf(0x1100, 0x1400), phase1);
    EXPECT_EQ(at(phase1, 10, 100), kBlank);
    // Sprite 1 stands at x 30 and its B bit 1 is pixel 14; sprite 4 stands at x 90 and its B bit 4
    // is pixel 11.
    EXPECT_EQ(at(phase1, 30 + 14, 100), 0x222222u);
    EXPECT_EQ(at(phase1, 90 + 11, 102), 0x222222u);
    // Sprite 5 painted this pixel in phase 0; in phase 1 no slot names it.
    EXPECT_EQ(at(phase1, 110 + 10, 101), kBlank);
}

TEST(WheelSprites, TheLeftSpriteCoversTheRightAndClipsAtTheLeftEdge) {
    const WheelSpriteSet set = spriteSet();
    WheelSpritePlacements placements = placementsAt(0, 50);
    // The left and the right sprite get the same place, so their pixels compete and the drawing
    // order shows.
    placements[3] = {-3, 50, 4};
    placements[0] = {-3, 50, 4};
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    drawWheelSprites(set, placements, slotOf(0x1000, 0x1300), canvas);
    // Columns 3..15 at x 0..12: sprite 0's pixel 15 (colour 3) at x 12 wins over sprite 3's.
    EXPECT_EQ(at(canvas, 12, 50), 0x333333u);
    // Pixel 12 lands at -3 + 12 = 9. The sprite on top has colour 0 there and must not erase the
    // one beneath.
    EXPECT_EQ(at(canvas, 9, 50), 0x222222u)
        << "sprite 3's pixel 12 (B bit 3) shows where 0 has none";
    EXPECT_EQ(at(canvas, 13, 50), kBlank);
}

TEST(WheelSprites, EmptyAddressesDrawNothingAndUnknownOnesAreRefused) {
    const WheelSpriteSet set = spriteSet();
    const WheelSpritePlacements placements = placementsAt(10, 100);
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    // Neither value is a sprite of the set, yet both count as empty and are skipped instead of
    // refused.
    drawWheelSprites(set, placements, slotOf(0, 0xF4B4), canvas);
    EXPECT_EQ(canvas, canvasOf(64000, kBlank));
    // 0x1234 lies between the addresses of sprites 2 and 3: an address has to match one exactly
    // and is not rounded down.
    EXPECT_EQ(
        invalidArgumentOf([&] { drawWheelSprites(set, placements, slotOf(0x1234, 0), canvas); }),
        "Wheel sprite pointer is outside initialized wheel assets");
    WheelSpritePlacements tall = placements;
    // The source image has 4 rows, so a height of 5 would read a row it does not hold. Address
    // 0x1200 selects this very sprite.
    tall[2].height = 5;
    EXPECT_EQ(invalidArgumentOf([&] { drawWheelSprites(set, tall, slotOf(0x1200, 0), canvas); }),
              "Wheel sprite placement exceeds source image");
    // The canvas size is checked even when both addresses are empty and nothing would be drawn.
    PresentationCanvas wide = canvasOf(432 * 200, 0);
    EXPECT_EQ(invalidArgumentOf([&] { drawWheelSprites(set, placements, slotOf(0, 0), wide); }),
              "Expected 320 x 200 replay canvas");
}

TEST(WheelSprites, BlendedPlacementsFollowTheirWheelObjects) {
    const WheelSpritePlacements a = placementsAt(10, 100);
    const WheelSpritePlacements b = placementsAt(50, 0);
    SoftwareObjectFrame objectsA;
    SoftwareObjectFrame objectsB;
    // Wheel object 0 moves down 6 rows and object 3 moves left 16 pixels; half way that is 3 rows
    // and 8 pixels.
    objectsA.placements[0] = {32, 140, 2, 16};
    objectsB.placements[0] = {32, 146, 2, 16};
    objectsA.placements[3] = {256, 150, 2, 16};
    objectsB.placements[3] = {240, 150, 2, 16};
    // The sprites are shifted by the movement of their wheel object and not blended between their
    // own placements: a and b differ by 40 columns and 100 rows, which must not show at 0.5.
    const WheelSpritePlacements half = interpolateWheelSprites(a, b, objectsA, objectsB, 0.5);
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        // Sprites 0..2 and 6..8 follow object 0, sprites 3..5 and 9..11 follow object 3.
        const bool left = i % 6 < 3;
        EXPECT_EQ(half[i].x, a[i].x + (left ? 0 : -8)) << i;
        EXPECT_EQ(half[i].y, a[i].y + (left ? 3 : 0)) << i;
        EXPECT_EQ(half[i].height, a[i].height);
    }
    EXPECT_EQ(interpolateWheelSprites(a, b, objectsA, objectsB, 0.0), a);
    // At 1 the result is b itself, not a plus the full movement of the wheel objects, which would
    // give other positions here.
    EXPECT_EQ(interpolateWheelSprites(a, b, objectsA, objectsB, 1.0), b);
    EXPECT_EQ(invalidArgumentOf([&] { interpolateWheelSprites(a, b, objectsA, objectsB, kNaN); }),
              "Wheel fraction must be finite");
}

// No entry holds its own number, for example entry 3 holds 4, so using the entry number as the
// dust object would paint the wrong colour.
DustAnimationTable dustTable() {
    DustAnimationTable table;
    table.offsets = {0, 1, 2, 3, 8, 8, 8, 8};
    table.entries = {7, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    return table;
}

TEST(Particles, DustDrawsItsAnimatedObjectFromItsReferenceOffset) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    // Slot 2 at phase 1: entry 3 is dust object 4 (software object 33: index 4, column 3 clear),
    // offset 8: window x 2..17 on rows 5..8, canvas 34..49 by 21..24.
    drawParticles(assets, dustTable(), {{10, 5, 2, 1, 0, 0}}, 1, canvas);
    // The window starts at canvas (32, 16): x is 10 - 8 + 32 = 34 and the top row is 5 + 16 = 21.
    EXPECT_EQ(at(canvas, 34, 21), colourOf(4));
    EXPECT_EQ(at(canvas, 49, 24), colourOf(4));
    // The object's clear column 3 falls on 34 + 3.
    EXPECT_EQ(at(canvas, 37, 22), kBlank) << "the clear column";
    EXPECT_EQ(at(canvas, 33, 21), kBlank);
    EXPECT_EQ(at(canvas, 50, 21), kBlank);
    EXPECT_EQ(at(canvas, 34, 25), kBlank);
    // At x 0 with offset 8 only the object's columns 8..15 remain (window x 0..7, its clear
    // column off the canvas), and of its rows only those down to row 127.
    PresentationCanvas edge = canvasOf(64000, kBlank);
    drawParticles(assets, dustTable(), {{0, 126, 2, 1, 0, 0}}, 1, edge);
    // Window rows 126 and 127 are canvas rows 142 and 143; the object's other two rows would fall
    // below the window.
    EXPECT_EQ(at(edge, 32, 142), colourOf(4));
    EXPECT_EQ(at(edge, 39, 143), colourOf(4));
    EXPECT_EQ(at(edge, 40, 143), kBlank);
    EXPECT_EQ(at(edge, 32, 144), kBlank);
}

TEST(Particles, ASparkIsFourPixelsWrappingInsideItsWord) {
    const PresentationAssets assets = testAssets();
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    // The fourth field selects the kind: 0 is a spark, 1 is dust. A spark covers x and its
    // neighbour on row y and on the row above; three pixels have colour 3 and the upper neighbour
    // has colour 15.
    drawParticles(assets, dustTable(), {{15, 10, 0, 0, 0, 0}, {253, 20, 1, 0, 0, 0}}, 0, canvas);
    // x 15: its neighbour is x 0 of the same word.
    EXPECT_EQ(at(canvas, 32 + 15, 26), colourOf(3));
    EXPECT_EQ(at(canvas, 32 + 0, 26), colourOf(3));
    EXPECT_EQ(at(canvas, 32 + 15, 25), colourOf(3));
    EXPECT_EQ(at(canvas, 32 + 0, 25), colourOf(15));
    EXPECT_EQ(at(canvas, 32 + 16, 26), kBlank);
    // The upper neighbour of the second spark: x 253 + 1, row 20 - 1 + 16 = 35. An x of 253 is
    // still drawn, while 254 is refused below.
    EXPECT_EQ(at(canvas, 32 + 254, 35), colourOf(15));
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawParticles(assets, dustTable(), {{254, 20, 1, 0, 0, 0}}, 0, canvas);
              }),
              "Edge spark exceeds its original clipping boundary");
}

TEST(Particles, OutsideTheViewportIsRefusedAfterTheOnesBefore) {
    const PresentationAssets assets = testAssets();
    const char* message = "Particle draw is outside the admitted viewport";
    // Each record breaks one limit: slot 32, x 256, y 0 and y 128. A spark also paints the row
    // above its own, so y 0 would need row -1.
    for (const ParticleRecord& bad :
         {ParticleRecord{10, 10, 32, 0, 0, 0}, ParticleRecord{256, 10, 1, 0, 0, 0},
          ParticleRecord{10, 0, 1, 0, 0, 0}, ParticleRecord{10, 128, 1, 0, 0, 0}}) {
        PresentationCanvas canvas = canvasOf(64000, kBlank);
        EXPECT_EQ(invalidArgumentOf([&] {
                      drawParticles(assets, dustTable(), {{100, 50, 0, 0, 0, 0}, bad}, 0, canvas);
                  }),
                  message);
        // Particles are painted straight onto the canvas in list order, and a refusal does not
        // undo the earlier ones: (100, 50) stays at (132, 66).
        EXPECT_EQ(at(canvas, 132, 66), colourOf(3)) << "the first particle stays drawn";
    }
}

// Entries of A and B are paired by their slot, the third field, and not by their position in the
// list. Slot 1 occurs twice in A, and only its later entry moves.
TEST(Particles, BlendingMovesTheLastOfASlotTowardsItsSuccessorOnly) {
    const ParticleList a = {{99, 99, 1, 0, 0, 0},
                            {10, 10, 1, 0, 0, 0},
                            {20, 40, 2, 0, 0, 0},
                            {30, 30, 3, 1, 0, 0},
                            {40, 40, 4, 0, 0, 0}};
    const ParticleList b = {{20, 30, 1, 0, 0, 0},
                            {10, 30, 2, 0, 0, 0},
                            {90, 90, 3, 0, 0, 0},
                            {60, 60, 4, 0, 1, 0},
                            {70, 70, 9, 0, 0, 0}};
    const ParticleList moved = interpolateParticles(a, b, 0.25);
    ASSERT_EQ(moved.size(), a.size()) << "particles only in B do not appear";
    EXPECT_EQ(moved[0], a[0]) << "not its slot's last entry";
    EXPECT_EQ(moved[1].x, 13) << "10 + lround(2.5)";
    EXPECT_EQ(moved[1].y, 15);
    // The offset is rounded, not the sum: lround(-2.5) is -3 and gives 17, while rounding 17.5
    // would give 18. Halves go away from zero, so movement to either side is rounded alike.
    EXPECT_EQ(moved[2].x, 17) << "20 + lround(-2.5)";
    EXPECT_EQ(moved[2].y, 37) << "40 + lround(-2.5)";
    EXPECT_EQ(moved[3], a[3]) << "dust in A, a spark in B";
    EXPECT_EQ(moved[4], a[4]) << "respawned in B";
    EXPECT_EQ(interpolateParticles(a, b, 0.0), a);
    // At 1 the list is B's own, including slot 9, which no smaller fraction brings in.
    EXPECT_EQ(interpolateParticles(a, b, 1.0), b);
    EXPECT_EQ(invalidArgumentOf([&] { interpolateParticles(a, b, kNaN); }),
              "Particle fraction must be finite");
    // The slots of B are checked as well as those of A, since every entry of A here is valid.
    EXPECT_EQ(invalidArgumentOf([&] {
                  interpolateParticles(a, {{1, 1, 40, 0, 0, 0}}, 0.5);
              }),
              "Particle slot outside original pool");
}

SoftwareObjectFrame chainPlacements() {
    SoftwareObjectFrame objects;
    // The placements supply the columns: objects 19 and 20 at x 96, objects 21 and 22 at x 192.
    // Their row is left at 0 because the rows come from the chain's position.
    for (std::uint32_t k = 19; k <= 22; ++k) {
        objects.placements[k] = {static_cast<std::uint16_t>(k < 21 ? 96 : 192), 0, 1, 4};
    }
    return objects;
}

TEST(StartChain, DrawsItsLinksAtTheirRows) {
    const PresentationAssets assets = testAssets();
    std::uint16_t word = 72;  // position 72, held
    const std::vector<ChainObjectEntry> links = stepChainObjects(1, word, chainPlacements());
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    drawChainObjects(assets, links, canvas);
    // Objects 20 and 22 (indices 6 and 8) at rows 32 and 16, 19 and 21 (5 and 7) at row 24.
    EXPECT_EQ(at(canvas, 96, 32), colourOf(6));
    EXPECT_EQ(at(canvas, 192, 32), colourOf(8));
    EXPECT_EQ(at(canvas, 96, 24), colourOf(5));
    EXPECT_EQ(at(canvas, 192, 27), colourOf(7));
    EXPECT_EQ(at(canvas, 96, 16), colourOf(6));
    EXPECT_EQ(at(canvas, 96, 36), kBlank);
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawChainObjects(assets, {{23, 0, 0, 0, 1, 4}}, canvas);
              }),
              "Chain object outside original19..22 range");
}

TEST(StartChain, BlendedChainRisesByWholeRowsAndNeverAboveRowSixteen) {
    const PresentationAssets assets = testAssets();
    const ChainObjectEntry link{20, 0, 96, 40, 1, 4};
    // Each call gets its own canvas, so pixels of one blend cannot pass for those of another.
    const auto draw = [&](std::vector<ChainObjectEntry> a, std::vector<ChainObjectEntry> b,
                          double f) {
        PresentationCanvas canvas = canvasOf(64000, kBlank);
        drawChainObjectsInterpolated(assets, a, b, f, canvas);
        return canvas;
    };
    // B 8 rows higher, half way: up 4 rows.
    PresentationCanvas half = draw({link}, {{20, 0, 96, 32, 1, 4}}, 0.5);
    // The link's rows 40..43 become 36..39. Row 40 must be blank, which also shows that A is not
    // painted a second time at its old place.
    EXPECT_EQ(at(half, 96, 36), colourOf(6));
    EXPECT_EQ(at(half, 96, 39), colourOf(6));
    EXPECT_EQ(at(half, 96, 40), kBlank);
    // The chain gone (B empty): the rise takes the lowest row 44 up to 16, 28 rows, half 14.
    PresentationCanvas leaving = draw({link}, {}, 0.5);
    // The link goes from row 40 to 40 - 14 = 26 and covers rows 26..29.
    EXPECT_EQ(at(leaving, 96, 26), colourOf(6));
    EXPECT_EQ(at(leaving, 96, 30), kBlank);
    // Rows above 16 are never drawn.
    PresentationCanvas top = draw({{20, 0, 96, 16, 1, 4}}, {{20, 0, 96, 8, 1, 4}}, 0.5);
    // The rise is 8 rows and half of it 4, so rows 16..19 become 12..15, all above the window.
    EXPECT_EQ(at(top, 96, 15), kBlank);
    EXPECT_EQ(at(top, 96, 16), kBlank) << "the link's rows 16..19 moved above the window";
    // A downward shift or a rise of more than 128 rows draws A unmoved.
    EXPECT_EQ(at(draw({link}, {{20, 0, 96, 50, 1, 4}}, 0.5), 96, 40), colourOf(6));
    // With B empty the lowest row 150 + 4 = 154 would have to rise 138 rows to 16, more than the
    // limit of 128, so the link stays at row 150.
    EXPECT_EQ(at(draw({{20, 0, 96, 150, 1, 4}}, {}, 0.5), 96, 150), colourOf(6));
    EXPECT_EQ(at(draw({link}, {{20, 0, 96, 32, 1, 4}}, 1.0), 96, 32), colourOf(6));
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    EXPECT_EQ(
        invalidArgumentOf([&] { drawChainObjectsInterpolated(assets, {link}, {}, kNaN, canvas); }),
        "Chain fraction must be finite");
}

TEST(StartChain, AKeptLayerDrawsTheSameChainAndIsLeftTransparent) {
    const PresentationAssets assets = testAssets();
    const PresentationCanvas transparent = canvasOf(64000, kTransparentPixel);
    // One layer serves all the cases in turn, so pixels left behind by one would show up in the
    // next.
    PresentationCanvas kept = transparent;
    struct Case {
        const char* name;
        std::vector<ChainObjectEntry> a;
        std::vector<ChainObjectEntry> b;
        double fraction;
    };
    // The last case reaches the bottom of the canvas, 196 + 4 = 200. Its rise of 184 rows is over
    // the limit of 128, so it covers the path where the links are drawn unmoved.
    const std::vector<Case> cases = {
        {"one link up 4 rows", {{20, 0, 96, 40, 1, 4}}, {{20, 0, 96, 32, 1, 4}}, 0.5},
        // Links overlapping, one straddling the top of the window once moved.
        {"links over each other and the window's top",
         {{20, 0, 96, 18, 1, 4}, {19, 0, 96, 20, 1, 4}, {22, 0, 192, 60, 1, 4}},
         {{20, 0, 96, 8, 1, 4}},
         0.4},
        {"leaving from the bottom rows",
         {{21, 0, 192, 196, 1, 4}, {20, 0, 96, 150, 1, 4}},
         {},
         0.5},
    };
    for (const Case& c : cases) {
        PresentationCanvas fresh = canvasOf(64000, kBlank);
        drawChainObjectsInterpolated(assets, c.a, c.b, c.fraction, fresh);
        PresentationCanvas reused = canvasOf(64000, kBlank);
        // The overload with a caller's layer needs that layer fully transparent on entry and must
        // return it so; the picture has to equal that of the overload without one.
        drawChainObjectsInterpolated(assets, c.a, c.b, c.fraction, reused, kept);
        EXPECT_EQ(reused, fresh) << c.name;
        EXPECT_EQ(kept, transparent) << c.name;
    }
    // A link refused after one drawn leaves the picture as it was and the layer transparent.
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    // The first link is valid and the second, object 23, is not. The links are gathered in the
    // layer before they reach the canvas, so the refusal leaves the canvas unchanged, unlike the
    // particles; the layer must be cleared on this path too.
    EXPECT_EQ(invalidArgumentOf([&] {
                  drawChainObjectsInterpolated(
                      assets, {{20, 0, 96, 40, 1, 4}, {23, 0, 0, 44, 1, 4}}, {}, 0.5, canvas, kept);
              }),
              "Chain object outside original19..22 range");
    EXPECT_EQ(canvas, canvasOf(64000, kBlank));
    EXPECT_EQ(kept, transparent);
}

// One snapshot of the message state and whether it should be visible. The firstEntry value is the
// byte offset of the message within the text table, here 8 or 60.
struct MessageCase {
    const char* name;
    std::uint8_t shown, state, suppressed, firstEntry;
    bool drawn;
};

class RaceMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(RaceMessage, ShowsWhileUpAndNotSuppressed) {
    const MessageCase& c = GetParam();
    ChipRamImage image = cockpit_test::cockpitImage();
    // Entries at offsets 8 and 60: " B  ".
    for (const std::uint32_t offset : {8u, 60u}) {
        // Both offsets get the same text, so the cases differ in the offset itself and not in what
        // would be painted.
        image.writeByte(0x5E65C + offset, ' ');
        image.writeByte(0x5E65C + offset + 1, 'B');
        image.writeByte(0x5E65C + offset + 2, ' ');
        image.writeByte(0x5E65C + offset + 3, ' ');
    }
    const PresentationAssets assets = testAssets();
    MessageOverlaySnapshot snapshot{c.shown,      c.state, c.suppressed,   1,
                                    c.firstEntry, 1,       {112, 28, 1, 4}};
    PresentationCanvas canvas = canvasOf(64000, kBlank);
    drawRaceMessageOverlay(image, assets, snapshot, canvas, true);
    // 'B' at column 19 + 3 (x 136), row 4 with yOffset 8 (y 32): its top row x 137..140.
    EXPECT_EQ(at(canvas, 137, 32) == colourOf(15), c.drawn);
    EXPECT_EQ(at(canvas, 112, 28) != kBlank, c.drawn) << "the box";
}

// With state 0 the message at offset 8 is drawn. States 1 and 0x80 hide that message, while state
// 2 still lets the one at offset 60 through. A set suppression byte hides the message even in
// state 0. The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, RaceMessage,
    testing::Values(MessageCase{"Shown", 0x80, 0, 0, 8, true},
                    MessageCase{"NotShown", 0x00, 0, 0, 8, false},
                    MessageCase{"Suppressed", 0x80, 0, 0x80, 8, false},
                    MessageCase{"FinishingStateOtherMessage", 0x80, 1, 0, 8, false},
                    MessageCase{"FinishingStateFinishMessage", 0x80, 2, 0, 60, true},
                    MessageCase{"StateBitSeven", 0x80, 0x80, 0, 8, false}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn

/*
 * Checks how a Chip RAM image becomes object placements and wheel sprite positions, and how the
 * chain and the wheels advance by one step. The capture and sprite tests write words at fixed
 * addresses, run a reader over the image bytes and compare the result; placedSprites supplies the
 * layout that the sprite tests then alter. The chain and wheel tests need no image: they pass
 * their state by reference, run a step and look at what it returns and what it changed. Refused
 * input is checked through the message of the exception.
 */
#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "render/cockpit_test_image.h"
#include "render/layers/chain_objects.h"
#include "render/layers/software_object_frame.h"
#include "render/layers/wheel_animation.h"
#include "render/layers/wheel_sprite_placements.h"

namespace tvn {
namespace {

using cockpit_test::kBufferA;
using fixtures::invalidArgumentOf;

// Base of the 16-byte object headers: field f of object n is at kHeaders + 16 * n + f. The first
// two words hold width and height less one.
constexpr std::uint32_t kHeaders = 0x6A170;

TEST(SoftwareObjectCapture, ReadsPlacementsAnimationBytesAndTheDamageStrip) {
    ChipRamImage image = cockpit_test::cockpitImage();
    // Object 5: 2 words by 16 rows at word 3, row 0x90; the high bytes of x and y are ignored.
    image.writeWord(kHeaders + 16 * 5, 1);
    image.writeWord(kHeaders + 16 * 5 + 2, 15);
    image.writeWord(kHeaders + 16 * 5 + 4, 0x1203);
    image.writeWord(kHeaders + 16 * 5 + 6, 0xAB90);
    image.writeByte(0x1BBDB, 2);
    image.writeByte(0x1BB62, 1);
    image.writeByte(0x1BB69, 1);
    // Strip pixel (5, 2) is buffer pixel (37, 2): colour 9 (planes 0 and 3).
    image.writeByte(kBufferA + 80 + 4, 0x04);
    // Rows are 40 bytes, so 80 + 4 is row 2, pixels 32 to 39, and 0x04 picks pixel 37. Planes are
    // 8000 bytes apart, which puts plane 3 at 24000; planes 0 and 3 give 1 + 8 = 9.
    image.writeByte(kBufferA + 24000 + 80 + 4, 0x04);
    const SoftwareObjectFrame frame = captureSoftwareObjects(image.bytes());
    EXPECT_EQ(frame.placements[5], (ObjectPlacement{48, 0x90, 2, 16}));
    EXPECT_EQ(frame.wheelRotationFrame, 2);
    EXPECT_EQ(frame.flameOn, 1);
    EXPECT_EQ(frame.flameFrame, 1);
    EXPECT_EQ(frame.damageStrip[2][5], 9);
    EXPECT_EQ(frame.damageStrip[2][4], 0);
    // Four planes take 32,000 bytes, 0x7D00, so a buffer at 0x78300 ends exactly at 0x80000 and
    // still fits; one that starts two bytes later does not.
    image.writeLong(0x6A584, 0x78300);
    EXPECT_EQ(invalidArgumentOf([&] { captureSoftwareObjects(image.bytes()); }), "");
    image.writeLong(0x6A584, 0x78302);
    EXPECT_EQ(invalidArgumentOf([&] { captureSoftwareObjects(image.bytes()); }),
              "Captured damage framebuffer outside Chip RAM");
    // The size must be checked before the pointer at 0x6A584 is read, because 100 bytes do not
    // reach that address.
    EXPECT_EQ(invalidArgumentOf([&] { captureSoftwareObjects(image.bytes().first(100)); }),
              "Expected512KiB initialized Chip RAM image");
}

// Three sprites at 0x2000, 0x2100, 0x2200 with 16 rows each; the vertical origin 60.
WheelSpriteSet placedSprites(ChipRamImage& image) {
    WheelSpriteSet set;
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        set.addresses[i] = 0x2000 + 0x100 * i;
        set.sprites[i].rows.resize(16);
    }
    image.writeWord(0x69EC4, 60);
    // Sprite 0: lines 60..75, H 0x58 -> x 48. Sprite 1: lines 260..275 (ninth bits in ctl).
    image.writeWord(0x2000, 0x3C58);
    image.writeWord(0x2002, 0x4B00);
    image.writeWord(0x2100, 0x04C0);
    // Bit 2 of the control word is the ninth bit of the start line and bit 1 that of the stop
    // line, so 0x06 adds 256 to both 0x04 and 0x13.
    image.writeWord(0x2102, 0x1306);
    for (std::uint32_t i = 2; i < kWheelSprites; ++i) {
        image.writeWord(set.addresses[i], 0x3C58);
        image.writeWord(set.addresses[i] + 2, 0x4B00);
    }
    return set;
}

TEST(WheelSpritePlacements, FromPositionAndControlWords) {
    ChipRamImage image;
    const WheelSpriteSet set = placedSprites(image);
    const WheelSpritePlacements placements = readWheelSpritePlacements(set, image.bytes());
    // The origin is taken off the start line, 60 - 60 = 0, and the height is stop minus start, 75
    // - 60 = 15.
    EXPECT_EQ(placements[0], (WheelSpritePlacement{48, 0, 15}));
    // x = 0xC0 x 2 - 128 = 256; vstart 4 + 256 = 260, vstop 0x13 + 256 = 275.
    EXPECT_EQ(placements[1], (WheelSpritePlacement{256, 200, 15}));
}

TEST(WheelSpritePlacements, TheTravelWordsGiveTheLinesWhileRepositioning) {
    ChipRamImage image;
    const WheelSpriteSet set = placedSprites(image);
    // Makes the reader take start lines from the row words of objects 37 and up, one per sprite,
    // while the sprites' own words stay as placed.
    image.writeByte(0x69F41, 0x80);
    image.writeWord(kHeaders + 16 * 37 + 6, 0x0064);  // travel 100: line 160
    image.writeWord(kHeaders + 16 * 38 + 6, 0x00C8);  // travel 200: line (60 + 200) mod 256 = 4
    const WheelSpritePlacements placements = readWheelSpritePlacements(set, image.bytes());
    EXPECT_EQ(placements[0], (WheelSpritePlacement{48, 100, 15}));
    // Sprite 1 keeps its ninth bits: vstart 4 + 256 again, the stop 15 lines on.
    EXPECT_EQ(placements[1], (WheelSpritePlacement{256, 200, 15}));
}

TEST(WheelSpritePlacements, RefusesAttachedSpritesAndTooManyLines) {
    ChipRamImage image;
    WheelSpriteSet set = placedSprites(image);
    // Bit 7 of the control word attaches a sprite to its neighbour. Each bad value is put right
    // before the next is set, so that each message has a single cause.
    image.writeWord(0x2202, 0x4B80);
    EXPECT_EQ(invalidArgumentOf([&] { readWheelSpritePlacements(set, image.bytes()); }),
              "Original wheel sprites use independent two-plane mode");
    image.writeWord(0x2202, 0x4B00);
    set.sprites[3].rows.resize(14);
    EXPECT_EQ(invalidArgumentOf([&] { readWheelSpritePlacements(set, image.bytes()); }),
              "Wheel sprite header exceeds immutable source rows");
    set.sprites[3].rows.resize(16);
    // 0x7FFFE is the last word of the 512 KiB image, so the control word after it would lie past
    // the end.
    set.addresses[4] = 0x7FFFE;
    EXPECT_EQ(invalidArgumentOf([&] { readWheelSpritePlacements(set, image.bytes()); }),
              "Wheel sprite word outside local assets");
}

TEST(StartChainStep, ListsLinksFromTheBottomUp) {
    SoftwareObjectFrame objects;
    for (std::uint32_t k = 19; k <= 22; ++k) {
        objects.placements[k] = {static_cast<std::uint16_t>(16 * k), 5, 1, 8};
    }
    const auto listed = [&](std::uint8_t position) {
        std::uint16_t word = position;
        std::vector<std::pair<int, int>> links;
        for (const ChainObjectEntry& entry : stepChainObjects(1, word, objects)) {
            links.emplace_back(entry.object, entry.y);
            EXPECT_EQ(entry.x, 16 * entry.object);
        }
        return links;
    };
    // The lowest link is at position - 40 and the others follow 8 rows apart up to row 16: 72
    // gives 32, 24 and 16, while 55 would give 15 and lists nothing. The placements' y of 5 plays
    // no part.
    EXPECT_TRUE(listed(55).empty());
    EXPECT_EQ(listed(56), (std::vector<std::pair<int, int>>{{20, 16}, {22, 16}}));
    EXPECT_EQ(listed(72), (std::vector<std::pair<int, int>>{
                              {20, 32}, {22, 32}, {19, 24}, {21, 24}, {20, 16}, {22, 16}}));
}

TEST(StartChainStep, MovesUnlessHeldAndRestsAtSixteenRowsDown) {
    const SoftwareObjectFrame objects;
    std::uint16_t resting = 0x0460;  // velocity 4, position 0x60
    EXPECT_TRUE(stepChainObjects(0, resting, objects).empty());
    EXPECT_EQ(resting, 0x0460);
    std::uint16_t moving = 0x0470;
    stepChainObjects(0, moving, objects);
    EXPECT_EQ(moving, 0x0C6C) << "position 0x70 - 4, velocity 4 + 8";
    std::uint16_t wrapping = 0xFC10;  // velocity -4 as a byte: the position rises
    // The move uses the velocity from before the gain: 0x10 + 4 = 0x14, then -4 + 8 = 4.
    stepChainObjects(0, wrapping, objects);
    EXPECT_EQ(wrapping, 0x0414);
}

struct WheelStepCase {
    const char* name;
    std::int8_t enable;
    std::uint8_t hold, speedStep, carry, phase;
    std::int16_t direction;
    std::uint16_t leftY, rightY;
    WheelStepOutput output;
    std::uint8_t phaseAfter;
};

class WheelAnimationStep : public testing::TestWithParam<WheelStepCase> {};

TEST_P(WheelAnimationStep, TurnsThePhaseAndNamesItsSprites) {
    const WheelStepCase& c = GetParam();
    std::array<std::uint32_t, kWheelSprites> addresses{};
    for (std::uint32_t i = 0; i < kWheelSprites; ++i) {
        addresses[i] = 0x1000 + i;
    }
    WheelAnimationState state;
    state.speedCarry = c.carry;
    state.phase = c.phase;
    state.holdCountdown = 6;
    state.secondCountdown = 0;
    const WheelStepInput input{c.enable, c.hold, c.speedStep, 0, c.direction, c.leftY, c.rightY};
    EXPECT_EQ(stepWheelAnimation(input, state, addresses), c.output);
    EXPECT_EQ(state.phase, c.phaseAfter);
    // The countdowns run even in the cases that show no wheels, and one already at 0 stays there
    // instead of wrapping to 255.
    EXPECT_EQ(state.holdCountdown, 5);
    EXPECT_EQ(state.secondCountdown, 0);
    // With nothing shown the sprite numbers are 0, and taking 37 from them would give no valid
    // slot.
    if (c.output.shown != 0) {
        EXPECT_EQ(state.leftSprite, 0x1000u + c.output.left - 37);
        EXPECT_EQ(state.rightSprite, 0x1000u + c.output.right - 37);
    }
}

// A turn happens when speedStep + carry passes 255: 1 + 255 takes phase 2 forward to 0, and 200 +
// 100 with a negative direction takes 0 back to 2. The left sprite is 37 + phase and the right 42
// - phase, each 6 higher when its y is below 126. That comparison is signed, so 0x8000 counts as
// raised: 42 - 1 + 6 = 47.
INSTANTIATE_TEST_SUITE_P(
    Fields, WheelAnimationStep,
    testing::Values(
        WheelStepCase{"NoSpeedStepNoTurn", -128, 0, 0, 255, 1, 100, 130, 130, {1, 38, 41}, 1},
        WheelStepCase{"CarryTurnsForward", -128, 0, 1, 255, 2, 100, 130, 130, {1, 37, 42}, 0},
        WheelStepCase{"BackwardFromZero", -128, 0, 200, 100, 0, -5, 130, 130, {1, 39, 40}, 2},
        WheelStepCase{"RaisedLeftWheel", -1, 0, 0, 0, 0, 0, 125, 126, {1, 43, 42}, 0},
        WheelStepCase{"NegativeRightWheel", -1, 0, 0, 0, 1, 0, 126, 0x8000, {1, 38, 47}, 1},
        WheelStepCase{"NotEnabled", 0, 0, 200, 100, 0, 0, 130, 130, {0, 0, 0}, 0},
        WheelStepCase{"Held", -1, 1, 200, 100, 0, 0, 130, 130, {0, 0, 0}, 0}),
    [](const testing::TestParamInfo<WheelStepCase>& info) { return std::string(info.param.name); });

TEST(WheelAnimationStep, RefusesAPhaseAboveTwoAndFlamesCycle) {
    std::array<std::uint32_t, kWheelSprites> addresses{};
    WheelAnimationState state;
    state.phase = 3;
    EXPECT_EQ(invalidArgumentOf([&] {
                  stepWheelAnimation({-1, 0, 0, 0, 0, 130, 130}, state, addresses);
              }),
              "Wheel animation phase outside original 0..2 range");
    std::uint8_t frame = 1;
    advanceFlameFrame(1, frame);
    EXPECT_EQ(frame, 2);
    advanceFlameFrame(1, frame);
    EXPECT_EQ(frame, 0);
    advanceFlameFrame(0, frame);
    EXPECT_EQ(frame, 0);
    // The range is checked even when the first argument is 0 and the frame would not advance.
    frame = 3;
    EXPECT_EQ(invalidArgumentOf([&] { advanceFlameFrame(0, frame); }),
              "Flame frame outside original0..2 range");
}

}  // namespace
}  // namespace tvn

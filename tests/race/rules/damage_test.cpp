#include <gtest/gtest.h>

#include <string>

#include "fixtures/thrown_message.h"
#include "race/rules/damage.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

// The generator from 0x12345678 draws 0x75, 0xCD, 0x25, 0x4B, ...
constexpr std::uint32_t kSeed = 0x12345678;

constexpr std::size_t px(int row, int column) {
    return static_cast<std::size_t>(row * 256 + column);
}

// A strip whose every pixel is set in colour 9 on buffer A and 5 on buffer B.
CockpitEffectsState paintedStrip() {
    CockpitEffectsState state;
    state.randomState = kSeed;
    state.pixelMask.fill(1);
    state.buffer1Colours.fill(9);
    state.buffer2Colours.fill(5);
    return state;
}

void expectPixel(const CockpitEffectsState& state, std::size_t i, std::uint8_t a, std::uint8_t b,
                 const std::string& what) {
    EXPECT_EQ(state.buffer1Colours[i], a) << what;
    EXPECT_EQ(state.buffer2Colours[i], b) << what;
    EXPECT_EQ(state.pixelMask[i], a != 0 ? 1 : 0) << what;
    EXPECT_EQ(state.drawMask[i], 1) << what;
}

std::size_t drawnCount(const CockpitEffectsState& state) {
    std::size_t n = 0;
    for (const std::uint8_t d : state.drawMask) {
        n += d != 0 ? 1 : 0;
    }
    return n;
}

TEST(DamageStrip, CrackWandersAndJumpsAGap) {
    CockpitStepInput input;
    CockpitEffectsState state = paintedStrip();
    state.crackRow = 4;
    state.damageTarget = 3;
    state.pixelMask[px(3, 10)] = 0;  // a gap where the crack's second column falls
    growDamageStrip(input, state);
    // Column 1 (drawn 0, even): row 4, level colour 11.
    expectPixel(state, px(4, 9), 0, 0, "crack column 1");
    expectPixel(state, px(3, 9), 0, 0, "above column 1");
    expectPixel(state, px(2, 9), 11, 11, "two above column 1");
    // Column 2 (drawn 1, odd): draw 0x75, bits 0 set and 1 clear, row 4 > 2 moves up to 3; the
    // gap there raises the target to 4 and the wheel damage with it.
    EXPECT_EQ(state.wheelDamage0, 4);
    EXPECT_EQ(state.wheelDamage1, 4);
    EXPECT_EQ(state.wheelDamage2, 4);
    EXPECT_EQ(state.drawMask[px(3, 10)], 0);
    // Column 3 (even): row 3.
    expectPixel(state, px(3, 11), 0, 0, "crack column 3");
    expectPixel(state, px(1, 11), 11, 11, "two above column 3");
    // Column 4 (odd): draw 0xCD, row 3 > 2 moves up to 2.
    expectPixel(state, px(2, 12), 0, 0, "crack column 4");
    expectPixel(state, px(1, 12), 0, 0, "above column 4");
    expectPixel(state, px(0, 12), 11, 11, "two above column 4");
    EXPECT_EQ(drawnCount(state), 9u);
    EXPECT_EQ(state.damageDrawn, 4);
    EXPECT_EQ(state.damageTarget, 4);
    EXPECT_EQ(state.crackRow, 2);
    EXPECT_EQ(state.crackColour, 11);
    EXPECT_EQ(state.randomState, 0xCD305E6Au);  // two draws, on the odd columns only
    EXPECT_EQ(state.finishCountdown, 0) << "no wreck";
}

TEST(DamageStrip, CrackGoingDownIsDrawnInColour12) {
    CockpitStepInput input;
    CockpitEffectsState state = paintedStrip();
    state.randomState = 0x25DBFAC1;  // next draw 0x4B: bits 0 and 1 set, bit 2 clear
    state.damageDrawn = 1;
    state.damageTarget = 2;
    state.crackRow = 3;
    growDamageStrip(input, state);
    EXPECT_EQ(state.crackRow, 4);
    EXPECT_EQ(state.crackColour, 12);
    expectPixel(state, px(2, 10), 12, 12, "two above the crack");
}

TEST(DamageStrip, ReachedTargetDrawsNothing) {
    CockpitStepInput input;
    CockpitEffectsState state = paintedStrip();
    state.damageDrawn = 7;
    state.damageTarget = 7;
    growDamageStrip(input, state);
    EXPECT_EQ(drawnCount(state), 0u);
    EXPECT_EQ(state.randomState, kSeed);
}

TEST(DamageStrip, CrackInTheTopRowsFails) {
    CockpitStepInput input;
    CockpitEffectsState state = paintedStrip();
    state.crackRow = 1;
    state.damageTarget = 1;
    EXPECT_EQ(thrownMessage<std::out_of_range>([&] { growDamageStrip(input, state); }),
              "Damage strip draws above its admitted eight-row canvas");
}

struct WreckCase {
    std::string name;
    std::uint8_t drawn, target, mode, alreadyWrecked;
    std::uint8_t drawnAfter, targetAfter, modeCopy;  // b 0x1BB55, b 0x1BBB6, b 0x1BBE2
    bool wrecked;
};

class DamageWreckCases : public testing::TestWithParam<WreckCase> {};

TEST_P(DamageWreckCases, EndTheStrip) {
    const WreckCase& c = GetParam();
    CockpitStepInput input;
    input.linkMode = c.mode;
    CockpitEffectsState state = paintedStrip();
    state.pixelMask.fill(0);  // every column a gap
    state.crackRow = 4;
    state.damageDrawn = c.drawn;
    state.damageTarget = c.target;
    state.wreckByte = 0x55;
    state.finishCountdown = c.alreadyWrecked;
    growDamageStrip(input, state);
    EXPECT_EQ(state.damageDrawn, c.drawnAfter);
    EXPECT_EQ(state.damageTarget, c.targetAfter);
    EXPECT_EQ(state.wreckByte, c.modeCopy);
    EXPECT_EQ(drawnCount(state), 0u);
    if (c.wrecked) {
        EXPECT_EQ(state.messageShown, 128);
        EXPECT_EQ(state.finishCountdown, 60);
        EXPECT_EQ(state.wheelBase, 146);
        EXPECT_EQ(state.thrustBlock, 0x02);
        EXPECT_EQ(state.b1BC56, 0x82);
        EXPECT_EQ(state.messageFirstEntry, 0);
        EXPECT_EQ(state.messageEntries, 0x02);
    } else {
        EXPECT_EQ(state.finishCountdown, c.alreadyWrecked);
        EXPECT_EQ(state.messageShown, 0);
        EXPECT_EQ(state.wheelBase, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DamageStrip, DamageWreckCases,
    testing::Values(
        // Column 240 is never drawn: the drawn count stays at 239.
        WreckCase{"FullStrip", 239, 250, 0x20, 0, 239, 250, 0x20, true},
        WreckCase{"FullStripKeepsMode64", 239, 250, 64, 0, 239, 250, 0x55, true},
        WreckCase{"FullStripKeepsMode128", 239, 250, 128, 0, 239, 250, 0x55, true},
        WreckCase{"FullStripAlreadyWrecked", 239, 250, 0x20, 9, 239, 250, 0x55, false},
        // Gaps raise the target with the drawn count until it wraps past 255.
        WreckCase{"TargetWraps", 10, 255, 0x20, 0, 11, 0, 0x20, true},
        WreckCase{"GapsUpToTheFullStrip", 100, 101, 0x20, 0, 239, 240, 0x20, true}),
    [](const testing::TestParamInfo<WreckCase>& info) { return info.param.name; });

// Hole image 2 (phase 1, even count) paints row 0's columns 0..2: column 0 keeps its colour
// (mask bit set) and adds plane 0; column 1 takes planes 0 and 3; column 2 takes nothing.
CockpitStepInput holeInput() {
    CockpitStepInput input;
    for (std::size_t m = 0; m < 4; ++m) {
        for (auto& record : input.holeImages[m]) {
            record = {0, 0, 0, 0, 0};
        }
    }
    input.holeImages[2][0] = {0x8000, 0xC000, 0, 0, 0x4000};
    input.holeImages[0][1] = {0, 0x0001, 0, 0, 0};  // phase 0: row 0, column 31 in colour 1
    input.holeImages[3][0] = {0, 0xFFFF, 0, 0, 0};  // phase 1, odd count
    return input;
}

TEST(DamageHole, MaskKeepsOrReplacesOnBothBuffers) {
    const CockpitStepInput input = holeInput();
    CockpitEffectsState state;
    state.holesLeft = 2;  // column ((12 >> 1) x 2 - 4) x 8 = 64
    state.buffer1Colours[px(0, 64)] = 6;
    state.buffer2Colours[px(0, 64)] = 2;
    state.buffer1Colours[px(0, 65)] = 7;
    state.buffer1Colours[px(0, 66)] = 3;
    state.pixelMask[px(0, 66)] = 1;
    punchDamageHole(input, state, 1);
    expectPixel(state, px(0, 64), 7, 3, "kept and ORed");
    expectPixel(state, px(0, 65), 9, 9, "replaced");
    expectPixel(state, px(0, 66), 0, 0, "cleared");
    EXPECT_EQ(drawnCount(state), 256u);
    EXPECT_EQ(state.drawMask[px(7, 95)], 1);
    EXPECT_EQ(state.drawMask[px(0, 96)], 0);
    EXPECT_EQ(state.drawMask[px(0, 63)], 0);
}

TEST(DamageHole, ColumnsPastTheStripAreSkipped) {
    const CockpitStepInput input = holeInput();
    CockpitEffectsState state;
    state.holesLeft = 95;  // (291 mod 256 = 35: (17 x 2 - 4) x 8 = 240), odd: image 3
    punchDamageHole(input, state, 1);
    EXPECT_EQ(drawnCount(state), 8u * 16u);
    expectPixel(state, px(0, 240), 1, 1, "first column");
    expectPixel(state, px(0, 255), 1, 1, "last column of the strip");
}

// A strip with every pixel set and hole images of colour 1 in row 0, column 31 (phase 0).
struct DamageTick {
    CockpitStepInput input = holeInput();
    CockpitEffectsState state = paintedStrip();
};

TEST(Damage, HardImpactPunchesAHoleAndTheNextTickRedrawsIt) {
    DamageTick t;
    t.input.peakLoad = 5120;
    t.state.holesLeft = 3;
    t.state.impactFlag = 0x80;
    EXPECT_EQ(stepDamage(t.input, t.state), SoundCueList{5});
    EXPECT_EQ(t.state.holesLeft, 2);
    EXPECT_EQ(t.state.holeCountdown, 69);
    EXPECT_EQ(t.state.impactFlag, 0);
    expectPixel(t.state, px(0, 64), 9, 5 | 1, "image 2 at column 64");

    // Next tick, no new impact: the hole changes to its second form with the impact sound.
    t.input.peakLoad = 0x0A00;
    EXPECT_EQ(stepDamage(t.input, t.state), SoundCueList{4});
    EXPECT_EQ(t.state.holeCountdown, 68);
    EXPECT_EQ(t.state.impactVolume, 40);  // (0x0A00 >> 8) x 4
    EXPECT_EQ(drawnCount(t.state), 256u) << "the draw mask starts empty each tick";
    expectPixel(t.state, px(0, 95), 1, 1, "image 0, column 31");

    // The count-down then runs silently.
    EXPECT_TRUE(stepDamage(t.input, t.state).empty());
    EXPECT_EQ(t.state.holeCountdown, 67);
    EXPECT_EQ(drawnCount(t.state), 0u);
}

TEST(Damage, ImpactDuringTheCountDownOnlySounds) {
    DamageTick t;
    t.input.peakLoad = 9000;
    t.state.holesLeft = 3;
    t.state.holeCountdown = 40;
    t.state.impactFlag = 0x80;
    EXPECT_EQ(stepDamage(t.input, t.state), SoundCueList{4});
    EXPECT_EQ(t.state.holesLeft, 3);
    EXPECT_EQ(t.state.holeCountdown, 39);
    EXPECT_EQ(t.state.impactFlag, 0);
}

TEST(Damage, ImpactSetsTheCrackTargetFromTheWheelDamage) {
    DamageTick t;
    t.state.impactFlag = 0x80;
    t.state.wheelDamage0 = 200;
    t.state.wheelDamage1 = 250;
    t.state.wheelDamage2 = 255;
    t.state.damageDrawn = 239;  // the strip is full: the target stays as computed
    t.state.crackRow = 4;
    stepDamage(t.input, t.state);
    EXPECT_EQ(t.state.damageTarget, 240);  // ((450 >> 1) + 255) >> 1, without 8-bit wrap
    EXPECT_EQ(t.state.finishCountdown, 60);
}

struct ImpactCase {
    std::string name;
    std::uint16_t load;
    std::uint8_t holesLeft;
    SoundCueList cues;
    std::uint8_t volume;  // b 0x1B715
};

class DamageImpactCases : public testing::TestWithParam<ImpactCase> {};

TEST_P(DamageImpactCases, GiveTheirSound) {
    const ImpactCase& c = GetParam();
    DamageTick t;
    t.input.peakLoad = c.load;
    t.state.holesLeft = c.holesLeft;
    t.state.impactFlag = 0x80;
    t.state.impactVolume = 0xEE;
    EXPECT_EQ(stepDamage(t.input, t.state), c.cues);
    EXPECT_EQ(t.state.impactVolume, c.volume);
    EXPECT_EQ(t.state.impactFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamageImpactCases,
                         testing::Values(ImpactCase{"Light", 1791, 3, {4}, 28},
                                         ImpactCase{"FirstScaled", 1792, 3, {4}, 28},
                                         ImpactCase{"Scaled", 0x0F00, 3, {4}, 60},
                                         ImpactCase{"JustBelowAHole", 5119, 3, {4}, 64},
                                         ImpactCase{"HoleNeedsOneLeft", 5120, 0, {4}, 64},
                                         ImpactCase{"WrapsToZero", 0x4000, 0, {4}, 0},
                                         ImpactCase{"Hole", 5120, 1, {5}, 0xEE}),
                         [](const testing::TestParamInfo<ImpactCase>& info) {
                             return info.param.name;
                         });

TEST(Damage, NoImpactNoCountDownDoesNothing) {
    DamageTick t;
    t.state.drawMask.fill(1);
    t.input.peakLoad = 9000;
    t.state.holesLeft = 3;
    EXPECT_TRUE(stepDamage(t.input, t.state).empty());
    EXPECT_EQ(drawnCount(t.state), 0u);
    EXPECT_EQ(t.state.holesLeft, 3);
}

}  // namespace
}  // namespace tvn

#include "race/player/player_race_step.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "audio/sound_starts.h"
#include "race/player/player_car_state.h"
#include "race/player/player_suspension.h"
#include "race/support/race_ready_image.h"

namespace tvn {
namespace {

class PlayerRaceStep : public testing::Test {
protected:
    PlayerRaceStep()
        : image_(test::raceReadyImage()),
          input_(readPlayerStepInput(image_)),
          tables_(readPlayerStepTables(image_)),
          state_(readPlayerCarState(image_)) {}

    ChipRamImage image_;
    PlayerStepInput input_;
    PlayerStepTables tables_;
    PlayerCarState state_;
};

TEST_F(PlayerRaceStep, RefusesASelectorOutsideTheCoefficientBlockBeforeMoving) {
    tables_.selectorBytes[17] = 36;
    const MotionCoefficients before = state_.motionCoefficients;
    try {
        stepPlayerRace(input_, tables_, state_);
        FAIL() << "selector 36 accepted";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Motion transform selector outside coefficient block");
    }
    EXPECT_EQ(state_.motionCoefficients, before);
}

TEST_F(PlayerRaceStep, CollisionAndHardLandingQueueTwoStartsWithTheLandingVolume) {
    // A ride height far below the ground compresses every spring at once from rest: three hard
    // landings. The collision byte adds the collision cue; both count-downs are at 0.
    input_.l1BCA0 = static_cast<std::uint32_t>(-5000);
    input_.b63CE2 = 0;
    state_.wheels.spring = {0, 0, 0};
    state_.wheels.previousLoad = {0, 0, 0};
    state_.input.b1BB46 = 1;
    state_.input.b63EE0 = 0;
    state_.input.b620B6 = 0;
    const PlayerSoundDriverWords sound = state_.soundDriver;

    const std::vector<CustomChipWrite> writes = stepPlayerRace(input_, tables_, state_);

    ASSERT_EQ(writes.size(), 20u);
    EXPECT_EQ(state_.wheels.b1BB7D, 3) << "hard landings";
    EXPECT_EQ(state_.input.b620B6, 5);
    EXPECT_EQ(state_.input.b63EE0, 5);
    SoundEffectTable effects = tables_.soundEffects;
    effects.entries[3].volume =
        static_cast<std::uint16_t>((effects.entries[3].volume & 0xFF00) | state_.input.b1B705);
    SoundWords words = {sound.wF350, sound.wF354, sound.wF358, sound.wF35C, sound.wF3EE};
    const CustomChipWriteList collision = buildSampleStartWrites(2, effects, words);
    const CustomChipWriteList landing = buildSampleStartWrites(3, effects, words);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(writes[i], collision[i]) << "collision write " << i;
        EXPECT_EQ(writes[10 + i], landing[i]) << "landing write " << i;
    }
    EXPECT_EQ(writes[15].value, effects.entries[3].volume) << "landing volume";
    EXPECT_EQ(state_.soundDriver.wF3EE, words[4]);
}

TEST_F(PlayerRaceStep, NoCueGivesNoWrites) {
    state_.input.b1BB46 = 0;
    input_.l1BCA0 = 0x7FFF0000;  // springs fully extended: no landing
    EXPECT_TRUE(stepPlayerRace(input_, tables_, state_).empty());
}

TEST_F(PlayerRaceStep, CoastingKeepsForcesTorquesAndAngleTermsAndOnlyIntegrates) {
    input_.b1BB72 = 0;
    state_.twelveWords.w1BCF6 = 256;  // FX: VX gains damp(256) = 238
    state_.pose.w1BCEA = 10;
    const PlayerTwelveWords t = state_.twelveWords;
    const std::uint32_t torques = state_.torqueLong;
    const std::uint16_t yawTorque = state_.segment.w1BCFE;
    const std::uint32_t x = state_.pose.l1BCD8;
    stepPlayerRace(input_, tables_, state_);
    EXPECT_EQ(state_.twelveWords.w1BCF6, t.w1BCF6);
    EXPECT_EQ(state_.twelveWords.w1BCF8, t.w1BCF8);
    EXPECT_EQ(state_.twelveWords.w1BCFA, t.w1BCFA);
    EXPECT_EQ(state_.twelveWords.w1BD3A, t.w1BD3A);
    EXPECT_EQ(state_.twelveWords.w1BD3C, t.w1BD3C);
    EXPECT_EQ(state_.twelveWords.w1BD3E, t.w1BD3E);
    EXPECT_EQ(state_.torqueLong, torques);
    EXPECT_EQ(state_.segment.w1BCFE, yawTorque);
    EXPECT_EQ(state_.pose.w1BCEA, 248);
    // X moves by damp(248) x 64 = 230 x 64.
    EXPECT_EQ(state_.pose.l1BCD8, x + 230 * 64);
}

TEST_F(PlayerRaceStep, EveryCopyOfASharedAddressCarriesTheStepsValue) {
    // The heading step writes b 0x1BB1A, w 0x1BBF6 and the yaw; the suspension wrote its own
    // copies first. After write-back the image holds the later values whichever block the
    // writer puts last.
    stepPlayerRace(input_, tables_, state_);
    writePlayerCarState(image_, state_);
    EXPECT_EQ(image_.readByte(0x1BB1A), state_.segment.b1BB1A);
    EXPECT_EQ(image_.readWord(0x1BBF6), state_.segment.w1BBF6);
    EXPECT_EQ(image_.readWord(0x1BCE6), state_.pose.w1BCE6);
    EXPECT_EQ(image_.readWord(0x1BCE8), state_.pose.w1BCE8);
    EXPECT_EQ(image_.readWord(0x1BD26), state_.input.w1BD26);
    EXPECT_EQ(image_.readWord(0x1BD42), state_.input.w1BD40[1]);
    EXPECT_EQ(state_.wheels.b1BB1A, state_.segment.b1BB1A);
    EXPECT_EQ(state_.carGeometry.geometry, state_.segment.geometry);
    // The wheel heights reach l 0x1BC94 .. 0x1BC9C.
    EXPECT_EQ(image_.readLong(0x1BC9C), state_.contactLongs[2]);
}

}  // namespace
}  // namespace tvn

namespace tvn::motion {
namespace {

TEST(SuspensionForces, AddTheCompressionsAsWrappingLongs) {
    // C0 = C1 = 0x7FFFFFFF: their sum wraps to -2 as on the original, so a = ((-2 >> 1) - 0)
    // >> 4 = -1 and w 0x1BD4C = 0xFFFF - 0x8000.
    SuspensionInputs inputs;
    inputs.groundHeights = {0x7FFFFFFF, 0x7FFFFFFF, 0};
    SuspensionState state;
    stepSuspension(inputs, {}, state);
    EXPECT_EQ(state.forceWords[6], 0x7FFF);
    EXPECT_EQ(state.forceWords[4], 0) << "(C0 - C1) >> 3";
}

}  // namespace
}  // namespace tvn::motion

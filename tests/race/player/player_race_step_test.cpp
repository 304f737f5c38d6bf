#include "race/player/player_race_step.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/thrown_message.h"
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
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { stepPlayerRace(input_, tables_, state_); }),
              "Motion transform selector outside coefficient block")
        << "selector 36 accepted";
    EXPECT_EQ(state_.motionCoefficients, before);
}

TEST_F(PlayerRaceStep, CollisionAndHardLandingQueueTwoStartsWithTheLandingVolume) {
    // A ride height far below the ground compresses every spring at once from rest: three hard
    // landings. The collision byte adds the collision cue; both count-downs are at 0.
    input_.suspensionBias = static_cast<std::uint32_t>(-5000);
    input_.skillTrailerByte = 0;
    state_.wheels.spring = {0, 0, 0};
    state_.wheels.previousLoad = {0, 0, 0};
    state_.input.collision = 1;
    state_.input.collisionCountdown = 0;
    state_.input.landingCountdown = 0;
    // Two effects of our own: the collision's on channel 2, the landing's on channel 3, whose
    // volume keeps its high byte and takes the landing volume as its low byte.
    SoundEffectTable& effects = tables_.soundEffects;
    effects.entries[2] = {0x00012340, 0x0800, 0x01AC, 0x0030, 2, 0};
    effects.entries[3] = {0x00056780, 0x1000, 0x0150, 0x1240, 3, 0};
    effects.channelWords = {0x0001, 0x0002, 0x0004, 0x0008};
    state_.soundDriver = {11, 12, 13, 14, 15};

    const std::vector<CustomChipWrite> writes = stepPlayerRace(input_, tables_, state_);

    EXPECT_EQ(state_.wheels.hardLandings, 3) << "hard landings";
    EXPECT_EQ(state_.input.landingCountdown, 5);
    EXPECT_EQ(state_.input.collisionCountdown, 5);
    const auto landingVolume = static_cast<std::uint16_t>(0x1200 | state_.input.landingVolume);
    const std::vector<CustomChipWrite> expected = {
        // Collision: DMA bit 4, interrupt bit 4 << 7, registers of channel 2 at 0xDFF0C0.
        {0xDFF09A, 0x0200, 0},
        {0xDFF096, 0x0004, 0},
        {0xDFF0C0, 0x0001, 0},
        {0xDFF0C2, 0x2340, 0},
        {0xDFF0C4, 0x0400, 0},
        {0xDFF0C8, 0x0030, 0},
        {0xDFF0C6, 0x01AC, 0},
        {0xDFF09C, 0x0200, 0},
        {0xDFF09A, 0x8200, 0},
        {0xDFF096, 0x8004, 0},
        // Landing: DMA bit 8, channel 3 at 0xDFF0D0.
        {0xDFF09A, 0x0400, 0},
        {0xDFF096, 0x0008, 0},
        {0xDFF0D0, 0x0005, 0},
        {0xDFF0D2, 0x6780, 0},
        {0xDFF0D4, 0x0800, 0},
        {0xDFF0D8, landingVolume, 0},
        {0xDFF0D6, 0x0150, 0},
        {0xDFF09C, 0x0400, 0},
        {0xDFF09A, 0x8400, 0},
        {0xDFF096, 0x8008, 0},
    };
    EXPECT_EQ(writes, expected);
    // Each start clears its channel's counter and the mask word.
    EXPECT_EQ(state_.soundDriver.soundWord0, 11);
    EXPECT_EQ(state_.soundDriver.soundWord1, 12);
    EXPECT_EQ(state_.soundDriver.soundWord2, 0);
    EXPECT_EQ(state_.soundDriver.soundWord3, 0);
    EXPECT_EQ(state_.soundDriver.soundMaskWord, 0);
}

TEST_F(PlayerRaceStep, NoCueGivesNoWrites) {
    state_.input.collision = 0;
    input_.suspensionBias = 0x7FFF0000;  // springs fully extended: no landing
    EXPECT_TRUE(stepPlayerRace(input_, tables_, state_).empty());
}

TEST_F(PlayerRaceStep, CoastingKeepsForcesTorquesAndAngleTermsAndOnlyIntegrates) {
    input_.fullDriving = 0;
    state_.twelveWords.forceX = 256;  // FX: VX gains damp(256) = 238
    state_.pose.velocityX = 10;
    const PlayerTwelveWords t = state_.twelveWords;
    const std::uint32_t torques = state_.torqueLong;
    const std::uint16_t yawTorque = state_.segment.yawTorque;
    const std::uint32_t x = state_.pose.worldX;
    stepPlayerRace(input_, tables_, state_);
    EXPECT_EQ(state_.twelveWords.forceX, t.forceX);
    EXPECT_EQ(state_.twelveWords.forceY, t.forceY);
    EXPECT_EQ(state_.twelveWords.forceZ, t.forceZ);
    EXPECT_EQ(state_.twelveWords.pitchStep, t.pitchStep);
    EXPECT_EQ(state_.twelveWords.yawStep, t.yawStep);
    EXPECT_EQ(state_.twelveWords.rollStep, t.rollStep);
    EXPECT_EQ(state_.torqueLong, torques);
    EXPECT_EQ(state_.segment.yawTorque, yawTorque);
    EXPECT_EQ(state_.pose.velocityX, 248);
    // X moves by damp(248) x 64 = 230 x 64.
    EXPECT_EQ(state_.pose.worldX, x + 230 * 64);
}

TEST_F(PlayerRaceStep, EveryCopyOfASharedAddressCarriesTheStepsValue) {
    // The heading step writes b 0x1BB1A, w 0x1BBF6 and the yaw; the suspension wrote its own
    // copies first. After write-back the image holds the later values whichever block the
    // writer puts last.
    stepPlayerRace(input_, tables_, state_);
    writePlayerCarState(image_, state_);
    EXPECT_EQ(image_.readByte(0x1BB1A), state_.segment.b1BB1A);
    EXPECT_EQ(image_.readWord(0x1BBF6), state_.segment.w1BBF6);
    EXPECT_EQ(image_.readWord(0x1BCE6), state_.pose.heading);
    EXPECT_EQ(image_.readWord(0x1BCE8), state_.pose.roll);
    EXPECT_EQ(image_.readWord(0x1BD26), state_.input.pitchTorqueSource);
    EXPECT_EQ(image_.readWord(0x1BD42), state_.input.suspensionWords[1]);
    EXPECT_EQ(state_.wheels.b1BB1A, state_.segment.b1BB1A);
    EXPECT_EQ(state_.carGeometry.geometry, state_.segment.geometry);
    // The wheel heights reach l 0x1BC94 .. 0x1BC9C.
    EXPECT_EQ(image_.readLong(0x1BC9C), state_.contactLongs[2]);
}

TEST_F(PlayerRaceStep, KeepsTheRearSamplesLateralByteWhereTheOpponentReadsIt) {
    // Level and heading along the road: the rear wheel's lateral offset is 0, so its sample
    // sits at the car's lateral 96, scaled by the road's 170 into 96 x 170 >> 8 = 63. The
    // opponent's driving step overwrites b 0x1BC4D every tick, so the byte the opponent
    // steers by, b 0x1BBA1, is the one that must carry it.
    state_.pose.pitch = 0;
    state_.pose.roll = 0;
    state_.pose.heading = input_.roadDirection;
    input_.playerLateralWord = 96;
    state_.carGeometry.playerLateral = 0xEE;
    stepPlayerRace(input_, tables_, state_);
    writePlayerCarState(image_, state_);
    EXPECT_EQ(image_.readByte(0x1BBA1), 63);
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

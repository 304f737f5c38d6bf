#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/player/car_motion_block.h"
#include "race/player/wheel_contacts.h"
#include "race/track/segment_geometry.h"

// The player race step's records. Fields are named for what they hold; a field whose meaning the
// race logic does not give keeps the name of the image address it mirrors (b: byte, w: word,
// l: long). A split long is a 32-bit field whose two halves are image words at different
// addresses. Several addresses appear in more
// than one block: the writer's block order decides which copy reaches the image.
namespace tvn {

struct PlayerCarGeometryBlock {
    SegmentGeometry geometry;
    // playerLateral is the lateral byte the contact search keeps from its first (rear) sample:
    // the opponent's line and the car contact compare their own lateral with it. b 0x1BC4D is
    // only a working byte, which the opponent's driving step rewrites every tick.
    std::uint8_t examinedSegment = 0, b1BBF9 = 0, b1BBA3 = 0, b1BC4D = 0, playerLateral = 0;
    std::uint16_t w1BC40 = 0, w1BC22 = 0, sideHeight0 = 0, sideHeight1 = 0, sideHeight2 = 0,
                  sideHeight3 = 0;
    std::uint32_t groundHeight0 = 0, groundHeight1 = 0, groundHeight2 = 0, l1BB18 = 0;
    std::uint8_t b1BB65 = 0, b1BB9A = 0, wheelBounceBits = 0;
};

struct PlayerWheelBlock {
    // Wheel i of three (front left, front right, rear).
    std::array<std::uint32_t, 3> compression{};   // l 0x1BCB0 + 4i
    std::array<std::uint16_t, 3> load{};          // w 0x1BD14 + 2i
    std::array<std::uint16_t, 3> previousLoad{};  // w 0x1BD1A + 2i
    std::array<std::uint16_t, 3> spring{};        // w 0x1BD20 + 2i
    std::array<std::uint8_t, 3> damage{};         // b 0x1BB4F + i
    std::uint16_t peakLoad = 0;
    std::uint8_t hardLandings = 0, impactCount = 0, impactFlag = 0;
    std::uint16_t w1BBF6 = 0, cameraHeight = 0, rollTorqueSource = 0, pitchTorqueSource = 0;
    std::uint8_t onGround = 0;
    std::array<std::uint16_t, 7> suspensionWords{};  // w 0x1BD40 .. w 0x1BD4C
    std::array<std::uint8_t, 6> b1BD4E{};            // b 0x1BD4E .. b 0x1BD53
    std::uint8_t b1BB1A = 0, b1BB1B = 0, b1BB2B = 0, b1BB2C = 0, b1BB2D = 0, b1BBBB = 0;
};

struct PlayerTwelveWords {
    std::uint16_t carVelocityX = 0, carVelocityY = 0;
    std::uint16_t speed = 0;  // the speed word
    std::uint16_t forceX = 0, forceY = 0, forceZ = 0, pitchStep = 0, yawStep = 0, rollStep = 0;
    std::uint16_t gravityX = 0, gravityY = 0, gravityZ = 0;
};

struct PlayerInputBlock {
    std::uint8_t crashCounter = 0, opponentPlaying = 0, fallSide = 0;
    std::uint16_t crashTilt = 0, roll = 0, pitchTorqueSource = 0;
    std::uint8_t opponentHold = 0, offTrack = 0, messageShown = 0, messageFirstEntry = 0,
                 messageEntries = 0;
    std::uint32_t randomState = 0;  // the random generator's state
    std::uint8_t randomOutput = 0;  // and its output byte
    std::uint8_t collision = 0, collisionCountdown = 0;
    std::uint16_t opponentSpeed = 0, opponentVerticalSpeed0 = 0, opponentVerticalSpeed1 = 0,
                  opponentVerticalSpeed2 = 0, lateralImpulse = 0, heightImpulse = 0,
                  speedImpulse = 0;
    std::array<std::uint16_t, 4> suspensionWords{};  // w 0x1BD40 .. w 0x1BD46
    std::uint8_t landingCountdown = 0, landingVolume = 0;
};

struct PlayerControlWords {
    std::uint16_t thrust = 0;  // the thrust word
    std::uint16_t slipY = 0, slipZ = 0, slipX = 0;
    std::uint8_t sliding = 0;
};

struct PlayerSegmentBlock {
    SegmentGeometry geometry;
    std::uint8_t examinedSegment = 0, headingDirection = 0, headingSign = 0, b1BB1A = 0, b1BB1B = 0;
    std::uint16_t heading = 0, headingErrorMagnitude = 0, headingError = 0, w1BBF6 = 0,
                  yawTorque = 0;
};

struct PlayerPoseBlock {
    std::uint32_t worldX = 0, worldY = 0, worldZ = 0;           // world x, y, z
    std::uint16_t pitch = 0, heading = 0, roll = 0;             // pitch, heading, roll
    std::uint16_t velocityX = 0, velocityY = 0, velocityZ = 0;  // velocity
    std::uint16_t pitchRate = 0, yawRate = 0, rollRate = 0;     // angular rates
    std::uint8_t pitchLimitFlag = 0;
    std::uint16_t pitchOffset = 0;
};

struct PlayerSoundDriverWords {
    std::uint16_t soundWord0 = 0, soundWord1 = 0, soundWord2 = 0, soundWord3 = 0, soundMaskWord = 0;
};

// Blocks in record order.
struct PlayerCarState {
    MotionCoefficients motionCoefficients{};  // 1: w 0x1C230 + 2k
    // 2: (w 0x1BD08 high, w 0x1BD02 low), (w 0x1BD0A, w 0x1BD04), (w 0x1BD0C, w 0x1BD06)
    std::array<std::uint32_t, 3> wheelOffsets{};
    PlayerCarGeometryBlock carGeometry;                  // 3
    std::array<WheelContactSample, 3> contactSamples{};  // 4: never read or written
    std::array<std::uint32_t, 3> contactLongs{};         // 5: not read; l 0x1BC94, 0x1BC98, 0x1BC9C
    std::uint16_t workWord = 0;                          // 6: not read; w 0x1BBF6
    PlayerWheelBlock wheels;                             // 7
    PlayerTwelveWords twelveWords;                       // 8
    std::uint32_t driveLong = 0;                         // 9: (w 0x1BC62 high, w 0x1BD5C low)
    PlayerInputBlock input;                              // 10
    PlayerControlWords controls;                         // 11
    PlayerSegmentBlock segment;                          // 12
    PlayerPoseBlock pose;                                // 13
    std::uint32_t torqueLong = 0;                        // 14: (w 0x1BD00 high, w 0x1BCFC low)
    PlayerSoundDriverWords soundDriver;                  // 15
};

// Read-only inputs of the player race step.
struct PlayerStepInput {
    std::uint16_t roadDirection = 0, playerLateralWord = 0, along = 0, heightWord = 0,
                  restHeight = 0, edgeOffset = 0;
    std::uint32_t suspensionBias = 0;
    std::uint8_t playerSegment = 0, opponentSegment = 0, defaultContactLateral = 0,
                 playerProgress = 0, headingLowByte = 0, springBias = 0, skillTrailerByte = 0,
                 trackId = 0, fullDriving = 0, playerControl = 0, linkMode = 0, b1BBE0 = 0,
                 raceFlags = 0, fireReleased = 0, fallByte = 0, alongside = 0, leadByte = 0;
};

PlayerCarState readPlayerCarState(const ChipRamImage& image);

// Writes blocks 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 15 in that order: w 0x1BBF6,
// b 0x1BB1A, b 0x1BB1B, b 0x1BB85 and the geometry copy reach the image from block 12, w 0x1BD26
// and w 0x1BD40 .. w 0x1BD46 from block 10, w 0x1BCE6 and w 0x1BCE8 from block 13.
void writePlayerCarState(ChipRamImage& image, const PlayerCarState& state);

PlayerStepInput readPlayerStepInput(const ChipRamImage& image);

}  // namespace tvn

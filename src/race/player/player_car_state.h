#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"
#include "race/player/car_motion_block.h"
#include "race/player/wheel_contacts.h"
#include "race/track/segment_geometry.h"

// The player race step's records. Fields are named by the image address they mirror
// (b: byte, w: word, l: long), as the car motion names them; a split long is a 32-bit field
// whose two halves are image words at different addresses. Several addresses appear in more
// than one block: the writer's block order decides which copy reaches the image.
namespace tvn {

struct PlayerCarGeometryBlock {
    SegmentGeometry geometry;
    std::uint8_t b1BB85 = 0, b1BBF9 = 0, b1BBA3 = 0, b1BC4D = 0, b1BBA1 = 0;
    std::uint16_t w1BC40 = 0, w1BC22 = 0, w1BC02 = 0, w1BC04 = 0, w1BC06 = 0, w1BC08 = 0;
    std::uint32_t l1BCA4 = 0, l1BCA8 = 0, l1BCAC = 0, l1BB18 = 0;
    std::uint8_t b1BB65 = 0, b1BB9A = 0, b1BBDA = 0;
};

struct PlayerWheelBlock {
    // Wheel i of three (front left, front right, rear).
    std::array<std::uint32_t, 3> compression{};   // l 0x1BCB0 + 4i
    std::array<std::uint16_t, 3> load{};          // w 0x1BD14 + 2i
    std::array<std::uint16_t, 3> previousLoad{};  // w 0x1BD1A + 2i
    std::array<std::uint16_t, 3> spring{};        // w 0x1BD20 + 2i
    std::array<std::uint8_t, 3> damage{};         // b 0x1BB4F + i
    std::uint16_t w1BC3A = 0;
    std::uint8_t b1BB7D = 0, b1BB56 = 0, b1BB54 = 0;
    std::uint16_t w1BBF6 = 0, w1BD38 = 0, w1BD28 = 0, w1BD26 = 0;
    std::uint8_t b1BB7E = 0;
    std::array<std::uint16_t, 7> w1BD40{};  // w 0x1BD40 .. w 0x1BD4C
    std::array<std::uint8_t, 6> b1BD4E{};   // b 0x1BD4E .. b 0x1BD53
    std::uint8_t b1BB1A = 0, b1BB1B = 0, b1BB2B = 0, b1BB2C = 0, b1BB2D = 0, b1BBBB = 0;
};

struct PlayerTwelveWords {
    std::uint16_t w1BD2C = 0, w1BD2E = 0;
    std::uint16_t w1BD30 = 0;  // the speed word
    std::uint16_t w1BCF6 = 0, w1BCF8 = 0, w1BCFA = 0, w1BD3A = 0, w1BD3C = 0, w1BD3E = 0;
    std::uint16_t w1BD0E = 0, w1BD10 = 0, w1BD12 = 0;
};

struct PlayerInputBlock {
    std::uint8_t b1BBDF = 0, b1BBC4 = 0, b1BBE1 = 0;
    std::uint16_t w1BC00 = 0, w1BCE8 = 0, w1BD26 = 0;
    std::uint8_t b1BB74 = 0, b1BB9C = 0, b1BB8E = 0, b5E65B = 0, b5E65A = 0;
    std::uint32_t l625A2 = 0;  // the random generator's state
    std::uint8_t b625A6 = 0;   // and its output byte
    std::uint8_t b1BB46 = 0, b63EE0 = 0;
    std::uint16_t w1BBEE = 0, w1BD76 = 0, w1BD78 = 0, w1BD7A = 0, w1BD54 = 0, w1BD56 = 0,
                  w1BD58 = 0;
    std::array<std::uint16_t, 4> w1BD40{};  // w 0x1BD40 .. w 0x1BD46
    std::uint8_t b620B6 = 0, b1B705 = 0;
};

struct PlayerControlWords {
    std::uint16_t w1BD2A = 0;  // the thrust word
    std::uint16_t w1BD34 = 0, w1BD36 = 0, w1BD32 = 0;
    std::uint8_t b1BBC1 = 0;
};

struct PlayerSegmentBlock {
    SegmentGeometry geometry;
    std::uint8_t b1BB85 = 0, b1BBC6 = 0, b1BB5D = 0, b1BB1A = 0, b1BB1B = 0;
    std::uint16_t w1BCE6 = 0, w1BC2A = 0, w1BC3C = 0, w1BBF6 = 0, w1BCFE = 0;
};

struct PlayerPoseBlock {
    std::uint32_t l1BCD8 = 0, l1BCDC = 0, l1BCE0 = 0;  // world x, y, z
    std::uint16_t w1BCE4 = 0, w1BCE6 = 0, w1BCE8 = 0;  // pitch, heading, roll
    std::uint16_t w1BCEA = 0, w1BCEC = 0, w1BCEE = 0;  // velocity
    std::uint16_t w1BCF0 = 0, w1BCF2 = 0, w1BCF4 = 0;  // angular rates
    std::uint8_t b1BBAB = 0;
    std::uint16_t w1BC42 = 0;
};

struct PlayerSoundDriverWords {
    std::uint16_t wF350 = 0, wF354 = 0, wF358 = 0, wF35C = 0, wF3EE = 0;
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
    std::uint16_t w1BD5A = 0, w1BC5E = 0, w1BB10 = 0, w1BCD0 = 0, w1BC60 = 0, w1BC5C = 0;
    std::uint32_t l1BCA0 = 0;
    std::uint8_t b1BB1C = 0, b1BB1D = 0, b00FF = 0, b1BB0A = 0, b1BC33 = 0, b1BB01 = 0, b63CE2 = 0,
                 b1CA33 = 0, b1BB72 = 0, b1BBCD = 0, b57C3C = 0, b1BBE0 = 0, b1CA22 = 0, b1BB70 = 0,
                 b1BB75 = 0, b1BBC7 = 0, b1BBB8 = 0;
};

PlayerCarState readPlayerCarState(const ChipRamImage& image);

// Writes blocks 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 15 in that order: w 0x1BBF6,
// b 0x1BB1A, b 0x1BB1B, b 0x1BB85 and the geometry copy reach the image from block 12, w 0x1BD26
// and w 0x1BD40 .. w 0x1BD46 from block 10, w 0x1BCE6 and w 0x1BCE8 from block 13.
void writePlayerCarState(ChipRamImage& image, const PlayerCarState& state);

PlayerStepInput readPlayerStepInput(const ChipRamImage& image);

}  // namespace tvn

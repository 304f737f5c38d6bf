#pragma once

#include <array>
#include <cstdint>

#include "common/chip_ram_image.h"

// The opponent's racing line across the track and the contact between the two cars.
namespace tvn {

struct OpponentLineTables {
    std::uint8_t segmentCount = 0;                // b 0x1CA1A
    std::array<std::uint8_t, 100> segmentType{};  // b 0x1C5EC + i
    std::array<std::uint8_t, 16> lookAhead{};     // b 0x1F0C2 + k: bit 7 keep to the middle
    std::array<std::uint8_t, 32> skillFlags{};    // b 0x1ED8A + skill
};

// Read-only facts of both cars.
struct OpponentLineFacts {
    std::uint8_t skill = 0;                // b 0x1CA29
    std::uint8_t opponentSegment = 0;      // b 0x1BB1D
    std::uint8_t playerLateral = 0;        // b 0x1BBA1
    std::uint16_t carDistance = 0;         // w 0x1BC38: the shorter distance between the cars
    std::uint8_t leadByte = 0;             // b 0x1BBB8: negative while the player leads
    std::uint8_t mode = 0;                 // b 0x57C3C
    std::uint8_t opponentLateralHigh = 0;  // high byte of the opponent's lateral word
    std::uint16_t playerLateralWord = 0;   // w 0x1BC5E, signed
    std::uint8_t groundFlag = 0;           // b 0x1BB44: the opponent's wheels are loaded
    std::uint8_t play = 0;                 // b 0x1BBC4
    std::uint8_t hold = 0;                 // b 0x1BB74
    std::uint8_t onGround = 0;             // the player's wheels are on the road
    std::uint16_t playerHeight = 0;        // w 0x1BCD0
    std::uint16_t opponentHeight = 0;      // w 0x1BD66
    std::uint16_t opponentSpeed = 0;       // w 0x1BBEE
    std::uint16_t playerSpeed = 0;         // w 0x1BD30
    std::uint8_t manoeuvreOverride = 0;    // b 0x1BBBD: non-zero steers by itself, bit 7 down
};

// What the step changes, written back in this order.
struct OpponentContact {
    std::uint8_t lateral = 0;            // b 0x1BBED: 32..224
    std::uint8_t targetLateral = 0;      // b 0x1BBA7
    std::uint8_t gap = 0;                // b 0x1BBF7: |lateral - player lateral|
    std::uint8_t side = 0;               // b 0x1BBF6: 0xFF when the opponent is on the low side
    std::uint8_t alongside = 0;          // b 0x1BBC7: 255 when the cars are close
    std::uint8_t heightCountdown = 0;    // b 0x1BBC3
    std::uint8_t speedImpulseLatch = 0;  // b 0x1BBEB: bit 7 once the speed impulse is set
    std::uint8_t collision = 0;          // b 0x1BB46
    std::uint16_t lateralImpulse = 0;    // w 0x1BD54
    std::uint8_t wheelDamage0 = 0;       // b 0x1BB4F
    std::uint16_t heightImpulse = 0;     // w 0x1BD56
    std::uint8_t wheelDamage1 = 0;       // b 0x1BB50
    std::uint16_t speedImpulse = 0;      // w 0x1BD58
    std::uint8_t wheelDamage2 = 0;       // b 0x1BB51
    std::uint8_t damageFlag = 0;         // b 0x1BB54
    std::uint8_t lookAheadCount = 0;     // b 0x1BB19
    std::uint8_t lookAheadSegment = 0;   // b 0x1BB85

    friend bool operator==(const OpponentContact&, const OpponentContact&) = default;
};

OpponentLineTables readOpponentLineTables(const ChipRamImage& image);
OpponentLineFacts readOpponentLineFacts(const ChipRamImage& image);
OpponentContact readOpponentContact(const ChipRamImage& image);
void writeOpponentContact(ChipRamImage& image, const OpponentContact& contact);

// Chooses the racing line, resolves contact with the player's car and moves the lateral 9
// units towards the line. Returns the lateral afterwards. Fails with std::invalid_argument
// "Opponent positioning table index outside recovered domain" for a skill of 32 or more or a
// segment count outside 1..100 or not above the opponent's segment.
std::uint8_t steerOpponentLaterally(const OpponentLineTables& tables,
                                    const OpponentLineFacts& facts, OpponentContact& contact);

// The cars touch: height test, impulses for the player's step and wheel damage.
void resolveCarCollision(const OpponentLineFacts& facts, OpponentContact& contact);

}  // namespace tvn

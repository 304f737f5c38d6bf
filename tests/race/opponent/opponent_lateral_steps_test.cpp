/*
 * Checks how the opponent picks a line across the road and moves towards it, what a collision does
 * to both cars, and how the data travels to and from the memory image. Tables and facts are input
 * only; everything that changes is in OpponentContact. steerOpponentLaterally measures the gap,
 * picks a target, moves one step and also resolves a touch, whereas the collision tests call
 * resolveCarCollision directly with gap and side already set. The helpers give a valid starting
 * point from which a row changes single values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fixtures/thrown_message.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_lateral_steps.h"
#include "race/support/noise_image.h"

namespace tvn {
namespace {

constexpr std::uint8_t kSkill = 2;

// Type 3 on segment 5 links that segment to lookAhead[3], the entry the tests change to make the
// coming segment keep to the middle.
OpponentLineTables tenSegments() {
    OpponentLineTables tables;
    tables.segmentCount = 10;
    tables.segmentType[5] = 0x03;  // the segment after the opponent's
    return tables;
}

// With the opponent on segment 4, the look-ahead lands on segment 5. The player is 0x0100 faster,
// which gives the collision cases their speed difference of -256.
OpponentLineFacts racing() {
    OpponentLineFacts facts;
    facts.skill = kSkill;
    facts.opponentSegment = 4;
    facts.groundFlag = 0x80;
    facts.play = 1;
    facts.onGround = 1;
    facts.opponentSpeed = 0x1000;
    facts.playerSpeed = 0x1100;
    return facts;
}

// Choosing and moving are separate steps: the target is expected even where the car may not move,
// as in the air or in another mode. A move is a fixed 9 towards the target, not a share of the
// distance.
TEST(OpponentLineTest, ChoosesTheLineAndMovesTowardsIt) {
    struct Case {
        std::string name;
        std::uint8_t lateral, player;
        std::uint16_t distance;
        std::uint8_t lead, flags, skill, override_, mode, ground, keepMiddle;
        std::uint16_t lateralWord;
        std::uint8_t target, lateralAfter, alongside, collision;
        bool lookedAhead;
    };
    // Rule B gives 64 or, on the inner line, 110 for an even skill, and the mirrored 191 or 145
    // for an odd one; each pair adds up to 255. The dead zone is not symmetric: 80 against 64
    // stays, 48 against 64 moves to 57. An override decides the direction by its top bit, whatever
    // the target; 0x05 is too small for a move, and at 220 or 36 the edge stops one.
    const Case cases[] = {
        {"far: rule B", 128, 100, 300, 0, 0x00, 2, 0, 0, 0x80, 0, 0, 64, 119, 0, 0, true},
        {"far: rule B, inner line, odd skill", 128, 100, 300, 0, 0x08, 3, 0, 0, 0x80, 0, 0, 145,
         137, 0, 0, true},
        {"far: rule B, odd skill", 128, 100, 300, 0, 0x00, 3, 0, 0, 0x80, 0, 0, 191, 137, 0, 0,
         true},
        {"far: rule B, inner line", 128, 100, 300, 0, 0x08, 2, 0, 0, 0x80, 0, 0, 110, 119, 0, 0,
         true},
        {"far: the coming segment keeps to the middle", 100, 100, 300, 0, 0x00, 2, 0, 0, 0x80, 0x80,
         0, 128, 109, 0, 0, true},
        {"line 6 below: reached", 70, 100, 300, 0, 0x00, 2, 0, 0, 0x80, 0, 0, 64, 70, 0, 0, true},
        {"line 16 below: reached", 80, 100, 300, 0, 0x00, 2, 0, 0, 0x80, 0, 0, 64, 80, 0, 0, true},
        {"line 16 above: moves", 48, 100, 300, 0, 0x00, 2, 0, 0, 0x80, 0, 0, 64, 57, 0, 0, true},
        {"airborne: no move", 128, 100, 300, 0, 0x00, 2, 0, 0, 0x00, 0, 0, 64, 128, 0, 0, true},
        {"other mode: no move", 128, 100, 300, 0, 0x00, 2, 0, 1, 0x80, 0, 0, 64, 128, 0, 0, true},
        // Player leads: away from the player's line, without look-ahead.
        {"player leads: swerve low", 100, 140, 30, 0x80, 0x00, 2, 0, 0, 0x80, 0x80, 0, 32, 91, 255,
         0, false},
        {"player leads: swerve high", 150, 140, 30, 0x80, 0x00, 2, 0, 0, 0x80, 0x80, 0, 224, 159,
         255, 0, false},
        {"player leads: too far across to swerve", 40, 140, 30, 0x80, 0x00, 2, 0, 0, 0x80, 0x80, 0,
         40, 40, 255, 0, false},
        // The opponent leads.
        {"opponent leads: rule B", 100, 80, 60, 0, 0x00, 2, 0, 0, 0x80, 0, 0, 64, 91, 255, 0, true},
        {"opponent leads: bit 5 swerves instead", 100, 80, 60, 0, 0x20, 2, 0, 0, 0x80, 0, 0, 224,
         109, 255, 0, true},
        {"opponent leads far: rule B despite bit 5", 100, 80, 210, 0, 0x20, 2, 0, 0, 0x80, 0, 0, 64,
         91, 0, 0, true},
        {"opponent leads: bit 1 follows the player", 100, 140, 30, 0, 0x02, 2, 0, 0, 0x80, 0, 0,
         140, 109, 255, 0, true},
        {"rule A: away from the player's side", 100, 140, 20, 0, 0x00, 2, 0, 0, 0x80, 0, 0, 32, 91,
         255, 0, false},
        {"rule A gives way to rule B", 100, 140, 20, 0, 0x08, 2, 0, 0, 0x80, 0, 0, 110, 100, 255, 0,
         true},
        {"touching: contact, then rule A", 100, 110, 5, 0, 0x00, 2, 0, 0, 0x80, 0, 0, 32, 91, 255,
         128, false},
        {"beside but the player is wide", 100, 110, 5, 0, 0x00, 2, 0, 0, 0x80, 0, 400, 32, 91, 255,
         0, false},
        {"override up", 100, 100, 300, 0, 0x00, 2, 0x20, 0, 0x80, 0, 0, 64, 109, 0, 0, true},
        {"override down", 100, 100, 300, 0, 0x00, 2, 0x90, 0, 0x80, 0, 0, 64, 91, 0, 0, true},
        {"override too small", 100, 100, 300, 0, 0x00, 2, 0x05, 0, 0x80, 0, 0, 64, 100, 0, 0, true},
        {"upper edge", 220, 100, 300, 0, 0x00, 2, 0x20, 0, 0x80, 0, 0, 64, 220, 0, 0, true},
        {"lower edge", 36, 100, 300, 0, 0x00, 2, 0x90, 0, 0x80, 0, 0, 64, 36, 0, 0, true},
    };
    for (const Case& c : cases) {
        OpponentLineTables tables = tenSegments();
        tables.skillFlags[c.skill] = c.flags;
        // The player-leads rows also set this to 0x80. Their targets of 32, 224 and 40 instead of
        // 128 show that the look-ahead is skipped there.
        tables.lookAhead[3] = c.keepMiddle;
        OpponentLineFacts facts = racing();
        facts.skill = c.skill;
        facts.playerLateral = c.player;
        facts.carDistance = c.distance;
        facts.leadByte = c.lead;
        facts.manoeuvreOverride = c.override_;
        facts.mode = c.mode;
        facts.groundFlag = c.ground;
        facts.playerLateralWord = c.lateralWord;
        OpponentContact contact;
        contact.lateral = c.lateral;
        // Both start non-zero so that their clearing can be seen further down.
        contact.heightCountdown = 2;
        contact.speedImpulseLatch = 0x40;
        // 0x77 marks the look-ahead fields as untouched. When the look-ahead runs it leaves a
        // count of 0 and the segment after the one it examined, so 6 for an opponent on segment 4.
        contact.lookAheadCount = 0x77;
        contact.lookAheadSegment = 0x77;
        EXPECT_EQ(steerOpponentLaterally(tables, facts, contact), c.lateralAfter) << c.name;
        EXPECT_EQ(contact.targetLateral, c.target) << c.name;
        EXPECT_EQ(contact.lateral, c.lateralAfter) << c.name;
        EXPECT_EQ(contact.alongside, c.alongside) << c.name;
        EXPECT_EQ(contact.collision, c.collision) << c.name;
        // Gap and side describe the position before the move, so they follow from the row's
        // starting lateral. Equal positions count as side 0.
        EXPECT_EQ(contact.gap, std::abs(c.lateral - c.player)) << c.name;
        EXPECT_EQ(contact.side, c.lateral < c.player ? 0xFF : 0x00) << c.name;
        EXPECT_EQ(contact.lookAheadCount, c.lookedAhead ? 0 : 0x77) << c.name;
        EXPECT_EQ(contact.lookAheadSegment, c.lookedAhead ? 6 : 0x77) << c.name;
        // With the player less than 256 away and no touch, the last contact is over, and both
        // latches are released so that the next one acts in full. At larger distances nothing is
        // expected of them here.
        if (c.distance < 256 && c.collision == 0) {
            EXPECT_EQ(contact.heightCountdown, 0) << c.name;
            EXPECT_EQ(contact.speedImpulseLatch, 0) << c.name;
        }
    }
}

// From the last segment, 9, the look-ahead has to continue at 0. Only segment 0 can supply the
// middle line here, since segment 10 lies past the count, and the segment left behind is then 1.
TEST(OpponentLineTest, LookAheadWrapsAtTheSegmentCount) {
    OpponentLineTables tables = tenSegments();
    tables.segmentType[0] = 0x03;
    tables.lookAhead[3] = 0x80;
    OpponentLineFacts facts = racing();
    facts.opponentSegment = 9;
    facts.carDistance = 300;
    OpponentContact contact;
    contact.lateral = 100;
    steerOpponentLaterally(tables, facts, contact);
    EXPECT_EQ(contact.targetLateral, 128);
    EXPECT_EQ(contact.lookAheadSegment, 1);
}

TEST(OpponentLineTest, RefusesTablesOutsideTheirRange) {
    struct Case {
        std::string name;
        std::uint8_t skill, count, segment;
    };
    // The accepted ranges are skill 0 to 31, 1 to 100 segments, and a segment below the count.
    // Each row breaks one of them at its nearest wrong value, except that an empty track leaves no
    // valid segment either.
    const Case cases[] = {
        {"skill 32", 32, 10, 4},
        {"no segments", 2, 0, 0},
        {"101 segments", 2, 101, 4},
        {"segment not below the count", 2, 10, 10},
    };
    for (const Case& c : cases) {
        OpponentLineTables tables = tenSegments();
        tables.segmentCount = c.count;
        OpponentLineFacts facts = racing();
        facts.skill = c.skill;
        facts.opponentSegment = c.segment;
        OpponentContact contact;
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { steerOpponentLaterally(tables, facts, contact); }),
                  "Opponent positioning table index outside recovered domain")
            << c.name;
    }
}

// A collision adds a sideways push, sets a speed impulse, may add a height impulse, and then turns
// the sizes of all three into damage. The order matters, because the damage is worked out from the
// final impulses.
TEST(CarCollisionTest, ImpulsesAndWheelDamage) {
    struct Case {
        std::string name;
        std::uint8_t ground, onRoad, hold, side, gap, latch, countdown;
        std::uint16_t playerHeight, opponentSpeed, speedImpulse;
        std::uint16_t lateralAfter, heightAfter, speedAfter;
        std::uint8_t countdownAfter, damage;
    };
    // Player height 1000 unless given; the opponent's body at 900.
    const Case cases[] = {
        // Speeds 0x1000 - 0x1100 = -256: -128 - 3. Impact 512 + 0x0810 + 131 = 2707: 10 per wheel.
        {"side push and speed impulse", 0x80, 1, 0, 0xFF, 10, 0, 2, 1000, 0x1000, 0, 0x0810, 0,
         0xFF7D, 2, 10},
        {"opponent on the high side", 0x80, 1, 0, 0x00, 10, 0, 2, 1000, 0x1000, 0, 0xF810, 0,
         0xFF7D, 2, 10},
        {"too far across for a push", 0x80, 1, 0, 0xFF, 45, 0, 2, 1000, 0x1000, 0, 0x0010, 0,
         0xFF7D, 2, 2},
        {"speed impulse already latched", 0x80, 1, 0, 0xFF, 10, 0x80, 2, 1000, 0x1000, 0x0100,
         0x0810, 0, 0x0100, 2, 11},
        {"held opponent counts as standing", 0x80, 1, 1, 0xFF, 10, 0, 2, 1000, 0x1000, 0, 0x0810, 0,
         0xF77D, 2, 18},
        {"faster opponent", 0x80, 1, 0, 0xFF, 10, 0, 2, 1000, 0x1200, 0, 0x0810, 0, 0x0083, 2, 10},
        // d = 100, v = 140 < 192: (256 - 140) << 4.
        {"bodies overlap", 0x00, 1, 0, 0xFF, 10, 0, 2, 1000, 0x1000, 0, 0x0810, 1856, 0xFF7D, 1,
         17},
        {"player off the road tests heights too", 0x80, 0, 0, 0xFF, 10, 0, 2, 1000, 0x1000, 0,
         0x0810, 1856, 0xFF7D, 1, 17},
        // d = -50, v = 10: (10 - 256) << 4.
        {"overlap from below", 0x00, 1, 0, 0xFF, 10, 0, 2, 850, 0x1000, 0, 0x0810, 0xF0A0, 0xFF7D,
         1, 25},
        {"height count-down run out", 0x00, 1, 0, 0xFF, 10, 0, 0, 1000, 0x1000, 0, 0x0810, 0,
         0xFF7D, 0, 10},
    };
    for (const Case& c : cases) {
        OpponentLineFacts facts = racing();
        facts.groundFlag = c.ground;
        facts.onGround = c.onRoad;
        facts.hold = c.hold;
        // Heights are compared only when the player is off the ground or off the road. In the
        // other rows the count-down therefore stays at 2 and no height impulse appears, although
        // the bodies are 100 apart just the same.
        facts.carDistance = 5;
        facts.playerHeight = c.playerHeight;
        facts.opponentHeight = 900;
        facts.opponentSpeed = c.opponentSpeed;
        OpponentContact contact;
        contact.side = c.side;
        contact.gap = c.gap;
        contact.speedImpulseLatch = c.latch;
        // Each height impulse uses up one count. At 0 the collision still pushes sideways and does
        // damage, but lifts nobody.
        contact.heightCountdown = c.countdown;
        contact.lateralImpulse = 0x0010;
        contact.speedImpulse = c.speedImpulse;
        // Three different starting values show that the damage is added to what is there, and the
        // 250 brings out the limit: 250 + 10 stays at 255 and does not wrap to 4.
        contact.wheelDamage0 = 0;
        contact.wheelDamage1 = 100;
        contact.wheelDamage2 = 250;
        resolveCarCollision(facts, contact);
        EXPECT_EQ(contact.lateralImpulse, c.lateralAfter) << c.name;
        EXPECT_EQ(contact.heightImpulse, c.heightAfter) << c.name;
        EXPECT_EQ(contact.speedImpulse, c.speedAfter) << c.name;
        EXPECT_EQ(contact.heightCountdown, c.countdownAfter) << c.name;
        EXPECT_EQ(contact.speedImpulseLatch, 128) << c.name;
        EXPECT_EQ(contact.collision, 128) << c.name;
        EXPECT_EQ(contact.damageFlag, 128) << c.name;
        EXPECT_EQ(contact.wheelDamage0, c.damage) << c.name;
        EXPECT_EQ(contact.wheelDamage1, 100 + c.damage) << c.name;
        EXPECT_EQ(contact.wheelDamage2, std::min(255, 250 + c.damage)) << c.name;  // held at 255
    }
}

// A player 300 above gives v = 340, past the limit of 192, so the cars miss each other and the
// height count-down is set to 3. When the race is not playing, even that is left out, although gap
// and height would allow a contact.
TEST(CarCollisionTest, NoContactWhenOneCarPassesOverOrTheRaceIsNotPlaying) {
    for (const auto& [play, height] : {std::pair{1, 1200}, std::pair{0, 1000}}) {
        OpponentLineFacts facts = racing();
        facts.play = static_cast<std::uint8_t>(play);
        facts.groundFlag = 0;
        facts.playerHeight = static_cast<std::uint16_t>(height);
        facts.opponentHeight = 900;
        OpponentContact contact;
        contact.gap = 10;
        contact.side = 0xFF;
        contact.lateralImpulse = 0x0010;
        resolveCarCollision(facts, contact);
        EXPECT_EQ(contact.heightCountdown, play != 0 ? 3 : 0);
        EXPECT_EQ(contact.lateralImpulse, 0x0010);
        EXPECT_EQ(contact.collision, 0);
        EXPECT_EQ(contact.wheelDamage0, 0);
        EXPECT_EQ(contact.damageFlag, 0);
    }
}

// Every address is checked against an image full of noise, where a field read from the wrong place
// is unlikely to match by chance. The last index of each table is used, which also confirms its
// start and its size.
TEST(OpponentAdaptersTest, ReadTheirAddressesAndWriteOnlyTheContact) {
    ChipRamImage image = test::noiseImage();
    const ChipRamImage original = image;
    const OpponentInputs inputs = readOpponentInputs(image);
    EXPECT_EQ(inputs.play, image.readByte(0x1BBC4));
    EXPECT_EQ(inputs.skill, image.readByte(0x1CA29));
    EXPECT_EQ(inputs.headingLow, image.readByte(0x1BC4B));
    const OpponentLineTables tables = readOpponentLineTables(image);
    EXPECT_EQ(tables.segmentType[99], image.readByte(0x1C5EC + 99));
    EXPECT_EQ(tables.lookAhead[15], image.readByte(0x1F0C2 + 15));
    EXPECT_EQ(tables.skillFlags[31], image.readByte(0x1ED8A + 31));
    const OpponentLineFacts facts = readOpponentLineFacts(image);
    EXPECT_EQ(facts.carDistance, image.readWord(0x1BC38));
    EXPECT_EQ(facts.playerSpeed, image.readWord(0x1BD30));
    EXPECT_EQ(facts.manoeuvreOverride, image.readByte(0x1BBBD));

    OpponentContact contact = readOpponentContact(image);
    EXPECT_EQ(contact.lateral, image.readByte(0x1BBED));
    EXPECT_EQ(contact.speedImpulse, image.readWord(0x1BD58));
    // Writing back an unchanged contact must leave the image identical, so every field goes to the
    // address it came from.
    writeOpponentContact(image, contact);
    EXPECT_EQ(image, original);
    // These changes alter their bytes whatever the noise holds: adding 1 always gives another
    // byte, even from 255, and the exclusive or flips both bytes of the word. Exactly four
    // addresses must therefore differ.
    contact.lateral = static_cast<std::uint8_t>(contact.lateral + 1);
    contact.lateralImpulse = static_cast<std::uint16_t>(contact.lateralImpulse ^ 0xFFFF);
    contact.lookAheadSegment = static_cast<std::uint8_t>(contact.lookAheadSegment + 1);
    writeOpponentContact(image, contact);
    EXPECT_EQ(test::differences(original, image),
              (std::vector<std::uint32_t>{0x1BB85, 0x1BBED, 0x1BD54, 0x1BD55}));
}

}  // namespace
}  // namespace tvn

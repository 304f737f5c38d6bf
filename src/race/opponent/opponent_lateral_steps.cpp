/*
 * Decides where across the track the opponent wants to be and moves it there in small steps.
 * steerOpponentLaterally resets the per-step fields of the contact record, then chooseLine sets a
 * target from the distance, the lead, the gap and the skill flags. If the cars overlap, it also
 * calls resolveCarCollision. Some choices then pass through lookAhead, which can replace the
 * target with the middle, before moveLateral takes at most one step. The facts and tables are only
 * read; results and the latches that last between steps live in OpponentContact.
 */
#include "race/opponent/opponent_lateral_steps.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "common/wrap.h"

namespace tvn {

namespace {

constexpr std::uint8_t kLeftEdge = 32;
constexpr std::uint8_t kRightEdge = 224;
constexpr std::uint8_t kMiddle = 128;
constexpr int kLateralStep = 9;

// Swerve to the far side of the player when there is room: away from the player's line.
std::uint8_t swerveTarget(const OpponentLineFacts& facts, std::uint8_t lateral) {
    const std::uint8_t q = facts.playerLateral;
    // On the low side the opponent goes left unless the player is below 96, which leaves too
    // little room there; otherwise it goes right unless the player is at 160 or above. With the
    // player at 100, lateral 80 gives 32 and lateral 120 gives 224.
    const bool wide = lateral < q ? q < 96 : q < 160;
    return wide ? kRightEdge : kLeftEdge;
}

// The line kept when the player does not matter: odd skills take the high side, even ones the low
// side, and flag 0x08 brings either close to the middle at 128.
std::uint8_t ruleB(const OpponentLineFacts& facts, std::uint8_t flags) {
    const bool inner = (flags & 0x08) != 0;
    if ((facts.skill & 1) != 0) {
        return inner ? 145 : 191;
    }
    return inner ? 110 : 64;
}

// LookAhead lets the coming segments override the target with the middle; Move goes straight to
// the lateral step and keeps the target as chosen.
enum class Next { LookAhead, Move };

// Rule A: keep away from the player's side while there is room, else rule B.
Next ruleA(const OpponentLineFacts& facts, std::uint8_t flags, OpponentContact& contact) {
    // chooseLine calls this only for distances below 256, so the low byte is the whole distance.
    const std::uint8_t near = static_cast<std::uint8_t>(facts.carDistance);
    if ((flags & 0x08) != 0 && !negative(facts.leadByte) && near > 13) {
        contact.targetLateral = ruleB(facts, flags);
        return Next::LookAhead;
    }
    // The opponent heads for the edge on its own side of the player. With a gap of 56 or more the
    // target remains the current lateral, and no move follows.
    if (contact.gap < 56) {
        contact.targetLateral = negative(contact.side) ? kLeftEdge : kRightEdge;
    }
    return Next::Move;
}

Next chooseLine(const OpponentLineFacts& facts, std::uint8_t flags, OpponentContact& contact) {
    const std::uint8_t lateral = contact.lateral;
    if (facts.carDistance >= 256) {
        contact.targetLateral = ruleB(facts, flags);
        return Next::LookAhead;
    }
    const std::uint8_t near = static_cast<std::uint8_t>(facts.carDistance);
    const std::uint8_t gap = contact.gap;
    if (near < 64 && (negative(facts.leadByte) || gap < 50)) {
        contact.alongside = 255;
    }
    // A single one of these conditions is enough to rule out contact; otherwise the collision is
    // resolved before the line is chosen.
    const bool apart = near > 15 || (facts.mode != 0 && facts.opponentLateralHigh != 0) ||
                       gap >= 50 || asSigned16(facts.playerLateralWord) >= 384;
    if (!apart) {
        resolveCarCollision(facts, contact);
        return ruleA(facts, flags, contact);
    }
    // Separation ends the contact: clearing the latch allows the next touch to set a new speed
    // impulse.
    contact.heightCountdown = 0;
    contact.speedImpulseLatch = 0;
    if (near < 24) {
        return ruleA(facts, flags, contact);
    }
    if (negative(facts.leadByte)) {
        if (gap < 56) {
            contact.targetLateral = swerveTarget(facts, lateral);
        }
        return Next::Move;
    }
    // Here the player does not lead. Flag 0x20 keeps distances of 50..199 out of rule B, and flag
    // 0x02 makes an opponent less than 50 away steer onto the player's own line.
    if (near >= 50 && !(near < 200 && (flags & 0x20) != 0)) {
        contact.targetLateral = ruleB(facts, flags);
    } else if (near < 50 && (flags & 0x02) != 0) {
        contact.targetLateral = facts.playerLateral;
    } else if (gap <= 55) {
        contact.targetLateral = swerveTarget(facts, lateral);
    }
    return Next::LookAhead;
}

// Keep to the middle of the road where the coming segments ask for it.
void lookAhead(const OpponentLineTables& tables, const OpponentLineFacts& facts,
               OpponentContact& contact) {
    // Checks the opponent's own segment and the one after it, wrapping at the end of the track:
    // from 39 of 40 it looks at 39 and 0 and leaves 1 in lookAheadSegment.
    std::uint8_t segment = facts.opponentSegment;
    contact.lookAheadCount = 2;
    for (int k = 0; k < 2; ++k) {
        contact.lookAheadSegment = segment;
        if (negative(tables.lookAhead[tables.segmentType[segment] & 0x0F])) {
            contact.targetLateral = kMiddle;
        }
        segment = static_cast<std::uint8_t>(segment + 1);
        if (segment == tables.segmentCount) {
            segment = 0;
        }
        --contact.lookAheadCount;
    }
    contact.lookAheadSegment = segment;
}

void moveLateral(const OpponentLineFacts& facts, OpponentContact& contact) {
    const std::uint8_t lateral = contact.lateral;
    std::uint8_t r = 0;
    bool down = false;
    if (facts.manoeuvreOverride != 0) {
        r = facts.manoeuvreOverride;
        down = negative(r);
    } else {
        r = wrap8(contact.targetLateral - lateral);
        if (r == 0) {
            return;
        }
        // The direction comes from comparing the values, not from bit 7 of r: going from 224 to 32
        // gives r = 64, which would look like a move upwards.
        down = contact.targetLateral < lateral;
    }
    // Within 16 of the line counts as on it.
    if (down ? r >= 240 : r < 16) {
        return;
    }
    if (facts.groundFlag == 0) {
        return;
    }
    // A step that would leave 32..224 is dropped, not shortened: from 220 the opponent does not
    // move up to 229.
    const int d = down ? lateral - kLateralStep : lateral + kLateralStep;
    if (d >= kLeftEdge && d <= kRightEdge && facts.mode == 0) {
        contact.lateral = static_cast<std::uint8_t>(d);
    }
}

}  // namespace

void resolveCarCollision(const OpponentLineFacts& facts, OpponentContact& contact) {
    if (facts.play == 0) {
        return;
    }
    if (facts.groundFlag == 0 || facts.onGround == 0) {
        const std::int32_t d = asSigned16(wrap16(facts.playerHeight - facts.opponentHeight));
        const std::int32_t above = asSigned16(wrap16(d + 40));
        // v is the size of d + 40, so the cars touch only while the player is less than 152 above
        // or 232 below the opponent.
        const std::int32_t v = above >= 0 ? above : asSigned16(wrap16(-d - 40));
        if (v >= 192) {
            // One car passes over the other.
            contact.heightCountdown = 3;
            return;
        }
        // After a pass overhead, up to three touching steps give a vertical impulse that grows as
        // v shrinks: d = 100 gives v = 140 and 116 * 16 = 1856.
        if (contact.heightCountdown != 0) {
            --contact.heightCountdown;
            contact.heightImpulse = wrap16((d < 0 ? v - 256 : 256 - v) * 16);
        }
    }
    if (contact.gap < 45 && static_cast<std::uint8_t>(facts.carDistance) < 8) {
        // Only the high byte is replaced, giving about +2048 when the opponent is on the low side
        // and about -2048 otherwise, which points away from the opponent.
        const std::uint8_t high = negative(contact.side) ? 0x08 : 0xF8;
        contact.lateralImpulse =
            static_cast<std::uint16_t>((high << 8) | (contact.lateralImpulse & 0xFF));
    }
    // The latch limits the speed impulse to one per contact. Speeds 200 and 100 give 50 + 3 = 53;
    // a held opponent counts as standing still.
    if (!negative(contact.speedImpulseLatch)) {
        const std::int32_t a2 = facts.hold != 0 ? 0 : facts.opponentSpeed;
        const std::int32_t difference = asSigned16(wrap16(a2 - facts.playerSpeed));
        contact.speedImpulse = wrap16((difference >> 1) + (difference < 0 ? -3 : 3));
    }
    contact.speedImpulseLatch = 128;
    contact.collision = 128;
    const std::uint16_t impact =
        wrap16(512 + magnitude(contact.lateralImpulse) + magnitude(contact.heightImpulse) +
               magnitude(contact.speedImpulse));
    // The constant 512 alone costs each wheel 2. With impulses of 2048 and 53 the sum is 2613, so
    // 10 is added, and the wheels stop at 255.
    const unsigned damage = impact / 256u;
    for (std::uint8_t* wheel :
         {&contact.wheelDamage0, &contact.wheelDamage1, &contact.wheelDamage2}) {
        *wheel = static_cast<std::uint8_t>(std::min(255u, *wheel + damage));
    }
    contact.damageFlag = 128;
}

std::uint8_t steerOpponentLaterally(const OpponentLineTables& tables,
                                    const OpponentLineFacts& facts, OpponentContact& contact) {
    // These checks precede any change to the contact record, so a failed call leaves it untouched.
    if (facts.skill >= tables.skillFlags.size() || tables.segmentCount == 0 ||
        tables.segmentCount > tables.segmentType.size() ||
        tables.segmentCount <= facts.opponentSegment) {
        throw std::invalid_argument("Opponent positioning table index outside recovered domain");
    }
    const std::uint8_t flags = tables.skillFlags[facts.skill];
    const std::uint8_t lateral = contact.lateral;
    const std::uint8_t q = facts.playerLateral;
    contact.alongside = 0;
    // Staying put is the default: a rule that sets no target leads to no movement unless an
    // override is active.
    contact.targetLateral = lateral;
    contact.gap = static_cast<std::uint8_t>(std::abs(int{lateral} - int{q}));
    contact.side = lateral < q ? 0xFF : 0x00;

    if (chooseLine(facts, flags, contact) == Next::LookAhead) {
        lookAhead(tables, facts, contact);
    }
    moveLateral(facts, contact);
    return contact.lateral;
}

}  // namespace tvn

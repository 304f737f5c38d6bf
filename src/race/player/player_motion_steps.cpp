/*
 * Works out the player car's motion one quantity at a time: wheel offsets and heights, car-frame
 * velocity, drive and gravity words, the spring of one wheel, and finally position and angles. The
 * functions keep no state of their own. What lasts from tick to tick sits in the DriveWords,
 * WheelSpring, SuspensionShared and CarPose values that the caller passes in again. Selectors have
 * to be checked before the velocity projection, and a spring step needs its wheel and ground
 * heights beforehand.
 */
#include "race/player/player_motion_steps.h"

#include <stdexcept>

#include "common/wrap.h"

namespace tvn::motion {

namespace {

// One term of a frame transform: a word times a coefficient, shifted back to Q0.
std::int32_t term(std::int16_t value, std::uint16_t coefficient) {
    // The product of two 16-bit values fits in 32 bits. A coefficient of 0x4000 acts as one half:
    // 1000 gives 500, and -1 gives -1 because the shift rounds down.
    return (std::int32_t{value} * asSigned16(coefficient)) >> 15;
}

// Keeps an angle inside its limits; clears the rate when it pushes against the limit.
void limitAngle(std::uint16_t& angle, std::uint16_t& rate, std::uint16_t upper,
                std::uint16_t lower) {
    bool limited = false;
    if ((angle & 0x8000) != 0) {
        // Among negative angles a smaller unsigned value lies further from zero, so with lower at
        // 0xE000 an angle of 0xD000 is raised to 0xE000.
        if (angle <= lower) {
            angle = lower;
            limited = true;
        }
    } else if (angle > upper) {
        angle = upper;
        limited = true;
    }
    // A rate of the opposite sign survives, so the angle can leave the limit on the next tick.
    if (limited && ((angle ^ rate) & 0x8000) == 0) {
        rate = 0;
    }
}

}  // namespace

WheelOffsets computeWheelOffsets(const MotionCoefficients& c) {
    const std::int32_t p = asSigned16(c[34]) >> 5;
    const std::int32_t q = asSigned16(c[35]) >> 5;
    const std::int32_t h = ((asSigned16(c[31]) >> 1) - (asSigned16(c[26]) >> 1)) >> 5;
    const std::int32_t g = ((asSigned16(c[28]) >> 1) - (asSigned16(c[33]) >> 1)) >> 5;
    WheelOffsets offsets;
    // Wheels 0 and 1 lie h to either side of p and wheel 2 lies at -p: p = 512 and h = 100 give
    // 412, 612 and 0xFE00.
    offsets.lateral = {wrap16(p - h), wrap16(p + h), wrap16(-p)};
    offsets.along = {wrap16(q - g), wrap16(q + g), wrap16(-q)};
    return offsets;
}

std::array<std::uint32_t, 3> computeWheelHeights(std::uint32_t y, std::uint16_t pitch,
                                                 std::uint16_t roll,
                                                 const QuarterCosineTable& table) {
    const std::int32_t s = sineOfAngle(pitch, table);
    const std::int32_t r = sineOfAngle(roll, table);
    // The sum wraps in 32 bits and is then shifted as a signed value, so heights below zero stay
    // negative. With y = 65536, s = 100 and r = 50 the wheels get 263, 260 and 249.
    auto height = [y](std::int32_t offset) { return wrap32(asSigned32(y + wrap32(offset)) >> 8); };
    return {height(16 * s + 8 * r), height(16 * s - 8 * r), height(-16 * s)};
}

void checkMotionSelectors(const MotionSelectors& s) {
    for (const std::uint8_t selector : s) {
        if (selector >= 36) {
            throw std::out_of_range("Motion transform selector outside coefficient block");
        }
    }
}

CarFrameVelocity projectWorldVelocity(std::int16_t vx, std::int16_t vy, std::int16_t vz,
                                      const MotionCoefficients& c, const MotionSelectors& s) {
    // Row j takes its three coefficients through selectors j, j + 3 and j + 6. Each term is
    // rounded down before the sum, and only the sum is wrapped to a word.
    auto row = [&](int j) {
        return wrap16(term(vx, c.at(s[j])) + term(vy, c.at(s[j + 3])) + term(vz, c.at(s[j + 6])));
    };
    CarFrameVelocity velocity;
    velocity.row2 = row(2);
    velocity.row0 = row(0);
    return velocity;
}

void updateDriveWord(std::uint16_t speedWord, std::uint8_t onGround, DriveWords& words) {
    // |-32768| stays 0x8000, as the original's negate leaves it.
    const std::uint16_t a =
        asSigned16(speedWord) < 0 ? wrap16(-std::int32_t{asSigned16(speedWord)}) : speedWord;
    words.magnitude = a;
    if (onGround == 0) {
        // Off the ground the old drive word fades by a quarter per call, 4000 to 3000, and stops
        // changing below 4.
        words.drive = static_cast<std::uint16_t>(words.drive - words.drive / 4);
    } else if (a >= 2048) {
        // Both ground formulas give 16384 at a magnitude of 2048, so the drive word has no jump
        // there. The comparison with 0xCFFF keeps the addition from wrapping.
        const std::uint16_t doubled = wrap16(2 * a);
        words.drive = doubled < 0xCFFF ? wrap16(doubled + 0x3000) : std::uint16_t{0xFF00};
    } else {
        words.drive = wrap16(a << 3);
    }
}

std::array<std::uint16_t, 3> computeGravityInCarFrame(const MotionCoefficients& c) {
    return {wrap16((std::int32_t{asSigned16(c[14])} * 317) >> 15),
            wrap16((std::int32_t{asSigned16(c[15])} * -317) >> 15),
            wrap16((std::int32_t{asSigned16(c[4])} * -317) >> 15)};
}

void stepWheelSpring(const WheelSpringInputs& inputs, WheelSpring& wheel,
                     SuspensionShared& shared) {
    wheel.compression = inputs.groundHeight - inputs.wheelHeight - inputs.rideHeight;
    const std::int32_t compression = asSigned32(wheel.compression);
    std::int32_t load = compression;
    if (compression >= 0) {
        load = compression > 5120 ? 5120 : compression;
    } else if (compression < -768) {
        load = -768;
    }
    wheel.load = wrap16(load);
    // The spring also reacts to the change in load: a load of 2000 after 1000 adds 1078 and gives
    // 3078.
    const std::int16_t s =
        asSigned16(wrap16(load + (((load - asSigned16(wheel.previousLoad)) * 276) >> 8)));
    if (s < 0) {
        wheel.spring = 0;
        shared.impacts = 0;
    } else {
        // This compares with the spring of the previous step, so it must run before the new value
        // is stored.
        if (s >= 1024 && asSigned16(wheel.spring) < 512) {
            ++shared.hardLandings;
        }
        wheel.spring = wrap16(s);
        const std::uint16_t t = wrap16(s - inputs.springBase * 256);
        if (asSigned16(t) >= 1792) {
            if (t >= shared.peak) {
                shared.peak = t;
            }
            // The impact count is shared by the wheels, and a wheel with a light or negative
            // spring resets it. It therefore grows only while hard loads follow one another
            // without such a wheel between them.
            if (static_cast<std::int8_t>(inputs.paceBorrow) >= 0) {
                ++shared.impacts;
                if (static_cast<std::int8_t>(shared.impacts) <
                    static_cast<std::int8_t>(inputs.impactLimit)) {
                    const std::int32_t over = asSigned16(t) - 1536;
                    // Damage grows with the excess over 1536: t = 1792 adds 1 and t = 3584 adds
                    // 12. The total stops at 255.
                    const unsigned added = static_cast<std::uint8_t>((over >> 9) + (over >> 8));
                    const unsigned damage = wheel.damage + added;
                    wheel.damage = static_cast<std::uint8_t>(damage > 255 ? 255 : damage);
                    shared.impactFlag = 128;
                }
            }
            // The cap comes after the peak and damage were taken, so both see the full load.
            if (asSigned16(wheel.spring) > 4607) {
                wheel.spring = 4607;
            }
        } else {
            shared.impacts = 0;
        }
    }
    wheel.previousLoad = wheel.load;
}

void integratePositionAndAngles(std::uint16_t a1, std::uint16_t a2, std::uint16_t a3,
                                const PoseLimits& limits, CarPose& pose) {
    pose.x += wrap32(std::int32_t{damp(asSigned16(pose.vx))} * 64);
    pose.y += wrap32(std::int32_t{damp(asSigned16(pose.vy))} * 128);
    // The bound is one less than 1000 << 16, so the test catches an upper half of 1000 or more.
    if (asSigned32(pose.y) > 65'535'999) {
        // The height's upper half is pinned; the lower half is kept as it stands.
        pose.y = (1000U << 16) | (pose.y & 0xFFFF);
    }
    pose.z += wrap32(std::int32_t{damp(asSigned16(pose.vz))} * 64);

    pose.pitch = wrap16(pose.pitch + damp(asSigned16(a1)));
    pose.yaw = wrap16(pose.yaw + damp(asSigned16(a2)));
    pose.roll = wrap16(pose.roll + damp(asSigned16(a3)));

    // The offset selects words 0 and 2 as upper and lower limit, or words 1 and 3 when both
    // conditions hold. Yaw has no limit and wraps around.
    const int o = ((limits.fallByte & 0x80) != 0 && limits.b1BB9A == 0xE0) ? 2 : 0;
    const std::uint16_t upper = limits.words[o / 2];
    const std::uint16_t lower = limits.words[2 + o / 2];
    limitAngle(pose.pitch, pose.pitchRate, upper, lower);
    limitAngle(pose.roll, pose.rollRate, upper, lower);

    // The flag uses the pitch after limiting. A high byte of 15 or -15 sets bit 7, 14 or -14
    // clears it, and the other seven bits stay.
    const auto high = static_cast<std::int8_t>(pose.pitch >> 8);
    const auto magnitude = static_cast<std::int8_t>(high < 0 ? -high : high);
    pose.steepFlag =
        static_cast<std::uint8_t>((pose.steepFlag & 0x7F) | (magnitude > 14 ? 0x80 : 0));
    pose.negatedPitch = wrap16(-std::int32_t{pose.pitch});
}

}  // namespace tvn::motion

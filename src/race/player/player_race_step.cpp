#include "race/player/player_race_step.h"

#include "audio/sound_starts.h"
#include "common/wrap.h"
#include "race/player/player_car_events.h"
#include "race/player/player_drive_steps.h"
#include "race/player/player_heading.h"
#include "race/player/player_motion_steps.h"
#include "race/player/player_suspension.h"
#include "race/player/rotation_matrix.h"
#include "race/player/wheel_contacts.h"

namespace tvn {

namespace {

using motion::damp;

constexpr std::uint16_t highHalf(std::uint32_t v) {
    return static_cast<std::uint16_t>(v >> 16);
}
constexpr std::uint16_t lowHalf(std::uint32_t v) {
    return static_cast<std::uint16_t>(v);
}
constexpr std::uint32_t joinHalves(std::uint16_t high, std::uint16_t low) {
    return (std::uint32_t{high} << 16) | low;
}

// Several image addresses have a copy in more than one block of the record; the step keeps one
// working copy of each (the one the writer puts last) and spreads it before returning, so the
// image gets the step's value whichever block the writer puts last.
void spreadSharedAddresses(PlayerCarState& s) {
    s.wheels.w1BBF6 = s.segment.w1BBF6;
    s.workWord = s.segment.w1BBF6;
    s.wheels.b1BB1A = s.segment.b1BB1A;
    s.wheels.b1BB1B = s.segment.b1BB1B;
    s.carGeometry.b1BB85 = s.segment.b1BB85;
    s.carGeometry.geometry = s.segment.geometry;
    s.wheels.w1BD26 = s.input.w1BD26;
    for (std::size_t i = 0; i < s.input.w1BD40.size(); ++i) {
        s.wheels.w1BD40[i] = s.input.w1BD40[i];
    }
    s.segment.w1BCE6 = s.pose.w1BCE6;
    s.input.w1BCE8 = s.pose.w1BCE8;
}

motion::MotionSelectors selectorsOf(const PlayerStepTables& tables) {
    return tables.selectorBytes;
}

void findWheelContacts(const PlayerStepInput& input, const PlayerStepTables& tables,
                       const motion::WheelOffsets& offsets, PlayerCarState& s) {
    WheelContactInputs contacts;
    contacts.lateralOffset = offsets.lateral;
    contacts.alongOffset = offsets.along;
    contacts.lateralBase = input.w1BC5E;
    contacts.alongBase = input.w1BB10;
    contacts.segment = input.b1BB1C;
    // The original reads its fallback lateral from absolute address 0xFF, not an immediate.
    contacts.defaultLateral = input.b00FF;
    contacts.speedByte = static_cast<std::uint8_t>(lowHalf(s.driveLong) >> 8);
    contacts.pitchByte = static_cast<std::uint8_t>(s.pose.w1BCE4 >> 8);

    PlayerCarGeometryBlock& g = s.carGeometry;
    WheelContactState state;
    state.geometry = s.segment.geometry;
    state.segment = s.segment.b1BB85;
    state.keptLateral = g.b1BC4D;
    state.lateralWord = g.w1BC22;
    state.heights = {g.w1BC02, g.w1BC04, g.w1BC06, g.w1BC08};
    state.storedHeights = {g.l1BCA4, g.l1BCA8, g.l1BCAC};
    state.sharedHeight = g.l1BB18;
    state.flags = g.b1BB65;
    state.kerbByte = g.b1BB9A;
    state.sideByte = g.b1BBDA;

    s.contactSamples = computeWheelContacts(tables.tables, contacts, state);

    s.segment.geometry = state.geometry;
    s.segment.b1BB85 = state.segment;
    g.b1BC4D = state.keptLateral;
    g.w1BC22 = state.lateralWord;
    g.w1BC02 = state.heights[0];
    g.w1BC04 = state.heights[1];
    g.w1BC06 = state.heights[2];
    g.w1BC08 = state.heights[3];
    g.l1BCA4 = state.storedHeights[0];
    g.l1BCA8 = state.storedHeights[1];
    g.l1BCAC = state.storedHeights[2];
    g.l1BB18 = state.sharedHeight;
    g.b1BB65 = state.flags;
    g.b1BB9A = state.kerbByte;
    g.b1BBDA = state.sideByte;
}

void runSuspension(const PlayerStepInput& input, const PlayerStepTables& tables,
                   PlayerCarState& s) {
    PlayerWheelBlock& w = s.wheels;
    motion::SuspensionInputs inputs;
    inputs.groundHeights = {s.carGeometry.l1BCA4, s.carGeometry.l1BCA8, s.carGeometry.l1BCAC};
    inputs.wheelHeights = s.contactLongs;
    inputs.rideHeight = input.l1BCA0;
    inputs.springBase = input.b1BB01;
    inputs.paceBorrow = input.b1BBCD;
    inputs.impactLimit = input.b63CE2;
    inputs.crashCounter = s.input.b1BBDF;
    inputs.originalTrack = input.b1CA33;
    inputs.pitch = s.pose.w1BCE4;
    inputs.pitchRate = s.pose.w1BCF0;

    motion::SuspensionState state;
    for (std::size_t i = 0; i < 3; ++i) {
        state.wheels[i] = {w.compression[i], w.load[i], w.previousLoad[i], w.spring[i],
                           w.damage[i]};
    }
    state.shared = {w.w1BC3A, w.b1BB7D, w.b1BB56, w.b1BB54};
    state.forceWords = w.w1BD40;
    for (std::size_t i = 0; i < s.input.w1BD40.size(); ++i) {
        state.forceWords[i] = s.input.w1BD40[i];
    }
    state.forceBytes = w.b1BD4E;
    state.b1BB1A = s.segment.b1BB1A;
    state.b1BB1B = s.segment.b1BB1B;
    state.b1BB2B = w.b1BB2B;
    state.b1BB2C = w.b1BB2C;
    state.b1BB2D = w.b1BB2D;
    state.b1BBBB = w.b1BBBB;
    state.pitchSource = s.input.w1BD26;
    state.rollSource = w.w1BD28;

    motion::stepSuspension(inputs, tables.responseTable, state);

    for (std::size_t i = 0; i < 3; ++i) {
        w.compression[i] = state.wheels[i].compression;
        w.load[i] = state.wheels[i].load;
        w.previousLoad[i] = state.wheels[i].previousLoad;
        w.spring[i] = state.wheels[i].spring;
        w.damage[i] = state.wheels[i].damage;
    }
    w.w1BC3A = state.shared.peak;
    w.b1BB7D = state.shared.hardLandings;
    w.b1BB56 = state.shared.impacts;
    w.b1BB54 = state.shared.impactFlag;
    s.segment.w1BBF6 = state.frontSpring;
    w.w1BD38 = state.averageSpring;
    w.w1BD40 = state.forceWords;
    for (std::size_t i = 0; i < s.input.w1BD40.size(); ++i) {
        s.input.w1BD40[i] = state.forceWords[i];
    }
    w.b1BD4E = state.forceBytes;
    s.segment.b1BB1A = state.b1BB1A;
    s.segment.b1BB1B = state.b1BB1B;
    w.b1BB2B = state.b1BB2B;
    w.b1BB2C = state.b1BB2C;
    w.b1BB2D = state.b1BB2D;
    w.b1BBBB = state.b1BBBB;
    w.w1BD28 = state.rollSource;
    s.input.w1BD26 = state.pitchSource;
    w.b1BB7E = state.onGround;
}

std::vector<CustomChipWrite> cueWrites(const std::vector<std::uint8_t>& cues,
                                       const PlayerStepTables& tables, PlayerCarState& s) {
    std::vector<CustomChipWrite> writes;
    if (cues.empty()) {
        return writes;
    }
    // The hard landing's volume follows how hard the car came down.
    SoundEffectTable effects = tables.soundEffects;
    std::uint16_t& volume = effects.entries[3].volume;
    volume = static_cast<std::uint16_t>((volume & 0xFF00) | s.input.b1B705);
    PlayerSoundDriverWords& d = s.soundDriver;
    SoundWords words = {d.wF350, d.wF354, d.wF358, d.wF35C, d.wF3EE};
    writes.reserve(cues.size() * 10);
    for (const std::uint8_t cue : cues) {
        const CustomChipWriteList list = buildSampleStartWrites(cue, effects, words);
        writes.insert(writes.end(), list.begin(), list.end());
    }
    d = {words[0], words[1], words[2], words[3], words[4]};
    return writes;
}

motion::CarPose poseOf(const PlayerCarState& s) {
    const PlayerPoseBlock& p = s.pose;
    motion::CarPose pose;
    pose.x = p.l1BCD8;
    pose.y = p.l1BCDC;
    pose.z = p.l1BCE0;
    pose.pitch = p.w1BCE4;
    pose.yaw = p.w1BCE6;
    pose.roll = p.w1BCE8;
    pose.vx = p.w1BCEA;
    pose.vy = p.w1BCEC;
    pose.vz = p.w1BCEE;
    pose.pitchRate = p.w1BCF0;
    pose.yawRate = p.w1BCF2;
    pose.rollRate = p.w1BCF4;
    pose.steepFlag = p.b1BBAB;
    pose.negatedPitch = p.w1BC42;
    return pose;
}

void storePose(const motion::CarPose& pose, PlayerCarState& s) {
    PlayerPoseBlock& p = s.pose;
    p.l1BCD8 = pose.x;
    p.l1BCDC = pose.y;
    p.l1BCE0 = pose.z;
    p.w1BCE4 = pose.pitch;
    p.w1BCE6 = pose.yaw;
    p.w1BCE8 = pose.roll;
    p.w1BCEA = pose.vx;
    p.w1BCEC = pose.vy;
    p.w1BCEE = pose.vz;
    p.w1BCF0 = pose.pitchRate;
    p.w1BCF2 = pose.yawRate;
    p.w1BCF4 = pose.rollRate;
    p.b1BBAB = pose.steepFlag;
    p.w1BC42 = pose.negatedPitch;
}

// Velocities take the step's forces, then position and angles move.
void integrate(const PlayerStepInput& input, const PlayerStepTables& tables, PlayerCarState& s) {
    PlayerTwelveWords& t = s.twelveWords;
    motion::CarPose pose = poseOf(s);
    pose.vx = wrap16(pose.vx + damp(asSigned16(t.w1BCF6)));
    pose.vy = wrap16(pose.vy + damp(asSigned16(t.w1BCF8)));
    pose.vz = wrap16(pose.vz + damp(asSigned16(t.w1BCFA)));
    motion::PoseLimits limits;
    limits.words = tables.angleLimits;
    limits.b1BB75 = input.b1BB75;
    limits.b1BB9A = s.carGeometry.b1BB9A;
    motion::integratePositionAndAngles(t.w1BD3A, t.w1BD3C, t.w1BD3E, limits, pose);
    storePose(pose, s);
}

void driveOnTrack(const PlayerStepInput& input, const PlayerStepTables& tables, PlayerCarState& s) {
    const motion::MotionSelectors selectors = selectorsOf(tables);
    const MotionCoefficients& c = s.motionCoefficients;
    PlayerTwelveWords& t = s.twelveWords;
    PlayerControlWords& controls = s.controls;
    const std::uint8_t onGround = s.wheels.b1BB7E;

    motion::TyreGripInputs gripInputs;
    gripInputs.speedWord = t.w1BD30;
    gripInputs.sideVelocity = t.w1BD2C;
    gripInputs.gravity = {t.w1BD0E, t.w1BD10, t.w1BD12};
    gripInputs.w1BD40 = s.input.w1BD40[0];
    gripInputs.w1BD42 = s.input.w1BD40[1];
    gripInputs.w1BD44 = s.input.w1BD40[2];
    gripInputs.onGround = onGround;
    motion::TyreGrip grip{controls.w1BD2A, controls.w1BD32, controls.w1BD34, controls.w1BD36,
                          controls.b1BBC1};
    motion::applyTyreGrip(gripInputs, grip);
    controls = {grip.thrust, grip.vertical, grip.along, grip.lateral, grip.sliding};

    motion::HeadingInputs headingInputs;
    headingInputs.carSegment = input.b1BB1C;
    headingInputs.progressPoint = input.b1BB0A;
    headingInputs.headingLow = input.b1BC33;
    headingInputs.roadDirection = input.w1BD5A;
    headingInputs.speedWord = t.w1BD30;
    headingInputs.yawRate = s.pose.w1BCF2;
    headingInputs.onGround = onGround;
    headingInputs.bias = tables.headingBias;
    PlayerSegmentBlock& seg = s.segment;
    motion::HeadingState heading{seg.geometry, seg.b1BB85, seg.b1BBC6,    seg.b1BB5D,
                                 seg.b1BB1A,   seg.b1BB1B, s.pose.w1BCE6, seg.w1BBF6,
                                 seg.w1BC2A,   seg.w1BC3C, seg.w1BCFE};
    motion::followTrackHeading(tables.tables, headingInputs, heading);
    seg.geometry = heading.geometry;
    seg.b1BB85 = heading.segment;
    seg.b1BBC6 = heading.turnSide;
    seg.b1BB5D = heading.sideFlip;
    seg.b1BB1A = heading.b1BB1A;
    seg.b1BB1B = heading.b1BB1B;
    s.pose.w1BCE6 = heading.yaw;
    seg.w1BBF6 = heading.error;
    seg.w1BC2A = heading.magnitude;
    seg.w1BC3C = heading.scaled;
    seg.w1BCFE = heading.yawTorque;

    std::array<std::uint16_t, 3> force = motion::transformForcesToWorld(
        controls.w1BD32, controls.w1BD34, controls.w1BD36, c, selectors);
    motion::RollingResistanceInputs resistance;
    resistance.onGround = onGround;
    resistance.w1BD46 = s.input.w1BD40[3];
    resistance.b1BB9C = s.input.b1BB9C;
    resistance.thrustBlock = static_cast<std::uint8_t>(input.l1BCA0 >> 8);  // b 0x1BCA2
    resistance.crashCounter = s.input.b1BBDF;
    resistance.carFrameVelocity = {t.w1BD2C, t.w1BD2E, t.w1BD30};
    resistance.b1BBC7 = input.b1BBC7;
    resistance.b1BBB8 = input.b1BBB8;
    resistance.velocity = {s.pose.w1BCEA, s.pose.w1BCEC, s.pose.w1BCEE};
    motion::applyRollingResistance(resistance, force);
    t.w1BCF6 = force[0];
    t.w1BCF8 = force[1];
    t.w1BCFA = force[2];

    motion::AngularInputs angularInputs{s.input.w1BD26, s.wheels.w1BD28, controls.w1BD36, onGround};
    motion::AngularMotion angular;
    angular.pitchTorque = lowHalf(s.torqueLong);
    angular.yawTorque = seg.w1BCFE;
    angular.rollTorque = highHalf(s.torqueLong);
    angular.pitchRate = s.pose.w1BCF0;
    angular.yawRate = s.pose.w1BCF2;
    angular.rollRate = s.pose.w1BCF4;
    motion::integrateAngularMotion(angularInputs, c, selectors, angular);
    s.torqueLong = joinHalves(angular.rollTorque, angular.pitchTorque);
    seg.w1BCFE = angular.yawTorque;
    s.pose.w1BCF0 = angular.pitchRate;
    s.pose.w1BCF2 = angular.yawRate;
    s.pose.w1BCF4 = angular.rollRate;
    t.w1BD3A = angular.angleTerms[0];
    t.w1BD3C = angular.angleTerms[1];
    t.w1BD3E = angular.angleTerms[2];

    integrate(input, tables, s);
}

}  // namespace

void stepCarMotion(const PlayerStepInput& input, const PlayerStepTables& tables,
                   PlayerCarState& s) {
    const motion::MotionSelectors selectors = selectorsOf(tables);
    motion::checkMotionSelectors(selectors);
    MotionCoefficients& c = s.motionCoefficients;
    buildRotationMatrix(s.pose.w1BCE4, s.pose.w1BCE6, s.pose.w1BCE8, input.w1BD5A,
                        tables.quarterCosine, c);

    const motion::WheelOffsets offsets = motion::computeWheelOffsets(c);
    for (std::size_t i = 0; i < 3; ++i) {
        s.wheelOffsets[i] = joinHalves(offsets.along[i], offsets.lateral[i]);
    }
    findWheelContacts(input, tables, offsets, s);
    s.contactLongs = motion::computeWheelHeights(s.pose.l1BCDC, s.pose.w1BCE4, s.pose.w1BCE8,
                                                 tables.quarterCosine);

    PlayerTwelveWords& t = s.twelveWords;
    const motion::CarFrameVelocity velocity =
        motion::projectWorldVelocity(asSigned16(s.pose.w1BCEA), asSigned16(s.pose.w1BCEC),
                                     asSigned16(s.pose.w1BCEE), c, selectors);
    t.w1BD30 = velocity.row2;
    t.w1BD2C = velocity.row0;

    motion::DriveWords drive{lowHalf(s.driveLong), highHalf(s.driveLong)};
    motion::updateDriveWord(t.w1BD30, s.wheels.b1BB7E, drive);
    s.driveLong = joinHalves(drive.drive, drive.magnitude);

    const std::array<std::uint16_t, 3> gravity = motion::computeGravityInCarFrame(c);
    t.w1BD0E = gravity[0];
    t.w1BD10 = gravity[1];
    t.w1BD12 = gravity[2];

    runSuspension(input, tables, s);
    spreadSharedAddresses(s);
}

std::vector<CustomChipWrite> stepPlayerRace(const PlayerStepInput& input,
                                            const PlayerStepTables& tables, PlayerCarState& s) {
    stepCarMotion(input, tables, s);

    s.input.w1BCE8 = s.pose.w1BCE8;
    const std::vector<std::uint8_t> cues =
        motion::stepCarEvents(input, s.wheels.w1BC3A, s.wheels.b1BB7D, s.input);
    s.pose.w1BCE8 = s.input.w1BCE8;
    std::vector<CustomChipWrite> writes = cueWrites(cues, tables, s);

    if (input.b1BB72 != 0) {
        driveOnTrack(input, tables, s);
    } else {
        integrate(input, tables, s);
    }
    spreadSharedAddresses(s);
    return writes;
}

}  // namespace tvn

/*
 * Advances the player car by one step, working on a state record that several calculations share.
 * Orientation comes first because the matrix it builds supplies the coefficients for wheel
 * offsets, velocity, gravity and, later, the world forces. Contacts and wheel heights then feed
 * the suspension, whose results drive the crash events and sound cues. After that the car either
 * drives with grip, heading and resistance or only integrates the forces already stored. Helpers
 * copy record fields into local structures and back, and the duplicated fields are brought into
 * line at the end.
 */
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

// Several 32-bit fields of the record hold two separate words. These helpers take them apart and
// put them together, so code that updates one word must pass the other along.
constexpr std::uint16_t highHalf(std::uint32_t v) {
    return static_cast<std::uint16_t>(v >> 16);
}
constexpr std::uint16_t lowHalf(std::uint32_t v) {
    return static_cast<std::uint16_t>(v);
}
// The high word is widened before the shift, since shifting it as a promoted int could run into
// the sign bit. 0x3000 and 0x0100 join to 0x30000100.
constexpr std::uint32_t joinHalves(std::uint16_t high, std::uint16_t low) {
    return (std::uint32_t{high} << 16) | low;
}

// Several image addresses have a copy in more than one block of the record; the step keeps one
// working copy of each (the one the writer puts last) and spreads it before returning, so the
// image gets the step's value whichever block the writer puts last.
void spreadSharedAddresses(PlayerCarState& s) {
    // The segment block holds the working copy of this word, so a change made only in the wheel
    // block or in workWord is lost here.
    s.wheels.w1BBF6 = s.segment.w1BBF6;
    s.workWord = s.segment.w1BBF6;
    s.wheels.b1BB1A = s.segment.b1BB1A;
    s.wheels.b1BB1B = s.segment.b1BB1B;
    s.carGeometry.examinedSegment = s.segment.examinedSegment;
    s.carGeometry.geometry = s.segment.geometry;
    s.wheels.pitchTorqueSource = s.input.pitchTorqueSource;
    // The input block holds the working copies of the first suspension words. Any further words
    // exist only in the wheel block and are left alone.
    for (std::size_t i = 0; i < s.input.suspensionWords.size(); ++i) {
        s.wheels.suspensionWords[i] = s.input.suspensionWords[i];
    }
    // For heading and roll the pose block is the source, so a new roll must reach the pose before
    // this runs.
    s.segment.heading = s.pose.heading;
    s.input.roll = s.pose.roll;
}

motion::MotionSelectors selectorsOf(const PlayerStepTables& tables) {
    return tables.selectorBytes;
}

// Loads a local contact state from the record, lets computeWheelContacts update it, and copies it
// back. If that call throws, the contact fields of the record still hold their earlier values. The
// ground heights stored here are the ones runSuspension compares with the wheel heights.
void findWheelContacts(const PlayerStepInput& input, const PlayerStepTables& tables,
                       const motion::WheelOffsets& offsets, PlayerCarState& s) {
    WheelContactInputs contacts;
    contacts.lateralOffset = offsets.lateral;
    contacts.alongOffset = offsets.along;
    contacts.lateralBase = input.playerLateralWord;
    contacts.alongBase = input.along;
    contacts.segment = input.playerSegment;
    // The original reads its fallback lateral from absolute address 0xFF, not an immediate.
    contacts.defaultLateral = input.defaultContactLateral;
    // The low half of driveLong is the speed magnitude, and stepCarMotion updates it only after
    // this call, so the contacts use the magnitude of the previous step. A magnitude of 0x1234
    // gives 0x12.
    contacts.speedByte = static_cast<std::uint8_t>(lowHalf(s.driveLong) >> 8);
    contacts.pitchByte = static_cast<std::uint8_t>(s.pose.pitch >> 8);

    PlayerCarGeometryBlock& g = s.carGeometry;
    WheelContactState state;
    state.geometry = s.segment.geometry;
    state.segment = s.segment.examinedSegment;
    state.keptLateral = g.playerLateral;
    state.lateralWord = g.w1BC22;
    state.heights = {g.sideHeight0, g.sideHeight1, g.sideHeight2, g.sideHeight3};
    state.storedHeights = {g.groundHeight0, g.groundHeight1, g.groundHeight2};
    state.sharedHeight = g.l1BB18;
    state.flags = g.b1BB65;
    state.kerbByte = g.b1BB9A;
    state.sideByte = g.wheelBounceBits;

    s.contactSamples = computeWheelContacts(tables.tables, contacts, state);

    // The contact search may have moved to another segment. Geometry and segment number are stored
    // together so that later readers see a matching pair.
    s.segment.geometry = state.geometry;
    s.segment.examinedSegment = state.segment;
    g.playerLateral = state.keptLateral;
    g.w1BC22 = state.lateralWord;
    g.sideHeight0 = state.heights[0];
    g.sideHeight1 = state.heights[1];
    g.sideHeight2 = state.heights[2];
    g.sideHeight3 = state.heights[3];
    g.groundHeight0 = state.storedHeights[0];
    g.groundHeight1 = state.storedHeights[1];
    g.groundHeight2 = state.storedHeights[2];
    g.l1BB18 = state.sharedHeight;
    g.b1BB65 = state.flags;
    g.b1BB9A = state.kerbByte;
    g.wheelBounceBits = state.sideByte;
}

// Gathers the suspension's inputs and lasting state from three blocks of the record, runs all
// wheels at once and scatters the results. It needs the ground heights from findWheelContacts and
// the wheel heights in contactLongs, both from the current step.
void runSuspension(const PlayerStepInput& input, const PlayerStepTables& tables,
                   PlayerCarState& s) {
    PlayerWheelBlock& w = s.wheels;
    motion::SuspensionInputs inputs;
    inputs.groundHeights = {s.carGeometry.groundHeight0, s.carGeometry.groundHeight1,
                            s.carGeometry.groundHeight2};
    inputs.wheelHeights = s.contactLongs;
    inputs.rideHeight = input.suspensionBias;
    inputs.springBase = input.springBias;
    inputs.paceBorrow = input.playerControl;
    inputs.impactLimit = input.skillTrailerByte;
    inputs.crashCounter = s.input.crashCounter;
    inputs.originalTrack = input.trackId;
    inputs.pitch = s.pose.pitch;
    inputs.pitchRate = s.pose.pitchRate;

    motion::SuspensionState state;
    for (std::size_t i = 0; i < 3; ++i) {
        // The braces fill WheelSpring by position: compression, load, previous load, spring,
        // damage. Reordering that struct would mix up the values without a compile error where the
        // types agree.
        state.wheels[i] = {w.compression[i], w.load[i], w.previousLoad[i], w.spring[i],
                           w.damage[i]};
    }
    state.shared = {w.peakLoad, w.hardLandings, w.impactCount, w.impactFlag};
    state.forceWords = w.suspensionWords;
    // The wheel block supplies the whole array first, then the input block's working copies
    // replace its leading words. The reverse order would bring back stale values.
    for (std::size_t i = 0; i < s.input.suspensionWords.size(); ++i) {
        state.forceWords[i] = s.input.suspensionWords[i];
    }
    state.forceBytes = w.b1BD4E;
    state.b1BB1A = s.segment.b1BB1A;
    state.b1BB1B = s.segment.b1BB1B;
    state.b1BB2B = w.b1BB2B;
    state.b1BB2C = w.b1BB2C;
    state.b1BB2D = w.b1BB2D;
    state.b1BBBB = w.b1BBBB;
    state.pitchSource = s.input.pitchTorqueSource;
    state.rollSource = w.rollTorqueSource;

    motion::stepSuspension(inputs, tables.responseTable, state);

    for (std::size_t i = 0; i < 3; ++i) {
        w.compression[i] = state.wheels[i].compression;
        w.load[i] = state.wheels[i].load;
        w.previousLoad[i] = state.wheels[i].previousLoad;
        w.spring[i] = state.wheels[i].spring;
        w.damage[i] = state.wheels[i].damage;
    }
    w.peakLoad = state.shared.peak;
    w.hardLandings = state.shared.hardLandings;
    w.impactCount = state.shared.impacts;
    w.impactFlag = state.shared.impactFlag;
    // This word carries the front spring only for a while. During full driving the heading step
    // starts with it in its error field and stores its own result in the same place.
    s.segment.w1BBF6 = state.frontSpring;
    w.cameraHeight = state.averageSpring;
    w.suspensionWords = state.forceWords;
    for (std::size_t i = 0; i < s.input.suspensionWords.size(); ++i) {
        s.input.suspensionWords[i] = state.forceWords[i];
    }
    w.b1BD4E = state.forceBytes;
    s.segment.b1BB1A = state.b1BB1A;
    s.segment.b1BB1B = state.b1BB1B;
    w.b1BB2B = state.b1BB2B;
    w.b1BB2C = state.b1BB2C;
    w.b1BB2D = state.b1BB2D;
    w.b1BBBB = state.b1BBBB;
    w.rollTorqueSource = state.rollSource;
    s.input.pitchTorqueSource = state.pitchSource;
    // The ground state is only written here. Code that runs earlier in the step, such as the drive
    // word update, still sees the value of the previous step.
    w.onGround = state.onGround;
}

// Turns cue numbers into chip writes. The sound words pass from one cue to the next, so the order
// of the cues affects the result.
std::vector<CustomChipWrite> cueWrites(const std::vector<std::uint8_t>& cues,
                                       const PlayerStepTables& tables, PlayerCarState& s) {
    std::vector<CustomChipWrite> writes;
    // Without cues the stored sound words stay untouched and the effect table is not copied.
    if (cues.empty()) {
        return writes;
    }
    // The hard landing's volume follows how hard the car came down.
    SoundEffectTable effects = tables.soundEffects;
    // Only the local copy of the table changes. The upper byte of the volume word is kept: 0x1200
    // with a landing volume of 0x28 becomes 0x1228.
    std::uint16_t& volume = effects.entries[3].volume;
    volume = static_cast<std::uint16_t>((volume & 0xFF00) | s.input.landingVolume);
    PlayerSoundDriverWords& d = s.soundDriver;
    SoundWords words = {d.soundWord0, d.soundWord1, d.soundWord2, d.soundWord3, d.soundMaskWord};
    writes.reserve(cues.size() * 10);
    for (const std::uint8_t cue : cues) {
        const CustomChipWriteList list = buildSampleStartWrites(cue, effects, words);
        writes.insert(writes.end(), list.begin(), list.end());
    }
    // The words go back into the record so that the next step's cues continue from them.
    d = {words[0], words[1], words[2], words[3], words[4]};
    return writes;
}

// Copies the pose block into the form the motion code uses, where heading is called yaw,
// pitchLimitFlag steepFlag and pitchOffset negatedPitch. storePose is the exact reverse, so a
// field added to one must be added to the other.
motion::CarPose poseOf(const PlayerCarState& s) {
    const PlayerPoseBlock& p = s.pose;
    motion::CarPose pose;
    pose.x = p.worldX;
    pose.y = p.worldY;
    pose.z = p.worldZ;
    pose.pitch = p.pitch;
    pose.yaw = p.heading;
    pose.roll = p.roll;
    pose.vx = p.velocityX;
    pose.vy = p.velocityY;
    pose.vz = p.velocityZ;
    pose.pitchRate = p.pitchRate;
    pose.yawRate = p.yawRate;
    pose.rollRate = p.rollRate;
    pose.steepFlag = p.pitchLimitFlag;
    pose.negatedPitch = p.pitchOffset;
    return pose;
}

// Overwrites all the fields that poseOf read. A change made directly to the pose block between the
// two calls would be lost.
void storePose(const motion::CarPose& pose, PlayerCarState& s) {
    PlayerPoseBlock& p = s.pose;
    p.worldX = pose.x;
    p.worldY = pose.y;
    p.worldZ = pose.z;
    p.pitch = pose.pitch;
    p.heading = pose.yaw;
    p.roll = pose.roll;
    p.velocityX = pose.vx;
    p.velocityY = pose.vy;
    p.velocityZ = pose.vz;
    p.pitchRate = pose.pitchRate;
    p.yawRate = pose.yawRate;
    p.rollRate = pose.rollRate;
    p.pitchLimitFlag = pose.steepFlag;
    p.pitchOffset = pose.negatedPitch;
}

// Velocities take the step's forces, then position and angles move.
void integrate(const PlayerStepInput& input, const PlayerStepTables& tables, PlayerCarState& s) {
    PlayerTwelveWords& t = s.twelveWords;
    motion::CarPose pose = poseOf(s);
    // Forces are damped here and velocities again when they move the position. A force of 256 adds
    // 238 to the velocity, and the position already moves with the new velocity in the same step.
    pose.vx = wrap16(pose.vx + damp(asSigned16(t.forceX)));
    pose.vy = wrap16(pose.vy + damp(asSigned16(t.forceY)));
    pose.vz = wrap16(pose.vz + damp(asSigned16(t.forceZ)));
    motion::PoseLimits limits;
    limits.words = tables.angleLimits;
    limits.fallByte = input.fallByte;
    limits.b1BB9A = s.carGeometry.b1BB9A;
    motion::integratePositionAndAngles(t.pitchStep, t.yawStep, t.rollStep, limits, pose);
    storePose(pose, s);
}

// The full driving step, where the order matters: grip settles the forces in the car's frame, the
// heading step sets the yaw torque, the forces are turned to world axes and reduced by resistance,
// and the angular step yields the angle increments. Integration comes last because it uses both
// forces and increments.
void driveOnTrack(const PlayerStepInput& input, const PlayerStepTables& tables, PlayerCarState& s) {
    const motion::MotionSelectors selectors = selectorsOf(tables);
    // These coefficients date from the start of the step and are not rebuilt after the heading
    // step changes the yaw, so forces and rotation still use the earlier orientation.
    const MotionCoefficients& c = s.motionCoefficients;
    PlayerTwelveWords& t = s.twelveWords;
    PlayerControlWords& controls = s.controls;
    const std::uint8_t onGround = s.wheels.onGround;

    motion::TyreGripInputs gripInputs;
    gripInputs.speedWord = t.speed;
    gripInputs.sideVelocity = t.carVelocityX;
    gripInputs.gravity = {t.gravityX, t.gravityY, t.gravityZ};
    gripInputs.suspensionWords = s.input.suspensionWords[0];
    gripInputs.w1BD42 = s.input.suspensionWords[1];
    gripInputs.w1BD44 = s.input.suspensionWords[2];
    gripInputs.onGround = onGround;
    // Grip values enter and leave through braces filled by position. The results for vertical,
    // along and lateral go where slipX, slipY and slipZ were read.
    motion::TyreGrip grip{controls.thrust, controls.slipX, controls.slipY, controls.slipZ,
                          controls.sliding};
    motion::applyTyreGrip(gripInputs, grip);
    controls = {grip.thrust, grip.vertical, grip.along, grip.lateral, grip.sliding};

    motion::HeadingInputs headingInputs;
    headingInputs.carSegment = input.playerSegment;
    headingInputs.progressPoint = input.playerProgress;
    headingInputs.headingLow = input.headingLowByte;
    headingInputs.roadDirection = input.roadDirection;
    headingInputs.speedWord = t.speed;
    headingInputs.yawRate = s.pose.yawRate;
    headingInputs.onGround = onGround;
    headingInputs.bias = tables.headingBias;
    PlayerSegmentBlock& seg = s.segment;
    // The order of the braces follows HeadingState. The names differ: the raw error lives in
    // w1BBF6, while the record's headingError holds the scaled one.
    motion::HeadingState heading{seg.geometry,     seg.examinedSegment, seg.headingDirection,
                                 seg.headingSign,  seg.b1BB1A,          seg.b1BB1B,
                                 s.pose.heading,   seg.w1BBF6,          seg.headingErrorMagnitude,
                                 seg.headingError, seg.yawTorque};
    motion::followTrackHeading(tables.tables, headingInputs, heading);
    seg.geometry = heading.geometry;
    seg.examinedSegment = heading.segment;
    seg.headingDirection = heading.turnSide;
    seg.headingSign = heading.sideFlip;
    seg.b1BB1A = heading.b1BB1A;
    seg.b1BB1B = heading.b1BB1B;
    // The corrected yaw must be in the pose block before integration, which starts from the pose
    // stored there.
    s.pose.heading = heading.yaw;
    seg.w1BBF6 = heading.error;
    seg.headingErrorMagnitude = heading.magnitude;
    seg.headingError = heading.scaled;
    seg.yawTorque = heading.yawTorque;

    std::array<std::uint16_t, 3> force = motion::transformForcesToWorld(
        controls.slipX, controls.slipY, controls.slipZ, c, selectors);
    motion::RollingResistanceInputs resistance;
    resistance.onGround = onGround;
    resistance.w1BD46 = s.input.suspensionWords[3];
    resistance.offTrack = s.input.offTrack;
    // This takes bits 8 to 15 of the suspension bias: 0x00012345 gives 0x23.
    resistance.thrustBlock = static_cast<std::uint8_t>(input.suspensionBias >> 8);  // b 0x1BCA2
    resistance.crashCounter = s.input.crashCounter;
    // The projection computes only the X and speed components, so the Y component is whatever the
    // record already held.
    resistance.carFrameVelocity = {t.carVelocityX, t.carVelocityY, t.speed};
    resistance.alongside = input.alongside;
    resistance.leadByte = input.leadByte;
    resistance.velocity = {s.pose.velocityX, s.pose.velocityY, s.pose.velocityZ};
    // Resistance changes the world-axis forces in place, so it must follow the transform and
    // precede the store into the force words.
    motion::applyRollingResistance(resistance, force);
    t.forceX = force[0];
    t.forceY = force[1];
    t.forceZ = force[2];

    motion::AngularInputs angularInputs{s.input.pitchTorqueSource, s.wheels.rollTorqueSource,
                                        controls.slipZ, onGround};
    motion::AngularMotion angular;
    // One long holds two torques, roll in the upper half and pitch in the lower. The yaw torque is
    // separate and was just set by the heading step.
    angular.pitchTorque = lowHalf(s.torqueLong);
    angular.yawTorque = seg.yawTorque;
    angular.rollTorque = highHalf(s.torqueLong);
    angular.pitchRate = s.pose.pitchRate;
    angular.yawRate = s.pose.yawRate;
    angular.rollRate = s.pose.rollRate;
    motion::integrateAngularMotion(angularInputs, c, selectors, angular);
    s.torqueLong = joinHalves(angular.rollTorque, angular.pitchTorque);
    seg.yawTorque = angular.yawTorque;
    // The rates are stored before integration because integrate reads the pose block again, and
    // its angle limits may clear the pitch or roll rate.
    s.pose.pitchRate = angular.pitchRate;
    s.pose.yawRate = angular.yawRate;
    s.pose.rollRate = angular.rollRate;
    t.pitchStep = angular.angleTerms[0];
    t.yawStep = angular.angleTerms[1];
    t.rollStep = angular.angleTerms[2];

    integrate(input, tables, s);
}

}  // namespace

void stepCarMotion(const PlayerStepInput& input, const PlayerStepTables& tables,
                   PlayerCarState& s) {
    const motion::MotionSelectors selectors = selectorsOf(tables);
    // The check comes before the first write, so a bad selector leaves the record as it was.
    motion::checkMotionSelectors(selectors);
    MotionCoefficients& c = s.motionCoefficients;
    // Everything below that takes c depends on this call, as the matrix is built from the current
    // angles.
    buildRotationMatrix(s.pose.pitch, s.pose.heading, s.pose.roll, input.roadDirection,
                        tables.quarterCosine, c);

    const motion::WheelOffsets offsets = motion::computeWheelOffsets(c);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each long packs the along offset above the lateral one: 0x0010 and 0xFE00 give
        // 0x0010FE00.
        s.wheelOffsets[i] = joinHalves(offsets.along[i], offsets.lateral[i]);
    }
    findWheelContacts(input, tables, offsets, s);
    // These heights are the wheel side of the compression that runSuspension computes, so they
    // must be ready before it.
    s.contactLongs =
        motion::computeWheelHeights(s.pose.worldY, s.pose.pitch, s.pose.roll, tables.quarterCosine);

    PlayerTwelveWords& t = s.twelveWords;
    const motion::CarFrameVelocity velocity =
        motion::projectWorldVelocity(asSigned16(s.pose.velocityX), asSigned16(s.pose.velocityY),
                                     asSigned16(s.pose.velocityZ), c, selectors);
    t.speed = velocity.row2;
    t.carVelocityX = velocity.row0;

    // The old words are loaded because a car off the ground fades its previous drive word instead
    // of deriving a new one.
    motion::DriveWords drive{lowHalf(s.driveLong), highHalf(s.driveLong)};
    motion::updateDriveWord(t.speed, s.wheels.onGround, drive);
    s.driveLong = joinHalves(drive.drive, drive.magnitude);

    const std::array<std::uint16_t, 3> gravity = motion::computeGravityInCarFrame(c);
    t.gravityX = gravity[0];
    t.gravityY = gravity[1];
    t.gravityZ = gravity[2];

    runSuspension(input, tables, s);
    // stepCarMotion can be called on its own, so it leaves the duplicated fields in agreement
    // itself.
    spreadSharedAddresses(s);
}

std::vector<CustomChipWrite> stepPlayerRace(const PlayerStepInput& input,
                                            const PlayerStepTables& tables, PlayerCarState& s) {
    // The suspension in this call produces the peak load and hard landing count that the events
    // below read.
    stepCarMotion(input, tables, s);

    // The event code receives only the input block, so it sees and changes roll through this copy.
    s.input.roll = s.pose.roll;
    const std::vector<std::uint8_t> cues =
        motion::stepCarEvents(input, s.wheels.peakLoad, s.wheels.hardLandings, s.input);
    // Without this copy back, integration would use the old roll and the final spread would
    // overwrite the one set by the events.
    s.pose.roll = s.input.roll;
    std::vector<CustomChipWrite> writes = cueWrites(cues, tables, s);

    if (input.fullDriving != 0) {
        driveOnTrack(input, tables, s);
    } else {
        // No step here has renewed the forces or angle increments, so the car moves on with those
        // already in the record.
        integrate(input, tables, s);
    }
    // A second spread is needed because driving and integration changed segment, heading and roll
    // after the first one.
    spreadSharedAddresses(s);
    return writes;
}

}  // namespace tvn

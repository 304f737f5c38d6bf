/*
 * Turns the chip RAM image and the scene's counters into observations for the records while a race
 * runs. At the wheel bounce stage the car's place goes to the lap observer, whose timing feeds the
 * Enhanced clock, and then to the lap recorder; at the race timing stage the lap event takes the
 * same path. The observer comes first because the other two are given what it has worked out. The
 * recorder and the Hall capture may be absent, and the observer and the clock run without them.
 * Both kinds of observation take their time stamp from recordingFrameTime.
 */
#include "live/recording_hooks.h"

#include "common/image_map/car_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/track_addresses.h"
#include "live/presentation_frame.h"
#include "race/player/control_mask.h"
#include "race/track/segment_geometry.h"
#include "race/track/track_mesh_source.h"
#include "records/ghost/ghost_bridge_snapshot.h"

namespace tvn {

namespace {

using state::replay::ReplayPresentationStage;

constexpr std::uint32_t kDriverNameStride = 16;

// Compares for inequality, so several restarts in one tick count as one here. It turns true as
// soon as the restart body raises the count, before that restart's half ticks are observed.
bool restartedThisTick(const NativeRaceScene& scene) {
    return scene.state.restartCount != scene.restartsAtTickStart;
}

runtime::HallBcdTime bcdOf(const BcdClock& clock) {
    return runtime::HallBcdTime{clock.minutes, clock.seconds, clock.hundredths};
}

void runMovementStage(NativeRaceScene& scene, const ChipRamImage& image) {
    runtime::LapCrossingObserver& observer = scene.lapObserver;
    // The observer has to see the frame before the clock asks for the current timing, or the clock
    // would show the frame before.
    observer.observeFrame(readTimingObservation(scene, image));
    scene.enhancedClock.observe(observer.currentTiming());
    if (scene.lapRecorder) {
        scene.lapRecorder->observeMovement(readMovementObservation(scene, image));
    }
}

void runLapEventStage(NativeRaceScene& scene, const ChipRamImage& image,
                      const RaceTimingEffects& effects) {
    const runtime::LapDriverRecord driver = readLapDriverRecord(image);
    const runtime::LapEventBlock block{effects.lapNumber, bcdOf(effects.lapTime),
                                       effects.lapTimeValid != 0, effects.playerCrossed != 0};
    runtime::LapCrossingObserver& observer = scene.lapObserver;
    // The race total travels with its valid flag, so a driver slot out of range reaches the
    // observer as an invalid reading and not as a time of its own.
    const std::optional<runtime::EnhancedLapResult> result =
        observer.onLapEvent(block, runtime::RaceClockReading{driver.raceTotal, driver.valid});
    // The running lap starts at the crossing just placed: the observer's own last crossing.
    std::optional<runtime::EnhancedTimingSnapshot> crossing;
    // Both conditions are needed: on an event that is no crossing by the player, the observer's
    // last crossing belongs to an earlier one, and the clock must not take it for a new lap's
    // start.
    if (block.crossing && observer.lastCrossing()) {
        crossing = observer.lastCrossing();
    }
    scene.enhancedClock.onLapCrossing(observer.currentTiming(), crossing, result,
                                      image.readByte(race_address::kBannerCountdown) != 0,
                                      image.readByte(race_address::kRaceComplete) != 0);
    // The clock has been told by now, so a race without a recorder still shows its lap times; what
    // follows only serves recorded laps.
    if (!scene.lapRecorder) {
        return;
    }
    runtime::LapCompletionCallback completed;
    if (scene.hallCapture) {
        // The driver is captured by value, so the completed lap goes out with the name and race
        // total read at this event. The scene is captured by reference and must outlive the
        // callback. Without a valid driver the completion is dropped.
        completed = [&scene, driver](runtime::LapCompletion completion) {
            if (driver.valid) {
                scene.hallCapture(std::move(completion), driver);
            }
        };
    }
    std::optional<runtime::EnhancedLapTimes> times;
    if (result) {
        times = result->times;
    }
    // Unlike the clock, the recorder gets the last crossing whether or not this event is one;
    // `block.crossing` tells it which case it has.
    scene.lapRecorder->onLapCrossing(block, completed, times, observer.lastCrossing());
}

}  // namespace

std::int64_t recordingFrameTime(const NativeRaceScene& scene) {
    // With a tick count of 50 an ordinary tick is stamped 6,000,000 and a restarted one 6,120,000.
    // The count is widened before the product, which would pass the signed 32-bit range from tick
    // 17,896 on, about 36 minutes into a race.
    return (std::int64_t{scene.tickCount} + (restartedThisTick(scene) ? 1 : 0)) * kTickMicroseconds;
}

runtime::TimingObservation readTimingObservation(const NativeRaceScene& scene,
                                                 const ChipRamImage& image) {
    runtime::TimingObservation o;
    o.frameTime = recordingFrameTime(scene);
    o.x = image.readLong(car_address::kWorldX);
    o.y = image.readLong(car_address::kWorldY);
    o.z = image.readLong(car_address::kWorldZ);
    o.segment = image.readByte(track_address::kPlayerSegment);
    o.progress = image.readWord(track_address::kPlayerProgress);
    o.restartCounter = scene.state.restartCount;
    o.offTrack = image.readByte(race_address::kOffTrack);
    o.driverSlot = image.readByte(race_startup_address::kLocalPlayer);
    o.progressValid = scene.state.progressValid != 0;
    o.restartedThisTick = restartedThisTick(scene);
    return o;
}

runtime::MovementObservation readMovementObservation(const NativeRaceScene& scene,
                                                     const ChipRamImage& image) {
    runtime::MovementObservation o;
    o.frameTime = recordingFrameTime(scene);
    o.x = image.readLong(car_address::kWorldX);
    o.y = image.readLong(car_address::kWorldY);
    o.z = image.readLong(car_address::kWorldZ);
    o.pitch = image.readWord(car_address::kPitch);
    o.yaw = image.readWord(car_address::kHeading);
    o.roll = image.readWord(car_address::kRoll);
    o.fadeWord = image.readWord(car_address::kCameraHeight);
    o.segment = image.readByte(track_address::kPlayerSegment);
    // The point count times 256: a byte of 18 gives 4,608, and the largest, 255, gives 65,280.
    o.segmentLength = std::uint32_t{image.readByte(track_address::kPointCount)} << 8;
    o.startSegment = image.readByte(track_address::kNextToStartSegment);
    o.segmentCount = image.readByte(track_address::kSegmentCount);
    o.progress = image.readWord(track_address::kPlayerProgress);
    o.restartCounter = scene.state.restartCount;
    // Uses the fade word read above, so it must stay below that assignment. Any edge flag turns it
    // off, whatever the word holds.
    o.fadeWordFlag = o.fadeWord != 0 && image.readByte(track_address::kEdgeFlags) == 0;
    o.restartedThisTick = restartedThisTick(scene);
    o.holdAcceleration =
        scene.drivingScheme == static_cast<std::uint32_t>(kModernDrivingControls) ? 1 : 0;
    // The mesh source is captured anew for each observation, so the snapshot shows the bridge as
    // the image has it at this moment. On other tracks `bridge` keeps its default.
    if (image.readByte(track_address::kTrackId) == runtime::kGhostBridgeTrack) {
        const TrackMeshSource mesh = captureTrackMeshSource(image);
        o.bridge = runtime::captureGhostBridgeSnapshot(
            scene.state.trackProgress, mesh.sections,
            databaseOffsetOf(image.readWord(track_address::kBridgePieceWord)));
    }
    return o;
}

runtime::LapDriverRecord readLapDriverRecord(const ChipRamImage& image) {
    runtime::LapDriverRecord record;
    const std::uint8_t slot = image.readByte(race_startup_address::kLocalPlayer);
    // Checked before the slot serves as an index: the name and clock addresses below are computed
    // from it, and a larger slot would read memory beyond the drivers' entries.
    if (slot >= 12) {
        return record;
    }
    for (std::uint32_t k = 0; k < record.name.size(); ++k) {
        // Names lie 16 bytes apart, so slot 3 starts at offset 48 and its sixth character, k = 5,
        // is at offset 53.
        record.name[k] = image.readByte(race_address::kPlayerNames + kDriverNameStride * slot + k);
    }
    // Minutes, seconds and hundredths are three parallel tables, so one index serves all three.
    const std::uint32_t clock = kRaceTotalClock + slot;  // the driver slot's race total
    record.raceTotal = runtime::HallBcdTime{image.readByte(race_address::kClockMinutes + clock),
                                            image.readByte(race_address::kClockSeconds + clock),
                                            image.readByte(race_address::kClockHundredths + clock)};
    record.driverSlot = slot;
    record.valid = true;
    return record;
}

void runRecordingStage(NativeRaceScene& scene, ReplayPresentationStage stage,
                       const ChipRamImage& image, const RaceTimingEffects& effects) {
    // In a restart's half ticks the wheel bounce step runs before the race timing step, so the
    // observer already knows the car's latest place when the lap event arrives.
    if (stage == ReplayPresentationStage::wheelBounce) {
        runMovementStage(scene, image);
    } else if (stage == ReplayPresentationStage::raceTiming) {
        runLapEventStage(scene, image, effects);
    }
}

}  // namespace tvn

/*
 * Checks how a presentation frame is captured from a running race: the camera, the draw list, the
 * near-track geometry state and the cockpit extras. Tests write words and bytes at fixed addresses
 * of the live image, run a capture or a scene hook, and compare the frame or scene with those
 * values. The geometry state links one capture to the next, because a capture starts from what the
 * scene holds and leaves its own result there. The last two tests run the wheel and chain hooks
 * directly, without a capture.
 */
#include "live/presentation_capture.h"

#include <gtest/gtest.h>

#include <set>

#include "fixtures/thrown_message.h"
#include "live/live_session.h"
#include "live/presentation_hooks.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"
#include "race/track/track_mesh_source.h"
#include "render/near/near_track_frame.h"
#include "render/track/race_frame_assembly.h"
#include "render/track/track_mesh_capture.h"

namespace tvn {
namespace {

using fixtures::thrownMessage;

// A race already begun in the constructor, so scene() can dereference the session's scene without
// a check. Writes through image() change the live image that the next capture or tick reads.
// older() and newer() are slots 0 and 1 of the session's stored frames, so read them again after a
// tick.
struct Race {
    explicit Race(const ChipRamImage& image = test::raceReadyImage()) {
        session.beginLiveScene(image, test::syntheticGamePayload(), L"");
    }
    NativeRaceScene& scene() { return *session.scene(); }
    ChipRamImage& image() { return scene().state.image; }
    const PresentationFrame& older() const { return session.presentationFrames()[0]; }
    const PresentationFrame& newer() const { return session.presentationFrames()[1]; }

    LiveSession session;
};

TEST(CapturePresentationFrame, TakesTheCameraAndTheOriginalsOwnObserverTerms) {
    Race race;
    ChipRamImage& image = race.image();
    image.writeWord(0x1BC42, 0x0123);  // pitch offset
    image.writeWord(0x1C250, 0x0456);  // roll sine
    image.writeWord(0x1C252, 0x7000);  // roll cosine
    // Tick 7 and controls 5 are plain arguments here; no tick is run. The time follows from the
    // tick at 120,000 microseconds each, so 7 gives 840,000.
    const PresentationFrame frame = capturePresentationFrame(race.session, race.scene(), 7, 5);
    EXPECT_EQ(frame.tick, 7u);
    EXPECT_EQ(frame.controls, 5u);
    EXPECT_EQ(frame.timeMicros, 7 * 120'000);
    EXPECT_EQ(frame.pose.cameraX, image.readLong(0x1BCD8));
    EXPECT_EQ(frame.pose.cameraZ, image.readLong(0x1BCE0));
    EXPECT_EQ(frame.pose.yaw, image.readWord(0x1BCE6));
    EXPECT_EQ(frame.paintYaw, frame.pose.yaw);
    EXPECT_EQ(frame.pose.cameraHeight, image.readWord(0x1BD38));
    EXPECT_EQ(frame.pose.observer.pitchOffset, 0x0123);
    EXPECT_EQ(frame.pose.observer.rollSine, 0x0456);
    EXPECT_EQ(frame.pose.observer.rollCosine, 0x7000);
    // The near track, the progress key and the pose have to agree on one observer.
    EXPECT_EQ(frame.nearInputs.transform, frame.pose.observer);
    EXPECT_EQ(frame.progressCamera,
              (ProgressCameraKey{frame.pose.pitch, frame.pose.yaw, frame.pose.cameraHeight,
                                 image.readByte(0x1BC4B), image.readByte(0x1BC45)}));
    // The side colours are the race start's, whatever the live image holds now.
    EXPECT_EQ(frame.nearInputs.painter.sidePalette, 9);
    EXPECT_EQ(frame.nearInputs.painter.sidePaletteAlternate, 10);
    EXPECT_FALSE(frame.drawList.commands.empty());
    EXPECT_EQ(frame.opponentPresent, 0);
    EXPECT_EQ(frame.track, nullptr) << "track 0's frames draw with the session's mesh";
}

TEST(CapturePresentationFrame, TheOpponentCarriesTheFramesObserver) {
    Race race(test::raceReadyImageWithOpponent());
    const PresentationFrame frame = capturePresentationFrame(race.session, race.scene(), 0, 0);
    EXPECT_EQ(frame.opponentPresent, 1);
    EXPECT_EQ(frame.opponent.cameraSlot, frame.pose.observer);
    EXPECT_EQ(frame.opponent.carDistance, race.image().readWord(0x1BC38));
}

TEST(CapturePresentationFrame, WithoutTrackProgressEveryPointIsDrawn) {
    Race race;
    // The byte must be nonzero beforehand, or the zero expected below could be that byte simply
    // read back.
    ASSERT_NE(race.image().readByte(0x1BB60), 0);
    race.scene().state.progressValid = 0;
    const PresentationFrame frame = capturePresentationFrame(race.session, race.scene(), 0, 0);
    EXPECT_EQ(frame.nearInputs.head.aheadStep1, 0);
}

TEST(CapturePresentationFrame, AdvancesTheScenesGeometryOnlyWhenThePainterReturns) {
    Race race;
    // A copy, not a reference: the capture replaces the scene's state, and the old value is needed
    // for both comparisons.
    const NearTrackGeometryState before = race.scene().nearGeometry;
    const PresentationFrame frame = capturePresentationFrame(race.session, race.scene(), 0, 0);
    EXPECT_EQ(frame.geometryBefore, before);
    EXPECT_EQ(race.scene().nearGeometry, frame.drawList.state);
    EXPECT_NE(race.scene().nearGeometry, before);

    // A start point the near track cannot draw from fails inside the near frame.
    const NearTrackGeometryState advanced = race.scene().nearGeometry;
    race.image().writeByte(0x1BB60, 2);
    EXPECT_EQ(thrownMessage<std::out_of_range>(
                  [&] { capturePresentationFrame(race.session, race.scene(), 1, 0); }),
              "Invalid near rendering loop index");
    // The failed capture must leave the state of the last good one, so that a later frame still
    // continues from a draw list that was really built.
    EXPECT_EQ(race.scene().nearGeometry, advanced);
}

TEST(CapturePresentationFrame, TheRaceBeginsWithTheImagesOwnGeometryState) {
    Race race;
    EXPECT_EQ(race.scene().nearGeometry, readNearTrackGeometryState(test::raceReadyImage()));
    // Both slots start as the same frame, stamped one tick early at -120,000, so there is a pair
    // to blend before any tick has run. The first real tick is also numbered 0 but has time 0, so
    // the tick number alone does not tell it from the opening frame.
    EXPECT_EQ(race.older(), race.newer());
    EXPECT_EQ(race.older().tick, 0u);
    EXPECT_EQ(race.older().timeMicros, -120'000);
    EXPECT_FALSE(race.older().drawList.commands.empty());
    race.session.advanceLiveTick(kControlUp, 0, 0);
    EXPECT_EQ(race.newer().tick, 0u);
    EXPECT_EQ(race.newer().timeMicros, 0);
}

// Each tick's near track starts from the state the tick before it left, and the frame holds
// everything to build that draw list again.
TEST(CapturePresentationFrame, EachFrameBuildsOnTheStateTheFrameBeforeLeft) {
    Race race;
    for (int tick = 0; tick < 120; ++tick) {
        // Cycles of 40 ticks: 30 straight ahead, then 10 with left held as well. The 120 ticks
        // make three such cycles.
        race.session.advanceLiveTick(tick % 40 < 30 ? kControlUp : kControlUp | kControlLeft, 0, 0);
        const PresentationFrame& older = race.older();
        const PresentationFrame& newer = race.newer();
        // The first pass is skipped here too, since the opening frame and the first real tick both
        // carry tick 0.
        if (older.tick == newer.tick) {
            continue;  // a restart left two copies of one frame
        }
        ASSERT_EQ(newer.geometryBefore, older.drawList.state) << "tick " << newer.tick;
        // One local state goes through buildNearTrackFrame and then paintTrackFrame, in the order
        // the rebuild needs. It is a copy because the stored frame is const and its record is
        // still the reference.
        NearTrackGeometryState state = newer.geometryBefore;
        const LiveTrackPresentation& track = race.session.trackPresentation();
        const NearTrackFrame near = buildNearTrackFrame(
            race.session.trackProgress(), track.firstSectionFlags, newer.nearInputs, state);
        const TrackDrawList list =
            paintTrackFrame(near, newer.nearInputs.painter, race.session.renderTables(),
                            track.meshSource, state, track.mountains, newer.paintYaw,
                            newer.pose.observer, newer.opponent, newer.opponentPresent != 0);
        ASSERT_EQ(list, newer.drawList) << "tick " << newer.tick;
    }
}

TEST(CapturePresentationFrame, OnTheMovingBridgeTrackEveryFrameHasItsOwnTrack) {
    Race race(test::raceReadyImageOnTrack(5));
    // Held, so that no snapshot's memory is reused by a later one.
    std::set<std::shared_ptr<const runtime::TrackPresentationSnapshot>> seen;
    ASSERT_NE(race.newer().track, nullptr) << "the race's first frames too";
    // The opening snapshot goes in first, so tick 0 must differ from it as well.
    seen.insert(race.newer().track);
    for (int tick = 0; tick < 4; ++tick) {
        race.session.advanceLiveTick(kControlUp, 0, 0);
        const auto snapshot = race.newer().track;
        ASSERT_NE(snapshot, nullptr);
        // The set orders shared pointers by address, so a failed insert means that a snapshot
        // object was used twice, even if its contents had changed.
        EXPECT_TRUE(seen.insert(snapshot).second) << "a snapshot of its own, tick " << tick;
        // The tick's sections, with the far limits of the race start.
        const TrackMeshSource sections = captureTrackMeshSource(race.image());
        EXPECT_EQ(snapshot->meshSource.sections, sections.sections);
        EXPECT_EQ(snapshot->meshSource.farLimits,
                  race.session.trackPresentation().meshSource.farLimits);
        // One face entry for each section, and two side walls, one per side.
        EXPECT_EQ(snapshot->mesh.faces.size(), sections.sections.size());
        EXPECT_EQ(snapshot->sidewalls.size(), 2 * sections.sections.size());
    }
}

TEST(CaptureFrameExtras, TheCockpitAnimationComesFromTheScenesOwnState) {
    Race race;
    NativeRaceScene& scene = race.scene();
    scene.flameFrame = 2;
    scene.wheelAnimationSlots[0].phase = 1;
    // The image bytes are 0 while the scene holds 2 and 1, so values taken from these bytes would
    // fail the checks below.
    race.image().writeByte(0x1BB69, 0);
    race.image().writeByte(0x1BBDB, 0);
    scene.chainObjects = {ChainObjectEntry{20, 0, 1, 2, 3, 4}};
    scene.messageOverlay.shown = 0x80;
    scene.fieldSteps = 6;
    scene.state.restartCount = 3;
    scene.state.outerAction = 1;
    PresentationFrame frame;
    captureFrameExtras(race.session, scene, frame);
    EXPECT_EQ(frame.objects.flameFrame, 2);
    EXPECT_EQ(frame.objects.wheelRotationFrame, 1);
    EXPECT_EQ(frame.chainObjects, scene.chainObjects);
    EXPECT_EQ(frame.message.shown, 0x80);
    EXPECT_EQ(frame.wheelSlots, scene.wheelAnimationSlots);
    EXPECT_EQ(frame.wheelFieldSteps, 6u);
    EXPECT_EQ(frame.restarts, 3u);
    EXPECT_EQ(frame.outerAction, 1u);
    // The restart count and outer action are carried twice, in the frame and in its audio part,
    // and both copies must match the scene.
    EXPECT_EQ(frame.audio.restarts, 3u);
    EXPECT_EQ(frame.audio.outerAction, 1u);
    EXPECT_EQ(frame.pose.speed, race.image().readWord(0x1BD30));
}

TEST(WheelAnimationHook, TheHoldCountsTheFieldsAndTheFirstSixFillTheSlots) {
    Race race;
    NativeRaceScene& scene = race.scene();
    ChipRamImage& image = race.image();
    image.writeByte(0x5D724, 0x80);  // the wheels may turn
    image.writeByte(0x1BBB9, 0);
    image.writeByte(0x1BC62, 255);  // each field nearly carries
    image.writeWord(0x6A176, 200);
    image.writeWord(0x6A1A6, 200);
    std::array<std::uint32_t, 12> addresses{};
    for (std::uint32_t k = 0; k < 12; ++k) {
        addresses[k] = 0x1000 * (k + 1);
    }
    for (const std::uint8_t hold : {std::uint8_t{3}, std::uint8_t{8}}) {
        // Everything is reset for each hold, so the run with 8 does not continue from the phase
        // and carry that the run with 3 left.
        scene.wheelAnimation = WheelAnimationState{};
        scene.wheelAnimation.speedCarry = 200;
        scene.fieldSteps = 0;
        scene.wheelAnimationSlots.fill(scene.wheelAnimation);
        const WheelAnimationState tickStart = scene.wheelAnimation;
        image.writeByte(0x616D8, hold);
        runWheelAnimationHook(scene, addresses);
        EXPECT_EQ(scene.fieldSteps, hold);
        // 200 + 255 carries and the carry then falls by one a field: the phase turns every field.
        for (std::uint32_t slot = 1; slot <= 6; ++slot) {
            // With hold 3, slots 1 to 3 get phases 1, 2, 0 and slots 4 to 6 keep the start state.
            // With hold 8, all six get 1, 2, 0, 1, 2, 0.
            const std::uint8_t phase = slot <= hold ? static_cast<std::uint8_t>(slot % 3) : 0;
            EXPECT_EQ(scene.wheelAnimationSlots[slot].phase, phase) << int{hold} << " " << slot;
            if (slot > hold) {
                // The phase alone cannot show that a slot was left untouched: after three turns it
                // is 0 again, as at the start. The whole state also compares the carry, which has
                // fallen by then.
                EXPECT_EQ(scene.wheelAnimationSlots[slot], tickStart);
            }
        }
        // Past the sixth field the state still moves on, unrecorded.
        EXPECT_EQ(scene.wheelAnimation.phase, hold % 3);
        // Each field adds 255 to the carry modulo 256: 200 + 255 = 455, which leaves 199. So hold
        // 3 ends at 197 and hold 8 at 192.
        EXPECT_EQ(scene.wheelAnimation.speedCarry, 200 - hold);
    }
}

TEST(ChainFlameAndMessageHook, ARestartReadsTheChainWordAgain) {
    Race race;
    NativeRaceScene& scene = race.scene();
    ChipRamImage& image = race.image();
    image.writeByte(0x1BBDF, 0);  // the chain moves
    image.writeByte(0x1BB62, 1);  // the flames show
    scene.flameFrame = 0;
    // The high byte is the velocity and the low byte the position. A step takes the old velocity
    // off the position, 100 - 16 = 84, and then adds 8 to the velocity, 16 + 8 = 24.
    scene.chainAnimationWord = 0x1064;  // velocity 16, position 100
    runChainFlameAndMessageHook(scene);
    EXPECT_EQ(scene.chainAnimationWord, 0x1854);  // position 84, velocity 24
    EXPECT_EQ(scene.chainObjects.front().y, 44);
    EXPECT_EQ(scene.flameFrame, 1);

    // After a restart the image's chain word (0x08B0 as the restart sets it) takes over.
    image.writeWord(0x1BBE9, 0x08B0);
    scene.state.restartCount = 1;
    // The scene's own word, 0x1854, is dropped here. The step starts from velocity 8 and position
    // 176, giving 168 (0xA8) and 16 (0x10).
    runChainFlameAndMessageHook(scene);
    // The mark takes on the restart count that has just been handled.
    EXPECT_EQ(scene.chainRestartMark, 1u);
    EXPECT_EQ(scene.chainAnimationWord, 0x10A8);  // position 176 - 8, velocity 16
    // The flame frame is not reset by the restart; it goes on from 1 to 2.
    EXPECT_EQ(scene.flameFrame, 2);
    image.writeByte(0x1BB8E, 0x80);
    runChainFlameAndMessageHook(scene);
    EXPECT_EQ(scene.messageOverlay.shown, 0x80);
}

}  // namespace
}  // namespace tvn

#include "live/native_tick_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "fixtures/thrown_message.h"
#include "live/native_tick_steps.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"

namespace tvn {
namespace {

class NativeTickPipeline : public testing::Test {
protected:
    NativeTickPipeline() {
        session_.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
    }

    NativeRaceScene& scene() { return *session_.scene(); }
    ChipRamImage& image() { return scene().state.image; }

    PresentationFrame step(std::uint32_t controls, std::uint8_t quit = 0, std::int32_t scheme = 0) {
        return stepNativeFrame(session_, scene(), controls, quit, scheme);
    }

    LiveSession session_;
};

TEST_F(NativeTickPipeline, RebuildsTheJoystickWordFromEachTicksMask) {
    // All five bits: right in bits 0 and 1, left in bits 8 and 9 (each XOR its opposite), fire
    // held clears bit 23. The next tick's empty mask leaves nothing of them behind.
    step(kControlUp | kControlDown | kControlLeft | kControlRight | kControlFire);
    EXPECT_EQ(scene().state.joystickInputWord & 0xFFFFFF, 0x7F0202u);
    step(0);
    EXPECT_EQ(scene().state.joystickInputWord & 0xFFFFFF, 0xFF0000u);
}

TEST_F(NativeTickPipeline, RefusesAMaskOfSixBitsBeforeTouchingAnything) {
    const std::vector<std::uint8_t> before(image().bytes().begin(), image().bytes().end());
    const std::uint32_t joystick = scene().state.joystickInputWord;
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { step(32); }),
              "Live controls exceed original digital mask")
        << "mask 32 accepted";
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image().bytes().begin()));
    EXPECT_EQ(scene().state.joystickInputWord, joystick);
    EXPECT_EQ(scene().tickCount, 0u);
}

TEST_F(NativeTickPipeline, TheQuitFlagHoldsEscFromAFreshKeyTableForOneTick) {
    image().writeByte(0xEAEF, 0xB3);  // P, left over from before the tick
    step(0, 1);
    EXPECT_EQ(image().readByte(0xEB1B), 0xB3);
    EXPECT_EQ(image().readByte(0xEAEF), 0) << "the key table is wiped every tick";
    step(0, 0);
    EXPECT_EQ(image().readByte(0xEB1B), 0);
}

TEST_F(NativeTickPipeline, TheModernSchemeDropsTheThrustLatchWhileUpIsReleased) {
    struct Case {
        std::int32_t scheme;
        std::uint32_t mask;
        bool cleared;
    };
    const Case cases[] = {{1, 0, true}, {1, 2, true}, {1, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        LiveSession session;
        session.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
        NativeRaceScene& scene = *session.scene();
        scene.state.image.writeByte(0x1BBA8, 0x80);
        // A control key outside the key table stops the tick at its first step, which changes
        // nothing: what the latch holds then is the preparation's doing.
        scene.state.image.writeByte(0x60C88, 0x80);
        EXPECT_THROW(stepNativeFrame(session, scene, c.mask, 0, c.scheme), std::out_of_range);
        EXPECT_EQ(scene.state.image.readByte(0x1BBA8), c.cleared ? 0 : 0x80)
            << "scheme " << c.scheme << " mask " << c.mask;
    }
}

TEST_F(NativeTickPipeline, EachTickCountsDownTheHalfTickCounterAndNumbersItsFrame) {
    image().writeByte(0x1BBAC, 1);
    const PresentationFrame first = step(5);
    EXPECT_EQ(image().readByte(0x1BBAC), 0);
    const PresentationFrame second = step(0);
    EXPECT_EQ(image().readByte(0x1BBAC), 0xFF) << "the counter wraps";
    EXPECT_EQ(first.tick, 0u);
    EXPECT_EQ(first.timeMicros, 0);
    EXPECT_EQ(first.controls, 5u);
    EXPECT_EQ(second.tick, 1u);
    EXPECT_EQ(second.timeMicros, 120'000);
    EXPECT_EQ(scene().tickCount, 2u);
}

TEST_F(NativeTickPipeline, TheFrameCarriesTheTicksWritesAndTheEndOfTickAudioValues) {
    // A collision at once: the player step queues the collision cue's ten writes.
    image().writeByte(0x1BB46, 1);
    image().writeByte(0x63EE0, 0);
    // Marks in the DMACON word and the stop byte, which a tick without thrust, engine start or
    // finish leaves as they are: the tick's audio event carries them.
    image().writeWord(0x69EDE, 0x8123);
    image().writeByte(0x1BB63, 0x6B);
    const PresentationFrame frame = step(0);
    EXPECT_EQ(frame.audio.writes, scene().state.registerWriteQueue);
    EXPECT_GE(frame.audio.writes.size(), 10u);
    EXPECT_EQ(frame.audio.dmaconWord, 0x8123);
    EXPECT_EQ(frame.audio.stopByte, 0x6B);
    const CustomChipWrite marker{0x123456, 0x7777, 0};
    scene().state.registerWriteQueue.push_back(marker);
    const PresentationFrame next = step(0);
    EXPECT_EQ(std::count(next.audio.writes.begin(), next.audio.writes.end(), marker), 0)
        << "the queue restarts every tick";
}

TEST_F(NativeTickPipeline, AnOrdinaryTickRaisesItsStagesInOrderAndAnEmptyCallbackSkipsThem) {
    using state::replay::ReplayPresentationStage;
    ASSERT_TRUE(scene().state.stageCallback) << "the scene follows its stages for the records";
    std::vector<ReplayPresentationStage> raised;
    scene().state.stageCallback = [&](ReplayPresentationStage stage, const ChipRamImage&,
                                      const RaceTimingEffects&) { raised.push_back(stage); };
    // No fire, so no boost fuel is used; the race runs on, so no finish stage.
    step(0);
    const std::vector<ReplayPresentationStage> ordinary = {
        ReplayPresentationStage::wheelBounce, ReplayPresentationStage::bridge,
        ReplayPresentationStage::raceTiming, ReplayPresentationStage::timing,
        ReplayPresentationStage::frameBoundary};
    EXPECT_EQ(raised, ordinary);

    scene().state.stageCallback = nullptr;
    const PresentationFrame frame = step(0);
    EXPECT_EQ(frame.tick, 1u);
    EXPECT_EQ(scene().tickCount, 2u);
    EXPECT_EQ(raised.size(), ordinary.size());
}

TEST_F(NativeTickPipeline, SoundCuesQueueTenWritesEachAndKeepTheSoundWords) {
    NativeRaceState& state = scene().state;
    state.registerWriteQueue.clear();
    image().writeWord(0xF354, 7);                   // channel 1's counter
    image().writeWord(0xF3EE, 9);                   // the mask word
    const std::vector<std::uint8_t> cues = {1, 4};  // channels 1 and 0
    queueSoundCues(state, cues);
    ASSERT_EQ(state.registerWriteQueue.size(), 20u);
    // Starting an effect clears its channel's counter and the mask word in the image.
    EXPECT_EQ(image().readWord(0xF354), 0);
    EXPECT_EQ(image().readWord(0xF3EE), 0);
    queueSoundCues(state, {});
    EXPECT_EQ(state.registerWriteQueue.size(), 20u);
}

TEST_F(NativeTickPipeline, AudioStopClearsTheFourChannelsAndTheirInterrupts) {
    NativeRaceState& state = scene().state;
    state.registerWriteQueue.clear();
    queueAudioStop(state);
    const std::vector<CustomChipWrite> expected = {{0xDFF096, 0x000F, 0}, {0xDFF09A, 0x0780, 0}};
    EXPECT_EQ(state.registerWriteQueue, expected);
}

// The opponent routines refuse a skill of 32 or more, so with it set a routine that runs fails.
constexpr std::uint32_t kOpponentSkill = 0x1CA29;
constexpr std::uint32_t kRaceFlags = 0x1CA22;  // bit 7: an opponent races
constexpr std::uint32_t kMarker = 0x5A5A;

TEST(ProgressAndOpponentStep, WithoutAnOpponentNeitherOpponentRoutineRuns) {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImageWithOpponent(), test::syntheticGamePayload(), L"");
    NativeRaceState& state = session.scene()->state;
    state.image.writeByte(kOpponentSkill, 32);
    EXPECT_THROW(runProgressAndOpponentStep(state), std::out_of_range) << "an opponent races";

    state.image.writeByte(kRaceFlags, state.image.readByte(kRaceFlags) & 0x7F);
    // Opponent speed, progress, segment, the first body corner and the car distance.
    for (const std::uint32_t word : {0x1BBEEu, 0x1BB0Cu, 0x1BD8Eu, 0x1BC3Eu}) {
        state.image.writeWord(word, kMarker);
    }
    state.image.writeByte(0x1BB1D, 7);
    EXPECT_NO_THROW(runProgressAndOpponentStep(state));
    for (const std::uint32_t word : {0x1BBEEu, 0x1BB0Cu, 0x1BD8Eu, 0x1BC3Eu}) {
        EXPECT_EQ(state.image.readWord(word), kMarker) << std::hex << word;
    }
    EXPECT_EQ(state.image.readByte(0x1BB1D), 7);
}

TEST(ProgressAndOpponentStep, LostProgressSkipsDistanceAndSteeringButTheOpponentStillDrives) {
    // The same start twice: the player on the lap, and the player moved to grid row 16, where
    // the track progress is lost.
    for (const bool lost : {false, true}) {
        LiveSession session;
        session.beginLiveScene(test::raceReadyImageWithOpponent(), test::syntheticGamePayload(),
                               L"");
        NativeRaceState& state = session.scene()->state;
        if (lost) {
            state.image.writeLong(0x1BCE0, 16u << 23);  // world z
        }
        state.image.writeWord(0x1BC3E, kMarker);  // signed car distance
        state.image.writeWord(0x1BC38, kMarker);  // shorter car distance
        state.image.writeWord(0x1BD8E, kMarker);  // the opponent's first body corner
        // The lateral position and the target lateral the steering sets (the position only
        // moves while the opponent is on the ground, which it may not be yet).
        state.image.writeByte(0x1BBED, 0x5A);
        state.image.writeByte(0x1BBA7, 0x5A);
        runProgressAndOpponentStep(state);
        EXPECT_EQ(state.progressValid, lost ? 0 : 1);
        EXPECT_EQ(state.image.readWord(0x1BC3E) == kMarker, lost) << "lost " << lost;
        EXPECT_EQ(state.image.readWord(0x1BC38) == kMarker, lost) << "lost " << lost;
        if (lost) {
            EXPECT_EQ(state.image.readByte(0x1BBED), 0x5A);
        }
        EXPECT_EQ(state.image.readByte(0x1BBA7) == 0x5A, lost) << "lost " << lost;
        EXPECT_NE(state.image.readWord(0x1BD8E), kMarker) << "the body is placed; lost " << lost;
    }
}

}  // namespace
}  // namespace tvn

namespace tvn {
namespace {

// A mark in every track record's database copy shows whether the records were re-read.
// Marks the database's last byte, which no track of the synthetic database uses, so that the
// tick's picture still finds its geometry in a marked copy.
void markTrackRecords(NativeRaceState& state) {
    state.playerStepTables.tables.database.back() ^= 0xFF;
    state.trackProgress.tables.database.back() ^= 0xFF;
    state.restartTrack.tables.database.back() ^= 0xFF;
    state.opponentTrack.progress.tables.database.back() ^= 0xFF;
    state.opponentTrack.segmentSpeed[3] ^= 0xFF;
}

TEST(MovingBridgeTrack, OnlyTrackFiveRereadsTheTrackRecordsEveryTick) {
    for (const std::uint8_t track : {std::uint8_t{0}, std::uint8_t{5}}) {
        const ChipRamImage image = test::raceReadyImageOnTrack(track);
        LiveSession session;
        session.beginLiveScene(image, test::syntheticGamePayload(), L"");
        NativeRaceState& state = session.scene()->state;
        const std::uint8_t last = image.readByte(0x1EF82 + 65'791);  // the database's last byte
        markTrackRecords(state);
        session.advanceLiveTick(kControlUp, 0, 0);
        const bool reread = track == 5;
        const std::uint8_t expected = reread ? last : static_cast<std::uint8_t>(last ^ 0xFF);
        EXPECT_EQ(state.playerStepTables.tables.database.back(), expected) << int{track};
        EXPECT_EQ(state.trackProgress.tables.database.back(), expected) << int{track};
        EXPECT_EQ(state.restartTrack.tables.database.back(), expected) << int{track};
        EXPECT_EQ(state.opponentTrack.progress.tables.database.back(), expected) << int{track};
        EXPECT_EQ(state.opponentTrack.segmentSpeed[3] == state.image.readByte(0x1C952 + 3), reread)
            << int{track};
    }
}

}  // namespace
}  // namespace tvn

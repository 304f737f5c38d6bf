/*
 * Drives the transitions that end a race tick (finish, quit, restart, pause) from hand-written
 * bytes in a chip RAM image, and compares raised stages, queued register writes and image bytes
 * with exact expectations. The first tests call the tick functions on a bare race state, whose
 * stage callback records what each stage saw. They build up from the frame boundary through the
 * outer-action decision to the restart sequence, which runs further boundaries of its own. The
 * later tests go through a live session, where a race has to be quit or finished before it can be
 * exited. They also check that an exit changes the live image while a checkpoint works on a copy,
 * and that the local championship step takes effect once per image.
 */
#include "live/race_transitions.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/sound_starts.h"
#include "fixtures/thrown_message.h"
#include "live/live_session.h"
#include "live/native_tick_steps.h"
#include "race/support/race_ready_image.h"

namespace tvn {
namespace {

using state::replay::ReplayPresentationStage;
using Stages = std::vector<ReplayPresentationStage>;

// Number of fields the frame is held. A boundary adds the value it finds to fieldCount and then
// stores 6, so each count shows up one boundary after it was written.
constexpr std::uint32_t kHold = 0x616D8;
constexpr std::uint32_t kSecondCountdown = 0x616DA;
// Toggles between 0 and 0x80 at a boundary. The finish arrangement also needs its bit 7 set, so a
// flip changes what the race flow sees.
constexpr std::uint32_t kFlipFlag = 0x1BBC8;
// With 0 here a finishing race still raises the finish stage; with 1 it is finished without
// raising it.
constexpr std::uint32_t kRaceComplete = 0x1BBAF;
constexpr std::uint32_t kEscapeEntry = 0xEB1B;
constexpr std::uint32_t kOpponentHold = 0x1BB74;

// A race state on the race-ready image that records every stage it raises, with the image as
// the stage saw it.
struct RecordingState {
    // The callback captures `this`, so the object has to stay where it was constructed; after a
    // move the callback would still write to the old one.
    RecordingState() : state(std::make_unique<NativeRaceState>(test::raceReadyImage())) {
        state->stageCallback = [this](ReplayPresentationStage stage, const ChipRamImage& image,
                                      const RaceTimingEffects&) {
            stages.push_back(stage);
            // Taken while the stage runs, so a test can tell the hold a boundary found from the 6
            // it leaves behind.
            holdsSeen.push_back(image.readByte(kHold));
            // A full copy is needed because the race state goes on changing its image after the
            // stage returns.
            lastImage = std::make_unique<ChipRamImage>(image);
        };
    }

    ChipRamImage& image() { return state->image; }

    std::unique_ptr<NativeRaceState> state;
    Stages stages;
    std::vector<std::uint8_t> holdsSeen;
    std::unique_ptr<ChipRamImage> lastImage;  // as the last stage saw it
};

// Short names for the expected stage lists. The digits are stage numbers, not the order of
// raising: the first half tick of a restart gives S4, S1, S6.
constexpr auto S4 = ReplayPresentationStage::wheelBounce;
constexpr auto S1 = ReplayPresentationStage::raceTiming;
constexpr auto S2 = ReplayPresentationStage::bridge;
constexpr auto S5 = ReplayPresentationStage::finish;
constexpr auto S6 = ReplayPresentationStage::frameBoundary;

// The race flow reports the race over: the flipped buffer flag and the finish flag both carry
// bit 7, no banner counts down, and the car is on the road.
void arrangeFinish(ChipRamImage& image, std::uint8_t raceComplete) {
    // Callers must not run a boundary between this arrangement and the decision, since the flip
    // would change this flag.
    image.writeByte(kFlipFlag, 0x80);
    image.writeByte(0x1BB6F, 0x80);
    image.writeByte(0x1BBCC, 0);
    image.writeByte(0x1BB7E, 1);
    image.writeByte(kRaceComplete, raceComplete);
}

// The car has fallen (off-track bit 7) with the fall timer run out and no finish countdown:
// the race flow asks for a restart from `segment`.
void arrangeRestart(ChipRamImage& image, std::uint8_t segment) {
    image.writeByte(0x1BBDF, 0);
    image.writeByte(0x1BB9C, 0x80);
    image.writeByte(0x1BB7E, 1);
    image.writeByte(0x1BB41, 0);
    image.writeByte(0x1BB6C, 0);
    // The segment is not checked here: 6 is accepted by the restart, while 200 makes it throw.
    image.writeByte(0x1BB9B, segment);
    image.writeByte(0x1BBB4, 0);
}

// The old hold is counted before the new one is stored. With a hold of 3, fieldCount goes from 100
// to 103 and the byte then reads 6; counting after the flip would give 106.
TEST(FrameBoundary, AddsTheHoldFoundThenFlipsAndHoldsSixFieldsAgain) {
    for (const std::uint8_t hold : {0, 3, 6}) {
        SCOPED_TRACE("hold " + std::to_string(hold));
        RecordingState r;
        r.image().writeByte(kHold, hold);
        r.image().writeByte(kFlipFlag, 0);
        r.state->fieldCount = 100;
        runFrameBoundary(*r.state);
        EXPECT_EQ(r.stages, Stages{S6});
        EXPECT_EQ(r.holdsSeen, std::vector<std::uint8_t>{hold}) << "stage 6 comes before the work";
        EXPECT_EQ(r.state->fieldCount, 100u + hold);
        EXPECT_EQ(r.image().readByte(kHold), 6) << "the flip sets the new hold";
        EXPECT_EQ(r.image().readByte(kFlipFlag), 0x80) << "a held boundary flips all the same";
    }
}

// The opponent's hold counts fields: each boundary lowers it by the fields it accounts for,
// down to 0 and no further.
TEST(FrameBoundary, LowersTheOpponentsHoldByTheFieldsItAccountsFor) {
    struct Case {
        std::uint8_t fields, holdBefore, holdAfter;
    };
    // Covers a plain subtraction (50 - 6 = 44), an exact hit on 0, and a hold smaller than the
    // fields. In that last case 4 - 6 would wrap to 254 in a byte if the result were not stopped
    // at 0. Zero fields leave the hold alone.
    for (const Case c : {Case{6, 50, 44}, Case{6, 6, 0}, Case{6, 4, 0}, Case{3, 50, 47},
                         Case{0, 50, 50}, Case{6, 0, 0}}) {
        SCOPED_TRACE("fields " + std::to_string(c.fields) + ", hold " +
                     std::to_string(c.holdBefore));
        RecordingState r;
        r.image().writeByte(kHold, c.fields);
        r.image().writeByte(kOpponentHold, c.holdBefore);
        runFrameBoundary(*r.state);
        EXPECT_EQ(r.image().readByte(kOpponentHold), c.holdAfter);
    }
}

TEST(ResolveOuterAction, ARunningRaceRaisesOnlyItsBoundaryAndStaysRunning) {
    RecordingState r;
    r.state->outerAction = kOuterRestarted;  // left by the previous tick's restart
    // One write is queued beforehand so that the size check can detect an audio stop, which would
    // append two more and make three.
    r.state->registerWriteQueue = {{0xDFF0A0, 0x1234, 0}};
    resolveOuterAction(*r.state);
    EXPECT_EQ(r.stages, Stages{S6});
    EXPECT_EQ(r.state->outerAction, kOuterRunning);
    EXPECT_EQ(r.state->registerWriteQueue.size(), 1u) << "no audio stop while running";
    EXPECT_EQ(r.state->restartCount, 0u);
}

TEST(ResolveOuterAction, FinishingStopsTheAudioAndRaisesTheFinishOnlyWhileIncomplete) {
    struct Case {
        std::uint8_t raceComplete;
        Stages stages;
    };
    // Both cases end as finished with the same audio stop; the completion flag decides only
    // whether S5 comes before the boundary's S6.
    for (const Case& c : {Case{0, {S5, S6}}, Case{1, {S6}}}) {
        SCOPED_TRACE("race complete " + std::to_string(c.raceComplete));
        RecordingState r;
        arrangeFinish(r.image(), c.raceComplete);
        r.state->registerWriteQueue = {{0xDFF0A0, 0x1234, 0}};
        resolveOuterAction(*r.state);
        EXPECT_EQ(r.stages, c.stages);
        EXPECT_EQ(r.state->outerAction, kOuterFinished);
        // The stop is appended behind what the tick has already queued, so the earlier write must
        // stay first.
        const std::vector<CustomChipWrite> expected = {
            {0xDFF0A0, 0x1234, 0}, {0xDFF096, 0x000F, 0}, {0xDFF09A, 0x0780, 0}};
        EXPECT_EQ(r.state->registerWriteQueue, expected);
        // The boundary's commands mark the pair word 0x8080.
        EXPECT_EQ(r.image().readByte(0x1BB63), 0x80);
        EXPECT_EQ(r.image().readByte(0x57C5B), 0x80);
    }
}

TEST(ResolveOuterAction, TheQuitKeyQuitsTheRace) {
    RecordingState r;
    r.image().writeByte(0x1BBDF, 0);
    r.image().writeByte(0x1BB9C, 0);
    r.image().writeByte(0x1BB7E, 1);
    r.image().writeByte(kRaceComplete, 0);
    // The value that makes the race flow quit. The other bytes rule out a fall and a finish
    // countdown, so the quit comes from the key alone.
    r.image().writeByte(kEscapeEntry, 0xB3);
    resolveOuterAction(*r.state);
    EXPECT_EQ(r.stages, Stages{S6});
    EXPECT_EQ(r.state->outerAction, kOuterQuit);
    EXPECT_EQ(r.image().readByte(0x1BBB4), 0xC0);
    // Unlike finish and restart, a quit queues no audio stop at this point.
    EXPECT_TRUE(r.state->registerWriteQueue.empty());
}

TEST(ResolveOuterAction, APausedRaceIsRefusedAndKeepsTheOuterAction) {
    RecordingState r;
    r.image().writeByte(0x1BBA4, 0x80);
    // A value other than running is set on purpose: a running tick would reset it, so finding it
    // unchanged shows that the refusal comes before the outer action is written.
    r.state->outerAction = kOuterRestarted;
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { resolveOuterAction(*r.state); }),
              "Paused capture needs an unpause timeline")
        << "a paused race went on";
    EXPECT_EQ(r.state->outerAction, kOuterRestarted);
}

// The restarted action may be stored only after the restart sequence has succeeded. Storing it
// first would leave a race marked as restarted when segment 200 throws.
TEST(ResolveOuterAction, AFailingRestartKeepsTheOuterAction) {
    RecordingState r;
    arrangeRestart(r.image(), 200);  // no such segment
    EXPECT_THROW(resolveOuterAction(*r.state), std::invalid_argument);
    EXPECT_EQ(r.state->outerAction, kOuterRunning);
}

TEST(ResolveOuterAction, ARestartRunsTheRestartSequenceAfterTheAudioStop) {
    RecordingState r;
    arrangeRestart(r.image(), 6);
    r.image().writeByte(kHold, 2);
    r.image().writeByte(kOpponentHold, 50);
    r.image().writeByte(0x1BBAC, 0x10);
    const CustomChipWrite own = {0xDFF0A0, 0x1234, 0};
    r.state->registerWriteQueue = {own};
    resolveOuterAction(*r.state);

    // The first S6 is the tick's own boundary. Then follow the first half tick (S4, S1, S6) and
    // the second (S4, S1, S2, S6), so the bridge stage is raised only in the second.
    EXPECT_EQ(r.stages, (Stages{S6, S4, S1, S6, S4, S1, S2, S6}));
    EXPECT_EQ(r.state->outerAction, kOuterRestarted);
    EXPECT_EQ(r.state->restartCount, 1u);
    // 2 found at the tick's boundary, 6 at each half tick's and 6 left after the second.
    EXPECT_EQ(r.state->fieldCount, 2u + 6u + 6u + 6u);
    // All 20 fields counted above come off the opponent's hold, including the last 6, which are
    // added without another boundary: 50 - 20 = 30.
    EXPECT_EQ(r.image().readByte(kOpponentHold), 50 - 20) << "the same fields lower the hold";
    EXPECT_EQ(r.image().readByte(kHold), 0);
    EXPECT_EQ(r.image().readByte(kSecondCountdown), 0);
    EXPECT_EQ(r.image().readByte(0x1BBAC), 0x0E) << "one count per half tick";
    EXPECT_EQ(r.image().readByte(0x5D724), 0x80);
    EXPECT_EQ(r.image().readByte(0x1BB72), 0x80);
    EXPECT_EQ(r.image().readWord(0x1BB1A), 0);
    EXPECT_EQ(r.image().readWord(0x69EDE), 0x8020);
    EXPECT_EQ(r.image().readByte(0x1BB1C), 6) << "the car stands on the restart segment";

    // The tick's own writes, the audio stop, the restart's player steps, then the ten writes
    // of cue 7 as the image stood after the last boundary.
    const std::vector<CustomChipWrite>& queue = r.state->registerWriteQueue;
    // One own write, two for the audio stop and ten for the cue make 13. The assertion ends the
    // test early, because the indexing and `queue.end() - 10` below need those entries to exist.
    ASSERT_GE(queue.size(), 13u);
    EXPECT_EQ(queue[0], own);
    EXPECT_EQ(queue[1], (CustomChipWrite{0xDFF096, 0x000F, 0}));
    EXPECT_EQ(queue[2], (CustomChipWrite{0xDFF09A, 0x0780, 0}));
    ASSERT_NE(r.lastImage, nullptr);
    SoundWords words{};
    const std::uint32_t wordAddresses[] = {0xF350, 0xF354, 0xF358, 0xF35C, 0xF3EE};
    // The loop is bounded by the size of `words`, so the address list must keep one entry for each
    // sound word, in the order buildSampleStartWrites takes them.
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = r.lastImage->readWord(wordAddresses[i]);
    }
    const CustomChipWriteList cue7 =
        buildSampleStartWrites(7, readSoundEffectTable(*r.lastImage), words);
    const std::vector<CustomChipWrite> tail(queue.end() - 10, queue.end());
    EXPECT_EQ(tail, std::vector<CustomChipWrite>(cue7.begin(), cue7.end()));
}

TEST(RestartSequence, RaisesItsHalfTicksWithoutStoppingTheAudio) {
    RecordingState r;
    r.image().writeByte(kHold, 0);
    runRestartSequence(*r.state, 6);
    EXPECT_EQ(r.stages, (Stages{S4, S1, S6, S4, S1, S2, S6}));
    EXPECT_EQ(r.state->restartCount, 1u);
    // The first boundary finds 0 and stores 6, the second counts that 6 and stores another, and
    // the sequence adds the one left over: 12 in total.
    EXPECT_EQ(r.state->fieldCount, 0u + 6u + 6u);
    EXPECT_EQ(r.state->outerAction, kOuterRunning) << "the sequence leaves the outer action";
    const std::vector<CustomChipWrite>& queue = r.state->registerWriteQueue;
    ASSERT_GE(queue.size(), 10u);
    // A sample start is ten writes, so the two writes of an audio stop would leave a remainder of
    // 2. That stop belongs to resolveOuterAction, not to the sequence.
    EXPECT_EQ(queue.size() % 10, 0u) << "whole sample starts only, no audio stop";
    EXPECT_NE(queue[0], (CustomChipWrite{0xDFF096, 0x000F, 0}));
}

TEST(RestartSequence, ASegmentWithoutRestartsSearchesBackToTheLastOneAllowed) {
    // Segments 1 and 2 refuse restarts, so a restart from 2 lands on segment 0.
    RecordingState r;
    runRestartSequence(*r.state, 2);
    EXPECT_EQ(r.image().readByte(0x1BB1C), 0);
}

TEST(LapTrail, HidesAllThirtyTwoParticlesAndNothingElse) {
    ChipRamImage image = test::raceReadyImage();
    // Fills the trail and 16 bytes on either side with a pattern that depends on the address. The
    // 32 words run from 0x1C3C0 to 0x1C3FF, and the byte just before them holds 0x39.
    for (std::uint32_t a = 0x1C3B0; a < 0x1C410; ++a) {
        image.writeByte(a, static_cast<std::uint8_t>(a * 7));
    }
    writeLapTrail(image);
    for (std::uint32_t k = 0; k < 32; ++k) {
        EXPECT_EQ(image.readWord(0x1C3C0 + 2 * k), 0x00D4) << "particle " << k;
    }
    EXPECT_EQ(image.readByte(0x1C3BF), static_cast<std::uint8_t>(0x1C3BF * 7));
    EXPECT_EQ(image.readByte(0x1C400), static_cast<std::uint8_t>(0x1C400 * 7));
}

// The session's race transitions.
class RaceExits : public ::testing::Test {
protected:
    void SetUp() override {
        session.beginLiveScene(test::raceReadyImage(), test::syntheticGamePayload(), L"");
    }
    // Refers to the scene's own image, so writes change the race itself; a test that compares
    // before and after has to take a copy first.
    ChipRamImage& live() { return session.scene()->state.image; }

    LiveSession session;
};

TEST_F(RaceExits, WithoutARaceEveryTransitionIsRefused) {
    LiveSession empty;
    ChipRamImage out;
    const auto message = [](auto&& call) {
        return fixtures::thrownMessage<std::logic_error>(call);
    };
    EXPECT_EQ(message([&] { empty.quitRace(); }), "Race quit requires a live scene");
    EXPECT_EQ(message([&] { empty.exitRace(out); }), "Race exit requires a terminal transition");
    EXPECT_EQ(message([&] { empty.exitAtCheckpoint(out); }),
              "Checkpoint exit requires a finished race");
    // A running race cannot be left either, and nothing changes.
    const ChipRamImage before = live();
    EXPECT_EQ(message([&] { session.exitRace(out); }), "Race exit requires a terminal transition");
    EXPECT_EQ(message([&] { session.exitAtCheckpoint(out); }),
              "Checkpoint exit requires a finished race");
    EXPECT_EQ(live(), before);
}

TEST_F(RaceExits, QuittingARunningRaceMarksBothFrames) {
    live().writeByte(kRaceComplete, 0);
    session.quitRace();
    EXPECT_EQ(session.scene()->state.outerAction, kOuterQuit);
    EXPECT_TRUE(session.isRaceOver());
    EXPECT_EQ(live().readByte(0x1BBB4), 0xC0);
    // No tick has been advanced here, so the quit itself must mark the frames already held,
    // including the copy of the action in their audio part.
    ASSERT_EQ(session.presentationFrames().size(), 2u);
    for (const PresentationFrame& frame : session.presentationFrames()) {
        EXPECT_EQ(frame.outerAction, kOuterQuit);
        EXPECT_EQ(frame.audio.outerAction, kOuterQuit);
    }
    EXPECT_EQ(session.renderCacheIndex(), -1);
}

TEST_F(RaceExits, QuittingAFinishedRaceKeepsItFinished) {
    session.scene()->state.outerAction = kOuterFinished;
    const ChipRamImage before = live();
    session.quitRace();
    EXPECT_EQ(session.scene()->state.outerAction, kOuterFinished);
    EXPECT_EQ(live(), before);
    // The action was set directly on the state, so the frames never received it. A 0 here shows
    // that quitting a finished race leaves the frames alone too.
    EXPECT_EQ(session.presentationFrames().back().outerAction, 0u);
}

TEST_F(RaceExits, ExitRunsTheOriginalExitOnTheLiveImageAndHandsItOver) {
    live().writeLong(0x625A2, 0x11223344);
    live().writeByte(0x625A6, 0x99);
    live().writeByte(0x5D724, 0x80);
    // The exit is refused while the race runs, so it has to be quit first.
    session.quitRace();
    ChipRamImage out;
    session.exitRace(out);
    EXPECT_EQ(out, live());
    EXPECT_EQ(live().readByte(0x5D724), 0);
    EXPECT_EQ(live().readByte(0x57C5B), 0x80);
    EXPECT_EQ(live().readWord(0x69EDE), 0x0020);
    // The long from 0x625A2 arrives with its second-highest byte replaced by the one from 0x625A6:
    // 0x11223344 and 0x99 give 0x11993344.
    EXPECT_EQ(live().readLong(0x636B8), 0x11993344u);
}

// The checkpoint does the exit's work on a copy. The inequality shows that the work was really
// done, and the equality at the end that the later exit yields the same image.
TEST_F(RaceExits, ACheckpointLeavesTheLiveImageAndMatchesTheLaterExit) {
    session.quitRace();
    const ChipRamImage before = live();
    ChipRamImage checkpoint;
    session.exitAtCheckpoint(checkpoint);
    EXPECT_EQ(live(), before);
    EXPECT_NE(checkpoint, before);
    ChipRamImage left;
    session.exitRace(left);
    EXPECT_EQ(left, checkpoint);
}

// A local championship race of driver 10 with an opponent: its car came out of the race with 4
// holes left (it went in with the driver's 9, the race having kept the 10 of before), and its
// race time is driver 10's clock 22.
class LocalChampionshipExits : public RaceExits {
protected:
    void SetUp() override {
        // Must come first, because live() needs the scene that the base fixture begins.
        RaceExits::SetUp();
        live().writeByte(0x5EB76, 1);
        live().writeByte(0x5EB79, 10);
        live().writeByte(0x1C9CE, 0);
        // Bit 7 marks the opponent the championship step depends on; the OR keeps the other seven
        // bits as the image had them.
        live().writeByte(0x1CA22, static_cast<std::uint8_t>(live().readByte(0x1CA22) | 0x80));
        live().writeByte(kDriverHoles, 9);
        live().writeByte(0x1C9CF, 4);
        live().writeByte(0x1BBB5, 10);
        // With 4 the race counts as run to its end; the test of an unfinished race lowers it to 2.
        live().writeByte(0x1BB20, 4);
        live().writeByte(kDriverTime, 0x42);
        // Makes the race terminal directly, so these tests can exit without calling quitRace,
        // which would make it a quit race.
        session.scene()->state.outerAction = kOuterFinished;
    }

    static constexpr std::uint32_t kDriverHoles = 0x1CA36 + 10;
    // Driver 10 uses clock 12 + 10 = 22. The same index applies to the other two time fields, at
    // 0x1C908 and 0x1C920.
    static constexpr std::uint32_t kDriverTime = 0x1C938 + 22;  // its hundredths
};

// The step moves two values: the 4 holes at 0x1C9CF replace the driver's 9, and the 10 kept at
// 0x1BBB5 goes back to 0x1C9CF.
TEST_F(LocalChampionshipExits, TheExitKeepsTheDriversHolesOnce) {
    ChipRamImage first;
    ChipRamImage second;
    ChipRamImage checkpoint;
    session.exitRace(first);
    EXPECT_EQ(first.readByte(kDriverHoles), 4);
    EXPECT_EQ(first.readByte(0x1C9CF), 10) << "the race's holes left are put back";
    EXPECT_EQ(first.readByte(kDriverTime), 0x42) << "a finished race keeps its time";
    // A second application would store the 10 put back as the driver's holes.
    session.exitRace(second);
    session.exitAtCheckpoint(checkpoint);
    EXPECT_EQ(second, first);
    EXPECT_EQ(checkpoint, first);
}

// A checkpoint must not count as the live image's own step. If it did, the later exit would skip
// the step and leave 9 holes where the checkpoint has 4.
TEST_F(LocalChampionshipExits, ACheckpointThenTheExitApplyTheStepOnceToEachImage) {
    ChipRamImage checkpoint;
    ChipRamImage left;
    session.exitAtCheckpoint(checkpoint);
    EXPECT_EQ(live().readByte(kDriverHoles), 9) << "the live image is left as it was";
    EXPECT_EQ(checkpoint.readByte(kDriverHoles), 4);
    session.exitRace(left);
    EXPECT_EQ(left, checkpoint);
}

TEST_F(LocalChampionshipExits, AnUnfinishedRaceLosesTheDriversTime) {
    // Only the time depends on the race having been completed: all three of its fields are
    // cleared, while the 4 holes are still stored for the driver.
    live().writeByte(0x1BB20, 2);
    ChipRamImage left;
    session.exitRace(left);
    EXPECT_EQ(left.readByte(kDriverTime), 0);
    EXPECT_EQ(left.readByte(0x1C920 + 22), 0);
    EXPECT_EQ(left.readByte(0x1C908 + 22), 0);
    EXPECT_EQ(left.readByte(kDriverHoles), 4);
}

TEST_F(LocalChampionshipExits, WithoutAnOpponentTheStepDoesNotApply) {
    // Clears bit 7 alone, undoing the fixture's opponent. The driver then keeps the 9 holes from
    // before the race.
    live().writeByte(0x1CA22, static_cast<std::uint8_t>(live().readByte(0x1CA22) & 0x7F));
    ChipRamImage left;
    session.exitRace(left);
    EXPECT_EQ(left.readByte(kDriverHoles), 9);
}

// A race whose driver is not one of the local drivers is refused before anything changes.
TEST_F(LocalChampionshipExits, AnInvalidDriverIsRefused) {
    live().writeByte(0x5EB79, 8);
    const ChipRamImage before = live();
    ChipRamImage out;
    // Both ways out are tried on the same session, so a refused exit must not let the checkpoint
    // after it through.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { k == 0 ? session.exitRace(out) : session.exitAtCheckpoint(out); }),
                  "Invalid local player ID")
            << "left the race of a driver who is not local";
    }
    EXPECT_EQ(live(), before);
}

}  // namespace
}  // namespace tvn

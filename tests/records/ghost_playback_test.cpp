/*
 * Follows a recorded ghost lap from storage to display: keeping the fastest lap of a key, blending
 * two presentation poses, fading the ghost in and out, and turning a lap's samples plus a time
 * into a pose. The playback tests at the end join these parts: an entry's start time turns frame
 * time into lap time, the samples give the pose, and the bridge state adds fade steps. Playback
 * times are in microseconds, while the fade timeline takes seconds. The helpers build evenly
 * spaced input so that rounding and wrapping can be checked with exact numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/synthetic_trig_tables.h"
#include "fixtures/thrown_message.h"
#include "race/track/observer_transform_builder.h"
#include "record_fixtures.h"
#include "records/ghost/ghost_library.h"
#include "records/ghost/ghost_playback.h"
#include "records/ghost/replay_snapshot_blend.h"

namespace tvn::runtime {
namespace {

using fixtures::invalidArgumentOf;

// Built at the first call and shared after that. Poses and blends use the same table, so an
// observer rebuilt by a blend can be compared exactly with one made by pose().
const QuarterCosineTable& cosineTable() {
    static const QuarterCosineTable table = fixtures::syntheticQuarterCosine();
    return table;
}

// Overrides the owner and time of the fixture lap. The default track 3 is the one in the {owner,
// 3, 0} keys looked up below.
GhostLap lapOf(std::string owner, std::uint32_t hundredths, std::uint32_t track = 3) {
    GhostLap lap = test_records::ghostLap(track);
    lap.owner = std::move(owner);
    lap.hundredths = hundredths;
    return lap;
}

TEST(GhostLibrary, KeepsOnlyStrictlyFasterLaps) {
    GhostLibrary library;
    const std::string owner = test_records::kOwner;
    EXPECT_TRUE(library.offer(lapOf(owner, 6'500)));
    const auto held = library.find({owner, 3, 0});
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(library.offer(lapOf(owner, 6'500)));
    EXPECT_FALSE(library.offer(lapOf(owner, 6'501)));
    // The pointers are compared, not the contents: a refused offer must leave the very same lap
    // object in place.
    EXPECT_EQ(library.find({owner, 3, 0}), held);
    EXPECT_TRUE(library.offer(lapOf(owner, 6'499)));
    EXPECT_EQ(library.find({owner, 3, 0})->hundredths, 6'499u);
    EXPECT_EQ(held->hundredths, 6'500u) << "the replaced lap stays whole for its holders";
    EXPECT_EQ(library.find({owner, 3, 1}), nullptr) << "the Super league is another key";
}

TEST(GhostLibrary, ErasesOneKeyOrAllOfOneOwner) {
    GhostLibrary library;
    const std::string owner = test_records::kOwner;
    // Equal times leave the keys as the difference that counts: two tracks of one owner, and track
    // 3 again under a name cut to 31 characters.
    library.offer(lapOf(owner, 100, 3));
    library.offer(lapOf(owner, 100, 4));
    library.offer(lapOf(owner.substr(0, 31), 100, 3));  // a prefix is another owner
    library.erase({owner, 4, 0});
    EXPECT_EQ(library.find({owner, 4, 0}), nullptr);
    EXPECT_NE(library.find({owner, 3, 0}), nullptr);
    library.eraseOwner(owner);
    EXPECT_EQ(library.find({owner, 3, 0}), nullptr);
    EXPECT_NE(library.find({owner.substr(0, 31), 3, 0}), nullptr);
}

// The observer is computed last, from the camera fields set above it. A test that changes a field
// afterwards keeps the old observer words, which makes it visible whether a blend reads those
// words or rebuilds them.
PresentationPose pose(std::uint32_t x, std::uint16_t yaw) {
    PresentationPose p;
    p.cameraX = x;
    p.cameraY = 0x10000;
    p.cameraZ = 0x2000000;
    p.yaw = yaw;
    p.observer = buildObserverTransform(
        {p.cameraX, p.cameraY, p.cameraZ, p.pitch, p.yaw, p.roll, p.cameraHeight}, cosineTable());
    return p;
}

TEST(ReplaySnapshotBlend, RefusesFractionsThatAreNotFiniteAndClampsTheOthers) {
    const PresentationPose a = pose(100, 0x0000);
    const PresentationPose b = pose(200, 0x1000);
    // Infinities must be refused before clamping, since a clamp would turn them into a valid 0 or
    // 1. NaN compares false with both bounds and needs a check of its own.
    for (const double f : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(invalidArgumentOf([&] { interpolateReplaySnapshots(a, b, f, cosineTable()); }),
                  "Replay interpolation fraction must be finite");
    }
    // At or beyond an end the whole pose, observer included, must equal that end: -3.0 acts as 0
    // and 7.0 as 1.
    EXPECT_EQ(interpolateReplaySnapshots(a, b, 0.0, cosineTable()), a);
    EXPECT_EQ(interpolateReplaySnapshots(a, b, -3.0, cosineTable()), a);
    EXPECT_EQ(interpolateReplaySnapshots(a, b, 1.0, cosineTable()), b);
    EXPECT_EQ(interpolateReplaySnapshots(a, b, 7.0, cosineTable()), b);
}

TEST(ReplaySnapshotBlend, TakesTheShortWayRoundAndRoundsHalvesToEven) {
    // As a signed 16-bit difference, 0x0010 - 0xFFF0 is 0x20. Half of it, 0x10, added to 0xFFF0
    // wraps to 0.
    PresentationPose a = pose(100, 0xFFF0);
    PresentationPose b = pose(103, 0x0010);
    a.cameraZ = 0x7FFFFFFF;  // the position difference is a signed 32-bit value
    // 0x80000001 - 0x7FFFFFFF is 2, so halfway adds 1 and gives 0x80000000. Reading the two
    // coordinates as signed numbers first would make them almost the full 32-bit range apart.
    b.cameraZ = 0x80000001;
    // Each blend adds round(f x d) to the first value.
    a.pitch = 0x0001;
    b.pitch = 0x0004;  // 1 + round(1.5) = 3
    a.roll = 0x0003;
    b.roll = 0x0004;  // 3 + round(0.5) = 3
    a.speed = 10;
    b.speed = 15;  // 10 + round(2.5) = 12
    const PresentationPose m = interpolateReplaySnapshots(a, b, 0.5, cosineTable());
    EXPECT_EQ(m.yaw, 0x0000) << "0xFFF0 halfway to 0x0010 is 0, not 0x8000";
    EXPECT_EQ(m.cameraX, 102u) << "100 + round(1.5)";
    EXPECT_EQ(m.cameraZ, 0x80000000u);
    EXPECT_EQ(m.pitch, 3);
    EXPECT_EQ(m.roll, 3);
    EXPECT_EQ(m.speed, 12);
    b.cameraX = 101;
    EXPECT_EQ(interpolateReplaySnapshots(a, b, 0.5, cosineTable()).cameraX, 100u)
        << "100 + round(0.5) keeps 100";
    // The observer is built from the blended camera: yaw 0 is quadrant 0.
    EXPECT_EQ(m.observer.quadrant, 0);
    EXPECT_EQ(m.observer.x, 102u);
}

TEST(ReplaySnapshotBlend, BlendsTheStoredObserverWordsAndTheRollRoundTheCircle) {
    PresentationPose a = pose(100, 0);
    PresentationPose b = pose(100, 0);
    // Both cameras are equal, so rebuilding from the camera could not produce these in-between
    // values. They must come from the words stored in the two observers.
    a.observer.eyeHeight = -10;
    b.observer.eyeHeight = 20;
    a.observer.pitchOffset = 32'000;
    // The difference of -64,000 is 1,536 in signed 16-bit arithmetic. Half of that is 768, and
    // 32,000 + 768 = 32,768 wraps to -32,768.
    b.observer.pitchOffset = -32'000;  // the short way is through -32,768
    a.observer.rollSine = 0;
    a.observer.rollCosine = 32'767;  // angle 0
    b.observer.rollSine = 32'767;
    b.observer.rollCosine = 0;  // angle pi / 2
    PresentationPose m = interpolateReplaySnapshots(a, b, 0.5, cosineTable());
    EXPECT_EQ(m.observer.eyeHeight, 5);
    EXPECT_EQ(m.observer.pitchOffset, -32'768);
    // pi / 4: 0.70710678 x 32,768 = 23,170.475 rounds to 23,170.
    EXPECT_EQ(m.observer.rollSine, 23'170);
    EXPECT_EQ(m.observer.rollCosine, 23'170);
    // From pi to -pi / 2 the short way passes 5 pi / 4.
    a.observer.rollSine = 0;
    a.observer.rollCosine = -32'767;
    b.observer.rollSine = -32'767;
    b.observer.rollCosine = 0;
    m = interpolateReplaySnapshots(a, b, 0.5, cosineTable());
    EXPECT_EQ(m.observer.rollSine, -23'170);
    EXPECT_EQ(m.observer.rollCosine, -23'170);
    // A full cosine of 1 would be 32,768: clamped.
    a.observer.rollSine = 0;
    a.observer.rollCosine = 32'767;
    b.observer.rollSine = 0;
    b.observer.rollCosine = 32'767;
    EXPECT_EQ(interpolateReplaySnapshots(a, b, 0.5, cosineTable()).observer.rollCosine, 32'767);
}

TEST(ReplaySnapshotBlend, BlendsAnObjectOnlyWhenItsWidthIsTheSame) {
    PresentationPose a = pose(100, 0);
    PresentationPose b = pose(100, 0);
    // The third number is the width. Object 0 has width 5 on both sides and is blended, giving 20
    // + 5 = 25 and 30 + 5 = 35. Object 51 goes from 5 to 6 and keeps the first pose's placement
    // whole, so the choice is made per object.
    a.objects[0] = {10, 20, 5, 30};
    b.objects[0] = {20, 40, 5, 50};
    a.objects[51] = {10, 20, 5, 30};
    b.objects[51] = {20, 40, 6, 50};
    const PresentationPose m = interpolateReplaySnapshots(a, b, 0.25, cosineTable());
    EXPECT_EQ(m.objects[0], (PoseObjectPlacement{12, 25, 5, 35}));  // 12.5 rounds to 12
    EXPECT_EQ(m.objects[51], a.objects[51]);
}

TEST(GhostFadeTimeline, FadesToEachNewTargetOverAQuarterSecond) {
    GhostFadeTimeline fade;
    // A timeline without steps means a fully visible ghost, so an entry that was never observed
    // still shows.
    EXPECT_EQ(fade.opacityAt(5.0), 1.0);
    EXPECT_FALSE(fade.hiddenAt(5.0));
    fade.observe(1.0, 0, false, false);  // off the bridge: visible, one step to 1
    ASSERT_EQ(fade.steps().size(), 1u);
    EXPECT_EQ(fade.steps()[0], (GhostFadeStep{1.0, 1.0, 1.0, false}));
    fade.observe(2.0, 2, false, false);  // on the bridge and differing: hide
    EXPECT_EQ(fade.steps().back(), (GhostFadeStep{2.0, 1.0, 0.0, true}));
    // A fade lasts 0.24 seconds: 0.06 seconds in, a quarter of it is done and the opacity is 0.75.
    EXPECT_DOUBLE_EQ(fade.opacityAt(2.06), 0.75);
    EXPECT_DOUBLE_EQ(fade.opacityAt(2.24), 0.0);
    // The hidden flag switches at once with the step, while the opacity is still falling. A time
    // before the step gets the state that held then.
    EXPECT_TRUE(fade.hiddenAt(2.1));
    EXPECT_FALSE(fade.hiddenAt(1.9));
    fade.observe(2.12, 2, true, false);  // matching again, still on the bridge: stays hidden
    EXPECT_EQ(fade.steps().size(), 2u);
    fade.observe(2.12, 0, false, false);  // off the bridge: back from where the fade stands
    const GhostFadeStep back = fade.steps().back();
    EXPECT_EQ(back.time, 2.12);
    EXPECT_NEAR(back.from, 0.5, 1e-12);
    EXPECT_EQ(back.to, 1.0);
    EXPECT_FALSE(back.hidden);
    // The way back starts at 0.5 and also takes 0.24 seconds, so after 0.12 seconds half of the
    // remaining 0.5 is added.
    EXPECT_NEAR(fade.opacityAt(2.24), 0.75, 1e-12);
    // An equal time is accepted, as the two observations at 2.12 show; an earlier one is refused.
    // NaN has no order, so a plain "earlier than" comparison would let it pass.
    EXPECT_EQ(invalidArgumentOf([&] { fade.observe(2.11, 0, false, false); }),
              "Ghost observations must be chronological");
    EXPECT_EQ(invalidArgumentOf([&] { fade.observe(std::nan(""), 0, false, false); }),
              "Ghost observations must be chronological");
    EXPECT_EQ(invalidArgumentOf([&] { fade.opacityAt(-0.1); }), "Invalid ghost presentation time");
    EXPECT_EQ(invalidArgumentOf([&] { fade.hiddenAt(std::nan("")); }),
              "Invalid ghost presentation time");
}

TEST(GhostFadeTimeline, ARestartJumpsInsteadOfFading) {
    GhostFadeTimeline fade;
    // The first observation may already hide the ghost. It fades from 1.0, the opacity of the
    // empty timeline.
    fade.observe(0.0, 2, false, false);
    EXPECT_EQ(fade.steps().back(), (GhostFadeStep{0.0, 1.0, 0.0, true}));
    fade.observe(1.0, 3, false, true);  // a restart shows the ghost again at once...
    // A jump has the same value in from and to, so there is nothing to fade between.
    EXPECT_EQ(fade.steps().back(), (GhostFadeStep{1.0, 0.0, 0.0, true}))
        << "...unless its bridge still differs";
    // Without a restart, a match on the bridge leaves a hidden ghost hidden, as in the test above.
    // With one, the match is enough to show it.
    fade.observe(2.0, 3, true, true);
    EXPECT_EQ(fade.steps().back(), (GhostFadeStep{2.0, 1.0, 1.0, false}));
    EXPECT_EQ(fade.opacityAt(2.0), 1.0);
    fade.observe(3.0, 0, false, true);  // same target: a jump step all the same
    EXPECT_EQ(fade.steps().size(), 4u);
}

// Samples a tick apart from -20,000: positions grow by 1,200 a tick, the yaw by 0x100.
std::vector<GhostSample> samples() {
    std::vector<GhostSample> list;
    for (std::int64_t k = 0; k < 5; ++k) {
        GhostSample s;
        // The times are -20,000, 100,000, 220,000, 340,000 and 460,000. Lap time 0 falls between
        // the first two samples, and a lap of 400,000 ends halfway between the last two.
        s.time = -20'000 + 120'000 * k;
        s.x = static_cast<std::uint32_t>(0x100'0000 + 1'200 * k);
        s.y = 0x1'0000;
        s.z = 0x200'0000;
        s.yaw = static_cast<std::uint16_t>(0x100 * k);
        s.fadeWord = 0x200;
        list.push_back(s);
    }
    return list;
}

TEST(SamplePoseAt, HoldsInterpolatesAndFadesOutAfterTheEnd) {
    std::vector<GhostSample> list = samples();
    const std::int64_t duration = 400'000;
    // Before the first sample: the first sample.
    SampledPoseAt at = samplePoseAt(list, duration, -50'000, true, cosineTable());
    EXPECT_EQ(at.sample, 0u);
    EXPECT_EQ(at.pose.x, 0x100'0000);
    // A quarter of the way from sample 1 (100,000) to sample 2.
    at = samplePoseAt(list, duration, 130'000, true, cosineTable());
    EXPECT_EQ(at.sample, 1u);
    EXPECT_EQ(at.pose.x, 0x100'0000 + 1'200 + 300);
    EXPECT_EQ(at.pose.yaw, 0x140);
    EXPECT_EQ(at.pose.fadeWord, 0x200);
    // With interpolation off, the pose is that of sample 1 unchanged until the next sample is
    // reached.
    EXPECT_EQ(samplePoseAt(list, duration, 130'000, false, cosineTable()).pose.x,
              0x100'0000 + 1'200);
    // The sample after a restart is never blended with the one before it.
    list[2].restarted = true;
    EXPECT_EQ(samplePoseAt(list, duration, 130'000, true, cosineTable()).pose.x,
              0x100'0000 + 1'200);
    // The end: held at the duration, fading over 240,000 microseconds.
    EXPECT_EQ(samplePoseAt(list, duration, duration, true, cosineTable()).endFade, 1.0);
    // The pose is taken at 400,000, not at 520,000: 60,000 of 120,000 past sample 3 adds half of
    // 1,200. Only the fade goes on with time, and it stays at 0 once it gets there.
    at = samplePoseAt(list, duration, duration + 120'000, true, cosineTable());
    EXPECT_EQ(at.endFade, 0.5);
    EXPECT_EQ(at.pose.x, 0x100'0000 + 3 * 1'200 + 600) << "held at the lap's end";
    EXPECT_EQ(samplePoseAt(list, duration, duration + 240'000, true, cosineTable()).endFade, 0.0);
    EXPECT_EQ(samplePoseAt(list, duration, duration + 999'000, true, cosineTable()).endFade, 0.0);
}

TEST(GhostPose, ScalesThePositionAndTakesTheHeightFromTheFadeWord) {
    // Positions are 16.16 fixed point: 0x18000 / 65,536 is 1.5, and negative values keep their
    // sign.
    const GhostPose pose = ghostPoseFromSample({0x18000, -0x8000, 0x10000, 1, 2, 3, 0x0200});
    EXPECT_EQ(pose.x, 1.5);
    EXPECT_EQ(pose.y, -0.5);
    EXPECT_EQ(pose.z, 1.0);
    EXPECT_EQ(pose.yaw, 2);
    EXPECT_EQ(pose.heightOffset, 0.75);  // 512 / 256 - 1.25
    // 256 / 256 - 1.25 would be -0.25, but the offset does not go below 0.
    EXPECT_EQ(ghostPoseFromSample({0, 0, 0, 0, 0, 0, 0x0100}).heightOffset, 0.0);
    // Large words give the same offset as 4,607, so the height has an upper limit. 0x8000, the
    // sign bit of a 16-bit word, gives 0 instead of that limit.
    EXPECT_EQ(ghostPoseFromSample({0, 0, 0, 0, 0, 0, 0x7FFF}).heightOffset, 4607 / 256.0 - 1.25);
    EXPECT_EQ(ghostPoseFromSample({0, 0, 0, 0, 0, 0, 0x8000}).heightOffset, 0.0);
}

std::shared_ptr<const RecordedLap> lapWith(std::vector<GhostSample> list, std::int64_t elapsed) {
    auto lap = std::make_shared<RecordedLap>();
    lap->samples = std::move(list);
    lap->elapsed = elapsed;
    return lap;
}

TEST(GhostPlayback, AQueueShowsTheNewestLapStartedAtOrBeforeTheTime) {
    GhostPlaybackQueue queue;
    GhostPlayback first;
    first.startTime = 1'000'000;
    first.lap = lapWith(samples(), 400'000);
    queue.push_back(first);
    GhostPlayback second;
    second.startTime = 1'500'000;
    second.lap = lapWith(samples(), 400'000);
    queue.push_back(second);

    // One microsecond before the first start no lap has begun, and the reading is invalid. The
    // start itself counts as begun, as the reading at 1,500,000 shows.
    EXPECT_FALSE(ghostPoseOf(queue, 999'999, true, cosineTable()).valid);
    GhostPoseReading reading = ghostPoseOf(queue, 1'130'000, true, cosineTable());
    ASSERT_TRUE(reading.valid);
    EXPECT_EQ(reading.timeIntoLap, 130'000);
    EXPECT_EQ(reading.lap, first.lap);
    EXPECT_EQ(reading.pose.x, (0x100'0000 + 1'500) / 65'536.0);
    EXPECT_EQ(reading.opacity, 1.0);
    EXPECT_FALSE(reading.finished);
    // Past the first lap's end, before the second starts: finished, fading.
    reading = ghostPoseOf(queue, 1'460'000, true, cosineTable());
    // 460,000 into the lap is 60,000 past its end, a quarter of the 240,000 fade. The entry's own
    // fade timeline has no steps, so the loss of opacity comes from the end of the lap.
    EXPECT_TRUE(reading.finished);
    EXPECT_DOUBLE_EQ(reading.opacity, 0.75);
    reading = ghostPoseOf(queue, 1'500'000, true, cosineTable());
    EXPECT_EQ(reading.lap, second.lap);
    EXPECT_EQ(reading.timeIntoLap, 0);
    // An entry without a lap shows nothing.
    queue.back().lap.reset();
    EXPECT_FALSE(ghostPoseOf(queue, 1'600'000, true, cosineTable()).valid);
}

TEST(GhostPlayback, TheBridgeStateDecidesTheFade) {
    std::vector<GhostSample> list = samples();
    GhostBridgeRecord up = test_records::recordedLap(5).bridgeRecords[0];
    GhostBridgeRecord down = up;
    // One differing section is enough to make the two bridge records unequal.
    down.sections[1] = 0x0200;
    for (GhostSample& s : list) {
        // Samples refer to their bridge state by index into the lap's bridgeRecords, so index 0
        // needs the one record stored below.
        s.bridgeRecord = 0;
        s.bridgePhase = 2;
    }
    list[3].restarted = true;
    auto lap = std::make_shared<RecordedLap>();
    lap->samples = list;
    lap->bridgeRecords = {up};
    lap->elapsed = 400'000;
    GhostPlayback entry;
    entry.startTime = 1'000'000;
    entry.lap = lap;

    MovementObservation o;
    o.frameTime = 1'000'000;
    o.bridge = up;
    updatePlaybackFade(entry, o);  // the bridges match
    EXPECT_EQ(entry.fade.steps().back().to, 1.0);
    // 120,000 into the lap the sample in force is number 1. Its record says up and the observed
    // bridge is down, so the ghost starts to hide at 1.12 seconds.
    o.frameTime = 1'120'000;
    o.bridge = down;
    updatePlaybackFade(entry, o);
    EXPECT_EQ(entry.fade.steps().back(), (GhostFadeStep{1.12, 1.0, 0.0, true}));
    // Sample 3 (at 340,000) was taken at a restart: the ghost jumps back once, not twice.
    o.frameTime = 1'340'000;
    o.bridge = up;
    updatePlaybackFade(entry, o);
    EXPECT_EQ(entry.fade.steps().back(), (GhostFadeStep{1.34, 1.0, 1.0, false}));
    // 350,000 still falls on sample 3 with its restart mark. A jump adds a step even when the
    // target is unchanged, so handling the mark again would show up in this count.
    const std::size_t steps = entry.fade.steps().size();
    o.frameTime = 1'350'000;
    updatePlaybackFade(entry, o);
    EXPECT_EQ(entry.fade.steps().size(), steps);
    // After the lap: nothing.
    o.frameTime = 1'400'001;
    o.bridge = down;
    updatePlaybackFade(entry, o);
    EXPECT_EQ(entry.fade.steps().size(), steps);

    auto broken = std::make_shared<RecordedLap>(*lap);
    // Index 1 lies past the single bridge record. The lookup must throw instead of reading beyond
    // the vector.
    broken->samples[0].bridgeRecord = 1;
    GhostPlayback bad;
    bad.lap = broken;
    o.frameTime = 0;
    EXPECT_THROW(updatePlaybackFade(bad, o), std::out_of_range);
}

}  // namespace
}  // namespace tvn::runtime

/*
 * Drives scripted races through LiveSession and proves that two sessions given the same input stay
 * identical. scriptedControls expands the script to one mask per tick, a HeadlessRace passes a
 * mask to its session and hands back the stages that tick raised, and checkStages judges their
 * order. The tests step two races side by side and compare their images after each tick. The
 * frozen hashes then tie the result to fixed values, so a change that alters both races alike
 * still fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fnv1a64.h"
#include "live/live_session.h"
#include "live/native_tick_pipeline.h"
#include "race/player/control_mask.h"
#include "race/support/frozen_hashes.h"
#include "race/support/race_ready_image.h"

namespace tvn {
namespace {

using state::replay::ReplayPresentationStage;
using Stages = std::vector<ReplayPresentationStage>;

// A scripted drive: runs of one control mask, repeated until the race has its ticks.
struct ControlRun {
    std::uint32_t mask;
    std::uint32_t ticks;
};
// One pass lasts 40+15+20+25+12+10+8+5+3+6 = 144 ticks. The frozen hashes below depend on the
// order, the masks and the lengths, so editing a run changes the result the races are held to. One
// run holds all five controls at once, so opposite directions reach the session together too.
constexpr ControlRun kScript[] = {
    {kControlUp, 40},
    {kControlUp | kControlRight, 15},
    {kControlUp, 20},
    {kControlUp | kControlLeft, 25},
    {kControlUp | kControlFire, 12},
    {0, 10},
    {kControlDown, 8},
    {kControlLeft, 5},
    {kControlUp | kControlDown | kControlLeft | kControlRight | kControlFire, 3},
    {kControlRight | kControlFire, 6},
};

std::vector<std::uint32_t> scriptedControls(std::size_t ticks) {
    std::vector<std::uint32_t> controls;
    // Whole passes are appended until there are enough, then the surplus is cut: 1000 ticks take 7
    // passes (1008 masks) and lose 8, while 150 ticks take 2 passes (288 masks) and end 6 ticks
    // into the second.
    while (controls.size() < ticks) {
        for (const ControlRun& run : kScript) {
            controls.insert(controls.end(), run.ticks, run.mask);
        }
    }
    controls.resize(ticks);
    return controls;
}

// One race on the synthetic track 0 with every stage of every tick recorded.
class HeadlessRace {
public:
    explicit HeadlessRace(std::int32_t scheme, const ChipRamImage& image = test::raceReadyImage())
        : scheme_(scheme) {
        session_.beginLiveScene(image, test::syntheticGamePayload(), L"");
        // The callback hangs on the scene, so it is set after beginLiveScene. It captures this, so
        // the race must stay where it was built: a copied or moved race would still write to the
        // old object's stages_.
        session_.scene()->state.stageCallback =
            [this](ReplayPresentationStage stage, const ChipRamImage&, const RaceTimingEffects&) {
                stages_.push_back(stage);
            };
    }

    // Runs one tick and returns the stages it raised.
    Stages tick(std::uint32_t mask) {
        stages_.clear();
        // A restart shows as a changed count, so the count is read before the tick and compared
        // after it. checkStages needs the answer because a restart adds stages of its own.
        const std::uint32_t restarts = session_.scene()->state.restartCount;
        // A failure is noted without leaving the function: the fatal ASSERT macros cannot be used
        // where a value is returned.
        EXPECT_TRUE(session_.advanceLiveTick(mask, 0, scheme_));
        restarted_ = session_.scene()->state.restartCount != restarts;
        return stages_;
    }
    // Speaks of the latest tick alone, and is false before the first.
    bool restarted() const { return restarted_; }

    std::uint64_t imageHash() const { return fnv1a64(image().bytes()); }
    const ChipRamImage& image() const { return session_.scene()->state.image; }
    // Needs at least one stored frame; the tests call it after a tick.
    const PresentationFrame& newestFrame() const { return session_.presentationFrames().back(); }

private:
    std::int32_t scheme_;
    LiveSession session_;
    Stages stages_;
    bool restarted_ = false;
};

// The stages of an ordinary tick: boost (only with fire held), wheel bounce, bridge, race
// timing, timing, then the end of the tick's own (a finish, a frame boundary, a restart).
std::string checkStages(const Stages& stages, std::uint32_t mask, bool restarted) {
    // The index of the next stage to judge. Steps below move it past what they recognise, and a
    // stage left over at the end is an error. An empty result means the order is right. For
    // example, wheelBounce, bridge, raceTiming, timing, frameBoundary takes it from 0 to 5, which
    // is the size, and passes.
    std::size_t at = 0;
    if (at < stages.size() && stages[at] == ReplayPresentationStage::boostUsed) {
        // Fire permits the boost stage but does not demand it: a tick with fire held and no boost
        // passes as well.
        if ((mask & kControlFire) == 0) {
            return "boost used without fire";
        }
        ++at;
    }
    const Stages expected = {ReplayPresentationStage::wheelBounce, ReplayPresentationStage::bridge,
                             ReplayPresentationStage::raceTiming, ReplayPresentationStage::timing};
    for (const ReplayPresentationStage stage : expected) {
        if (at >= stages.size() || stages[at] != stage) {
            return "stage " + std::to_string(static_cast<int>(stage)) + " missing at " +
                   std::to_string(at);
        }
        ++at;
    }
    if (at < stages.size() && stages[at] == ReplayPresentationStage::finish) {
        ++at;
    }
    if (at >= stages.size() || stages[at] != ReplayPresentationStage::frameBoundary) {
        return "no frame boundary";
    }
    ++at;
    if (restarted) {
        // The restart's two half ticks of race logic.
        const Stages restart = {
            ReplayPresentationStage::wheelBounce,   ReplayPresentationStage::raceTiming,
            ReplayPresentationStage::frameBoundary, ReplayPresentationStage::wheelBounce,
            ReplayPresentationStage::raceTiming,    ReplayPresentationStage::bridge,
            ReplayPresentationStage::frameBoundary};
        // The form with four iterators compares the lengths too, so a surplus or absent stage
        // after the boundary also fails here.
        if (!std::equal(restart.begin(), restart.end(), stages.begin() + at, stages.end())) {
            return "restart stages out of order";
        }
        at = stages.size();
    }
    return at == stages.size() ? "" : "unexpected stages after the tick's own";
}

using test::FrozenHashes;

// Frozen image hashes of the scripted races below. The race-ready image starts with a collision
// pending (b 0x1BB46 = 0xA3) and an opponent speed of 0xA77B: the first tick's collision keeps
// that speed (no impulse), and every hash depends on it.
constexpr FrozenHashes kOriginalSchemeRace = {0xE5F843FEBB341E10, 0x0757FA0F4848DFE4};
// Compared after 75 and after 150 ticks, as is the hash pair of the opponent race.
constexpr FrozenHashes kModernSchemeRace = {0x13181F2391B330C7, 0xA4CF929376B53201};
constexpr FrozenHashes kOpponentRace = {0x68A873F676F6209A, 0x54B2D894A62BB63E};

// Bit for bit, with the image hashes compared every 50 ticks as a second witness.
bool sameImage(const HeadlessRace& a, const HeadlessRace& b) {
    const auto x = a.image().bytes();
    const auto y = b.image().bytes();
    // Images of different length count as different.
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

TEST(HeadlessRace, AThousandScriptedTicksRunIdenticallyTwiceWithTheirStagesInOrder) {
    constexpr std::size_t kTicks = 1000;
    const std::vector<std::uint32_t> controls = scriptedControls(kTicks);
    HeadlessRace first(kOriginalDrivingControls);
    HeadlessRace second(kOriginalDrivingControls);
    bool touchedGround = false;
    for (std::size_t t = 0; t < kTicks; ++t) {
        const Stages stages = first.tick(controls[t]);
        const Stages again = second.tick(controls[t]);
        ASSERT_EQ(checkStages(stages, controls[t], first.restarted()), "") << "tick " << t;
        ASSERT_EQ(stages, again) << "tick " << t;
        ASSERT_TRUE(sameImage(first, second)) << "images differ after tick " << t;
        ASSERT_EQ(first.newestFrame(), second.newestFrame()) << "tick " << t;
        if (t % 50 == 49) {
            ASSERT_EQ(first.imageHash(), second.imageHash()) << "tick " << t;
        }
        // t is 499 here, so 500 ticks have run.
        if (t == kTicks / 2 - 1) {
            EXPECT_EQ(first.imageHash(), kOriginalSchemeRace.middle);
        }
        ASSERT_EQ(first.newestFrame().tick, t);
        // A tick spans 120 ms of race time: tick 3 is stamped 360000 microseconds.
        ASSERT_EQ(first.newestFrame().timeMicros, static_cast<std::int64_t>(t) * 120'000);
        ASSERT_EQ(first.newestFrame().controls, controls[t]);
        // One tick with a nonzero byte is enough, whatever later ticks show.
        touchedGround = touchedGround || first.newestFrame().audio.drivingByte != 0;
    }
    EXPECT_EQ(first.imageHash(), kOriginalSchemeRace.last);
    EXPECT_TRUE(touchedGround) << "the wheels never reached the road";
    EXPECT_NE(first.newestFrame().audio.speedWord, 0) << "the car stands still";
}

TEST(HeadlessRace, ModernSchemeRunsDeterministicallyToo) {
    const std::vector<std::uint32_t> controls = scriptedControls(150);
    HeadlessRace first(kModernDrivingControls);
    HeadlessRace second(kModernDrivingControls);
    for (std::size_t t = 0; t < controls.size(); ++t) {
        first.tick(controls[t]);
        second.tick(controls[t]);
        ASSERT_TRUE(sameImage(first, second)) << "images differ after tick " << t;
        // 150 / 2 - 1 = 74, so the middle hash is compared after 75 ticks.
        if (t == controls.size() / 2 - 1) {
            EXPECT_EQ(first.imageHash(), kModernSchemeRace.middle);
        }
    }
    EXPECT_EQ(first.imageHash(), kModernSchemeRace.last);
}

TEST(HeadlessRace, WithTheOpponentRunsDeterministicallyAndTheOpponentDrives) {
    const std::vector<std::uint32_t> controls = scriptedControls(150);
    HeadlessRace first(kOriginalDrivingControls, test::raceReadyImageWithOpponent());
    HeadlessRace second(kOriginalDrivingControls, test::raceReadyImageWithOpponent());
    for (std::size_t t = 0; t < controls.size(); ++t) {
        const Stages stages = first.tick(controls[t]);
        // The stage order is the same as without an opponent.
        ASSERT_EQ(checkStages(stages, controls[t], first.restarted()), "") << "tick " << t;
        second.tick(controls[t]);
        ASSERT_TRUE(sameImage(first, second)) << "images differ after tick " << t;
        if (t == controls.size() / 2 - 1) {
            EXPECT_EQ(first.imageHash(), kOpponentRace.middle);
        }
    }
    EXPECT_EQ(first.imageHash(), kOpponentRace.last);
    // Equal images would also come from an opponent that stands still in both races, so its
    // movement is checked separately.
    EXPECT_NE(first.image().readByte(0x1BB1D), 1) << "the opponent left its segment";
}

}  // namespace
}  // namespace tvn

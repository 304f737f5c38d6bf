// The autopilot on every track, over the generated payloads: a Practice race, entered from the
// menus as a person enters it and driven by the headless driver's drive-auto command, finishes
// its three laps within a bound; and the autopilot's choices are a function of what it reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/image_map/track_addresses.h"
#include "fixtures/payload_variants.h"
#include "headless_player.h"
#include "headless_script.h"
#include "live/native_race_state.h"
#include "race/player/control_mask.h"
#include "race_autopilot.h"

namespace tvn::headless {
namespace {

// A slower host rate than the window's keeps the frames few: a race tick is 0.12 seconds, so
// every third frame runs one, and the menus' waits are in seconds either way.
constexpr double kHostRate = 25.0;
// Three laps of the longest generated track (a 16 x 16 rectangle, 60 segments) take about
// 2,750 ticks with five falls; the bound leaves room over that and still catches a driver that
// crawls down the straights and round every corner (about 5,000 ticks there).
constexpr std::uint32_t kLapTicksBound = 4000;

// From the main menu into a Practice race on `track`: the division menu lists division index
// 3 first, each division with its two tracks (the variant's track of division index x 2 + row).
std::string practiceScript(const fixtures::PayloadVariant& variant, std::uint8_t track) {
    const auto& tracks = variant.choices.frontEnd.divisionTracks;
    std::size_t entry = 0;
    while (entry + 1 < tracks.size() && tracks[entry] != track) {
        ++entry;
    }
    const std::size_t divisionRow = 3 - entry / 2;
    std::string script = "wait 1\npress fire\nwait 1.5\n";
    script += "press " + std::to_string(divisionRow + 1) + "\nwait 1\npress fire\nwait 1.5\n";
    if (entry % 2 != 0) {
        script += "press 2\nwait 1\n";
    }
    script += "press fire\nwait 1.5\npress fire\nuntil race 20\n";
    return script;
}

struct RaceCase {
    std::uint32_t seed;
    std::uint8_t track;
};

// Every track once, each on another generated payload (track t on seed t + 1), so that every
// corner shape and rectangle size the seeds choose is driven without racing all 72 pairs.
std::vector<RaceCase> everyRace() {
    std::vector<RaceCase> cases;
    for (std::uint8_t track = 0; track < 8; ++track) {
        cases.push_back({static_cast<std::uint32_t>(track + 1), track});
    }
    return cases;
}

class AutopilotPractice : public testing::TestWithParam<RaceCase> {};

TEST_P(AutopilotPractice, FinishesThreeLaps) {
    const RaceCase race = GetParam();
    SCOPED_TRACE(fixtures::describeVariant(race.seed));
    GameSetup setup;
    setup.variant = race.seed;
    setup.startMode = StartMode::Menus;
    const std::unique_ptr<NativeGame> game = startHeadlessGame(setup);
    PlayerSettings settings;
    settings.rate = kHostRate;
    settings.mixSound = false;
    HeadlessPlayer player(*game, settings);
    for (const Command& command :
         parseScript(practiceScript(fixtures::payloadVariant(race.seed), race.track))) {
        player.play(command);
    }
    const NativeRaceScene* scene = game->liveSession().scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->state.image.readByte(track_address::kTrackId), race.track)
        << "the menus led to another track";

    Command drive;
    drive.kind = CommandKind::DriveAuto;
    try {
        player.play(drive);
    } catch (const ScriptFailure& failure) {
        FAIL() << failure.message << " (" << game->liveSession().tickCount() << " ticks)";
    }
    EXPECT_EQ(game->liveSession().scene()->state.outerAction, kOuterFinished)
        << "the race ended otherwise than by its finish";
    EXPECT_LE(game->liveSession().tickCount(), kLapTicksBound);
    RecordProperty("ticks", static_cast<int>(game->liveSession().tickCount()));
    RecordProperty("restarts", static_cast<int>(game->liveSession().scene()->state.restartCount));
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, AutopilotPractice, testing::ValuesIn(everyRace()),
                         [](const testing::TestParamInfo<RaceCase>& info) {
                             return "seed" + std::to_string(info.param.seed) + "_track" +
                                    std::to_string(info.param.track);
                         });

// The choices on hand-made views: the crane, the air, the throttle against the limits that
// braking for the next corner sets, boost, the key that holds a corner's line (which depends on
// the corner's factor) and the damping of a swing on a straight.
struct MaskCase {
    const char* name;
    AutopilotView view;
    std::uint32_t tick;
    std::uint32_t mask;
};

struct ViewOf {
    std::int16_t speed = 5000;
    std::int32_t distance = 1 << 16;  // far from any corner
    std::int16_t lateral = 192;
    std::int16_t headingError = 0;

    AutopilotView straight() const {
        AutopilotView view;
        view.speed = speed;
        view.distanceToCorner = distance;
        view.lateral = lateral;
        view.headingError = headingError;
        view.boostFuel = 0x57;
        return view;
    }
    // On a corner, or on the last points before one (`onIt` false), turning right or left with
    // the given factor.
    AutopilotView corner(bool turnsRight, std::uint8_t shapeByte, bool onIt = true) const {
        AutopilotView view = straight();
        view.onCurve = onIt;
        view.distanceToCorner = onIt ? 0 : 300;
        view.corner = {true, turnsRight, shapeByte};
        return view;
    }
};

AutopilotView with(AutopilotView view, void (*change)(AutopilotView&)) {
    change(view);
    return view;
}

class AutopilotMask : public testing::TestWithParam<MaskCase> {};

TEST_P(AutopilotMask, IsChosenFromTheView) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(nextAutopilotMask(c.view, c.tick), c.mask);
}

// A straight 8,192 progress units long allows 13,270 (braking 150 a tick to the corner speed of
// 3,000): the thrust comes on below 13,020 and the brake above 13,470; 300 units allow 3,888.
// Corners slide the car outwards, so their line is 128 inside the centre: lateral 320 on a right
// one, 64 on a left.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotMask,
    testing::Values(
        MaskCase{"CraneFireOnEvenTicks",
                 with(ViewOf{}.straight(), [](AutopilotView& v) { v.crashCounter = 228; }), 10,
                 kControlFire},
        MaskCase{"CraneReleasedOnOddTicks",
                 with(ViewOf{}.straight(), [](AutopilotView& v) { v.crashCounter = 228; }), 11, 0},
        MaskCase{"AirborneHoldsNothing",
                 with(ViewOf{1000}.straight(), [](AutopilotView& v) { v.onGround = false; }), 0, 0},
        MaskCase{"StandstillThrustsWithoutBoost", ViewOf{1000}.straight(), 0, kControlUp},
        MaskCase{"LongStraightBoosts", ViewOf{9000}.straight(), 0, kControlUp | kControlFire},
        MaskCase{"NoFuelNoBoost",
                 with(ViewOf{9000}.straight(), [](AutopilotView& v) { v.boostFuel = 0; }), 0,
                 kControlUp},
        MaskCase{"BelowTheBrakingLimitThrusts", ViewOf{13000, 8192}.straight(), 0,
                 kControlUp | kControlFire},
        MaskCase{"AtTheBrakingLimitCoasts", ViewOf{13300, 8192}.straight(), 0, 0},
        MaskCase{
            "AtTheLimitALatchedThrustIsLetGo",
            with(ViewOf{13300, 8192}.straight(), [](AutopilotView& v) { v.thrustLatched = true; }),
            0, kControlDown},
        MaskCase{"PastTheBrakingLimitBrakes", ViewOf{13500, 8192}.straight(), 0, kControlDown},
        MaskCase{"AtTheCornerBrakes", ViewOf{5000, 0}.straight(), 0, kControlDown},
        MaskCase{"CornerSpeedCoasts", ViewOf{2900, 0, 320}.corner(true, 0), 0, 0},
        MaskCase{"SlowOnTheCornerThrustsWithoutBoost", ViewOf{2000, 0, 320}.corner(true, 0), 0,
                 kControlUp},
        // Factor 0: with the corner 45, against it 221 (the tightest), no key 0 (the widest).
        MaskCase{"OutsideALowFactorCornerHoldsAgainst", ViewOf{2900, 0, 100}.corner(true, 0), 0,
                 kControlLeft},
        MaskCase{"InsideALowFactorCornerLetsGo", ViewOf{2900, 0, 360}.corner(true, 0), 0, 0},
        // Factor 64: with 109 (the tightest), against 29 (the widest).
        MaskCase{"OutsideCornerHoldsWith", ViewOf{2900, 0, 100}.corner(true, 64), 0, kControlRight},
        MaskCase{"InsideCornerHoldsAgainst", ViewOf{2900, 0, 360}.corner(true, 64), 0,
                 kControlLeft},
        MaskCase{"LeftCornerMirrors", ViewOf{2900, 0, 300}.corner(false, 64), 0, kControlLeft},
        MaskCase{"OnTheLineHoldsNoKey", ViewOf{2900, 0, 330}.corner(true, 64), 0, 0},
        MaskCase{"TheCornerAheadSteersItsLastPoints", ViewOf{4200, 0, 100}.corner(true, 64, false),
                 0, kControlDown | kControlRight},
        MaskCase{"StraightSwingRightIsDamped", ViewOf{9000, 1 << 16, 192, 200}.straight(), 0,
                 kControlUp | kControlFire | kControlLeft},
        MaskCase{"StraightSwingLeftIsDamped", ViewOf{9000, 1 << 16, 192, -200}.straight(), 0,
                 kControlUp | kControlFire | kControlRight},
        MaskCase{"SmallSwingHoldsNoKey", ViewOf{9000, 1 << 16, 250, 30}.straight(), 0,
                 kControlUp | kControlFire}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// The plain driver is the skilful one without boost: the same thrust, brake and keys.
TEST(AutopilotMask, ThePlainDriverNeverBoosts) {
    const AutopilotView longStraight = ViewOf{9000}.straight();
    EXPECT_EQ(nextAutopilotMask(longStraight, 0, AutopilotStyle::Plain), kControlUp);
    const AutopilotView swing = ViewOf{9000, 1 << 16, 192, 200}.straight();
    EXPECT_EQ(nextAutopilotMask(swing, 0, AutopilotStyle::Plain), kControlUp | kControlLeft);
    const AutopilotView fast = ViewOf{13500, 8192}.straight();
    EXPECT_EQ(nextAutopilotMask(fast, 0, AutopilotStyle::Plain), kControlDown);
}

}  // namespace
}  // namespace tvn::headless

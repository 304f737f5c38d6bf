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
// 6,000 ticks with a fall on every other corner; the bound leaves room over that and still
// catches a car that never gets round.
constexpr std::uint32_t kLapTicksBound = 9000;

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
    setup.startMode = kStartAtMenus;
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
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, AutopilotPractice, testing::ValuesIn(everyRace()),
                         [](const testing::TestParamInfo<RaceCase>& info) {
                             return "seed" + std::to_string(info.param.seed) + "_track" +
                                    std::to_string(info.param.track);
                         });

// The choices on hand-made views: the crane, the throttle and brake against the limits, the
// inside of a corner and the steering back towards the centre line on a straight.
struct MaskCase {
    const char* name;
    AutopilotView view;
    std::uint32_t tick;
    std::uint32_t mask;
};

AutopilotView viewOf(std::int16_t lateral, std::int16_t headingError, std::int16_t speed,
                     bool onCurve = false, bool nextIsCurve = false, std::uint8_t crash = 0) {
    AutopilotView view;
    view.lateral = lateral;
    view.headingError = headingError;
    view.speed = speed;
    view.onCurve = onCurve;
    view.nextIsCurve = nextIsCurve;
    view.crashCounter = crash;
    return view;
}

class AutopilotMask : public testing::TestWithParam<MaskCase> {};

TEST_P(AutopilotMask, IsChosenFromTheView) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(nextAutopilotMask(c.view, c.tick), c.mask);
}

// Speeds: 5,000 on straights, 3,000 on and before corners, the brake past 200 over.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotMask,
    testing::Values(
        MaskCase{"CraneFireOnEvenTicks", viewOf(192, 0, 0, false, false, 228), 10, kControlFire},
        MaskCase{"CraneReleasedOnOddTicks", viewOf(192, 0, 0, false, false, 228), 11, 0},
        MaskCase{"CentredSlowStraightThrottles", viewOf(192, 0, 1000), 0, kControlUp},
        MaskCase{"AtTheStraightLimitCoasts", viewOf(192, 0, 5100), 0, 0},
        MaskCase{"PastTheStraightMarginBrakes", viewOf(192, 0, 5201), 0, kControlDown},
        MaskCase{"BeforeACornerBrakes", viewOf(192, 0, 4000, false, true), 0, kControlDown},
        MaskCase{"CornerOutsideHoldsTheInside", viewOf(100, 0, 2000, true), 0,
                 kControlUp | kControlRight},
        MaskCase{"CornerWellInsideSteersBack", viewOf(300, 0, 3100, true), 0, kControlLeft},
        MaskCase{"RightOfCentreSteersLeft", viewOf(230, 0, 5100), 0, kControlLeft},
        MaskCase{"LeftOfCentreSteersRight", viewOf(150, 0, 5100), 0, kControlRight},
        MaskCase{"HeadingErrorOutweighsOffset", viewOf(150, 200, 5100), 0, kControlLeft},
        MaskCase{"WithinTheDeadBandHoldsNoSide", viewOf(200, 20, 5100), 0, 0}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvn::headless

// Whole games from Play, played by scripted input the way the shell plays them: the opening,
// the menus, a Practice race driven to its finish, the way back to the menus and a season race.
// Their determinism is pinned by frozen hashes of the image and of the per-frame log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fnv1a64.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/png_golden.h"
#include "fixtures/scripted_game.h"
#include "race/support/three_lap_drive.h"

namespace tvn {
namespace {

using fixtures::ScriptedGame;
using Phase = NativeMenuPhase;

constexpr std::uint32_t kHoldUp = kControlUp;

// Frozen hashes of the whole game at 60 host frames a second: of the image after its last frame
// and of the per-frame log (the image and audio hashes, ticks and flags of every frame).
struct FrozenGame {
    std::uint64_t finalImage;
    std::uint64_t frameLog;
};
constexpr FrozenGame kWholeGame = {0x291EA9878D1621F9, 0xC89541C9F218FA7B};

using fixtures::pressAfterPause;
using fixtures::settleAt;

std::string playerName(const NativeGame& game) {
    std::string name;
    for (std::uint32_t i = 0; i < 3; ++i) {
        name += static_cast<char>(game.image().readByte(season_address::kPlayerName + i));
    }
    return name;
}

// From Play to the main menu: one player, named "ann", and the ladder page.
void playOpening(ScriptedGame& game) {
    pressAfterPause(game, kMenuFire, 2.0);  // the player-count menu's one-player row
    game.press(kMenuFire, 0.1, 0.5);        // and its confirmation
    ASSERT_EQ(game.game().opening()->phase(), OpeningPhase::NameEntry);
    game.type("ANN\n");
    ASSERT_EQ(game.game().opening()->phase(), OpeningPhase::LadderPage);
    EXPECT_EQ(playerName(game.game()), "ann") << "typed without Shift";
    pressAfterPause(game, kMenuFire, 2.0);
    ASSERT_TRUE(settleAt(game, Phase::MainMenu));
}

// Main menu -> Practice -> division row 1 (the flat track's division) -> track row 0 -> the
// preview, its fade in over.
void openFlatTrackPreview(ScriptedGame& game) {
    pressAfterPause(game, kMenuFire);  // the main menu opens on row 1, Practice
    ASSERT_TRUE(settleAt(game, Phase::PracticeDivisionMenu));
    pressAfterPause(game, kMenuUp);  // from row 3 up to row 1
    pressAfterPause(game, kMenuUp, 0.2);
    pressAfterPause(game, kMenuFire, 0.2);
    ASSERT_TRUE(settleAt(game, Phase::PracticeTrackMenu));
    pressAfterPause(game, kMenuFire);
    ASSERT_TRUE(settleAt(game, Phase::TrackPreview));
    ASSERT_EQ(game.game().image().readByte(track_address::kTrackId), test::kFlatTrack);
}

// The same, then the race, its fades over.
void startPracticeRaceOnTheFlatTrack(ScriptedGame& game) {
    openFlatTrackPreview(game);
    pressAfterPause(game, kMenuFire);
    ASSERT_TRUE(settleAt(game, Phase::Race));
}

// Up held until the race has run `ticks` ticks, then the shell's leave request: the race fades
// out at once and is left when the fade ends.
void driveThenLeave(ScriptedGame& game, std::uint32_t ticks) {
    FrameInput up;
    up.raceControls = kHoldUp;
    while (game.game().liveSession().tickCount() < ticks) {
        game.frame(up);
    }
    FrameInput leave;
    leave.leaveRace = 1;
    game.frame(leave);
    EXPECT_EQ(game.game().transitionStep(), TransitionStep::RaceEndFadeOut) << "the race fades out";
}

// Whether a frame logged from `since` on reported the race left, running idle frames for up to
// `seconds` more until one does.
bool raceLeftSince(ScriptedGame& game, std::size_t since, double seconds) {
    const auto leftIn = [&game](std::size_t from) {
        for (std::size_t n = from; n < game.frames().size(); ++n) {
            if (game.frames()[n].raceEnded != 0) {
                return true;
            }
        }
        return false;
    };
    if (leftIn(since)) {
        return true;
    }
    const std::size_t before = game.frames().size();
    game.waitUntil([&](const NativeGame&) { return leftIn(before); }, seconds);
    return leftIn(before);
}

// Every frame of each run of transition steps (from the frame a step first runs to the frame
// none runs again): the step and the hashes of the picture and of the image.
struct TransitionFrame {
    std::uint32_t step = 0;
    std::uint64_t picture = 0;
    std::uint64_t image = 0;
};
using Transition = std::vector<TransitionFrame>;

void recordTransitions(ScriptedGame& game, std::vector<Transition>& transitions) {
    game.setFrameObserver([&transitions, running = false](ScriptedGame& g,
                                                          const FrameResult&) mutable {
        // The log keeps the steps' numbers.
        const auto step = static_cast<std::uint32_t>(g.game().transitionStep());
        if (!running && step == 0) {
            return;
        }
        if (!running) {
            transitions.emplace_back();
            running = true;
        }
        const PresentationCanvas& picture = g.game().displayCanvas(true, false, 0);
        transitions.back().push_back(
            {step,
             fnv1a64({reinterpret_cast<const std::uint8_t*>(picture.data()), 4 * picture.size()}),
             g.frames().back().imageHash});
        running = step != 0;
    });
}

// Play to the Practice race on the flat track, 25 ticks of it, leave it and back to the track
// menu, every transition recorded.
std::vector<Transition> transitionsAt(double hostRate) {
    std::vector<Transition> transitions;
    ScriptedGame game(hostRate);
    recordTransitions(game, transitions);
    playOpening(game);
    startPracticeRaceOnTheFlatTrack(game);
    const std::size_t racing = game.frames().size();
    driveThenLeave(game, 25);
    EXPECT_TRUE(raceLeftSince(game, racing, 5.0));
    EXPECT_TRUE(settleAt(game, Phase::PracticeTrackMenu));
    return transitions;
}

// The whole game of the Done-when, with what must hold along the way.
void playWholeGame(ScriptedGame& game) {
    playOpening(game);
    startPracticeRaceOnTheFlatTrack(game);
    ASSERT_EQ(game.frames().back().raceStarted, 1) << "the race starts when its fade in ends";

    ASSERT_TRUE(game.driveRace(test::threeLapDriveControls()));
    const LiveSession& race = game.game().liveSession();
    EXPECT_EQ(race.scene()->state.outerAction, kOuterFinished);
    EXPECT_EQ(race.tickCount(), 1732u) << "the three-lap drive's finish, as in a bare race";
    // The finished race waits for fire; leaving fades out to the Practice track menu, whose
    // row 2 leads back to the main menu.
    const std::size_t finished = game.frames().size();
    pressAfterPause(game, kMenuFire, 0.5);
    ASSERT_TRUE(raceLeftSince(game, finished, 5.0));
    ASSERT_TRUE(settleAt(game, Phase::PracticeTrackMenu));
    pressAfterPause(game, kMenuDown);
    pressAfterPause(game, kMenuDown, 0.2);
    pressAfterPause(game, kMenuFire, 0.2);
    ASSERT_TRUE(settleAt(game, Phase::MainMenu));

    // The season's first round, the player's own race on division 0's first track (track 0),
    // quit after 80 ticks: the round's first result page.
    ASSERT_TRUE(fixtures::startSeasonRace(game));
    EXPECT_EQ(game.game().image().readByte(track_address::kTrackId), 0);
    const std::size_t racing = game.frames().size();
    driveThenLeave(game, 80);
    ASSERT_TRUE(raceLeftSince(game, racing, 5.0));
    ASSERT_TRUE(settleAt(game, Phase::FirstRacePage));
}

TEST(ScriptedGame, TwoGamesFromTheSameInputsAreIdenticalAfterEveryFrame) {
    ScriptedGame first;
    playWholeGame(first);
    ScriptedGame second;
    playWholeGame(second);
    ASSERT_EQ(first.frames().size(), second.frames().size());
    for (std::size_t n = 0; n < first.frames().size(); ++n) {
        ASSERT_EQ(first.frames()[n], second.frames()[n]) << "frame " << n;
    }
    // Frozen: a change that keeps the game deterministic but plays it differently shows here,
    // and the Windows build must give the same values.
    EXPECT_EQ(first.frames().size(), 14'705u);
    EXPECT_EQ(fnv1a64(first.game().image().bytes()), kWholeGame.finalImage);
    EXPECT_EQ(fixtures::frameLogHash(first.frames()), kWholeGame.frameLog);
}

// A transition as the player sees it: each picture it shows, in order, with the step and the
// host seconds since the transition began at which the picture first appears.
struct Shown {
    std::uint32_t step = 0;
    std::uint64_t picture = 0;
    double seconds = 0.0;
};

std::vector<Shown> picturesShown(const Transition& transition, double hostRate) {
    std::vector<Shown> shown;
    for (std::size_t j = 0; j < transition.size(); ++j) {
        const TransitionFrame& f = transition[j];
        if (shown.empty() || shown.back().step != f.step || shown.back().picture != f.picture) {
            shown.push_back({f.step, f.picture, static_cast<double>(j) / hostRate});
        }
    }
    return shown;
}

// The fades count 50 Hz fields whatever the host rate: at 60 and 144 host frames a second every
// transition shows the pictures of the 50 Hz run in the same order, each in the frame that
// reaches its field, and the image is the same where each transition begins and ends. A fade
// keeps the part of a field the previous fade left over, and a race start's black screen lasts
// its three original frames (0.065 s, four fields at 50 Hz) only to the first host frame past
// them: a picture may come up to two fields early; a frame boundary holds it back by less than
// a host frame at each of a race start's three steps.
TEST(ScriptedGame, TransitionsShowTheSamePicturesAtTheSameGameTimeAtEveryHostRate) {
    const std::vector<Transition> fields = transitionsAt(50.0);
    // The first page, the ladder page, the main menu, the preview, the race start, the race end.
    ASSERT_EQ(fields.size(), 6u);
    for (const double rate : {60.0, 144.0}) {
        const std::vector<Transition> host = transitionsAt(rate);
        ASSERT_EQ(host.size(), fields.size()) << rate << " Hz";
        for (std::size_t t = 0; t < host.size(); ++t) {
            const std::string where =
                std::to_string(static_cast<int>(rate)) + " Hz, transition " + std::to_string(t);
            EXPECT_EQ(host[t].front().image, fields[t].front().image) << where;
            EXPECT_EQ(host[t].back().image, fields[t].back().image) << where;
            const std::vector<Shown> expected = picturesShown(fields[t], 50.0);
            const std::vector<Shown> actual = picturesShown(host[t], rate);
            ASSERT_EQ(actual.size(), expected.size()) << where;
            for (std::size_t k = 0; k < actual.size(); ++k) {
                EXPECT_EQ(actual[k].step, expected[k].step) << where << ", picture " << k;
                EXPECT_EQ(actual[k].picture, expected[k].picture) << where << ", picture " << k;
                EXPECT_GT(actual[k].seconds, expected[k].seconds - 0.04 - 1e-9)
                    << where << ", picture " << k;
                EXPECT_LT(actual[k].seconds, expected[k].seconds + 3.0 / rate + 1e-9)
                    << where << ", picture " << k;
            }
        }
    }
}

std::string compareWithGolden(const std::string& name, const PresentationCanvas& canvas) {
    return fixtures::compareWithPngGolden(
        std::string(TVN_GAME_SESSION_GOLDEN_DIR) + "/" + name + ".png", canvas,
        static_cast<std::uint32_t>(canvas.size() / 200), 200);
}

// What the player sees on the way through a Practice race: the preview, the race in the
// original view 300 ticks in, and the finished race with its message box fading out to the
// menus three fields after fire left it.
TEST(ScriptedGamePictures, ThePreviewTheRaceAndTheFinishedRaceFadingOut) {
    ScriptedGame game;
    playOpening(game);
    openFlatTrackPreview(game);
    EXPECT_EQ(compareWithGolden("flat_track_preview", game.game().displayCanvas(true, false, 0)),
              "");

    pressAfterPause(game, kMenuFire);
    ASSERT_TRUE(settleAt(game, Phase::Race));
    const std::vector<std::uint32_t> controls = test::threeLapDriveControls();
    while (game.game().liveSession().tickCount() < 300) {
        FrameInput input;
        input.raceControls = controls[game.game().liveSession().tickCount()];
        game.frame(input);
    }
    // Blended between ticks 299 and 300 at the frame's carried remainder.
    EXPECT_EQ(
        compareWithGolden("flat_track_race_tick_300", game.game().displayCanvas(true, false, 0)),
        "");

    ASSERT_TRUE(game.driveRace(controls));
    game.hold(FrameInput{}, 0.5);
    FrameInput fire;
    fire.menuFlags = kMenuFire;
    game.frame(fire);
    ASSERT_EQ(game.game().transitionStep(), TransitionStep::RaceEndFadeOut);
    game.hold(FrameInput{}, 0.05);  // three 60 Hz frames: two fields more
    ASSERT_EQ(game.game().transitionStep(), TransitionStep::RaceEndFadeOut);
    EXPECT_EQ(
        compareWithGolden("finished_race_fading_out", game.game().displayCanvas(true, false, 0)),
        "");
}

}  // namespace
}  // namespace tvn

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "common/image_map/input_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/synthetic_game_data.h"
#include "game_session/native_game_access.h"
#include "race/support/three_lap_drive.h"

namespace tvn {
namespace {

using Picture = std::vector<std::uint32_t>;

// What a fade shows: the transition canvas through the colours of the displayed palette.
Picture fadePicture(const std::vector<std::uint16_t>& canvas, const PaletteColours& colours) {
    Picture picture(canvas.size());
    std::ranges::transform(canvas, picture.begin(),
                           [&](std::uint16_t index) { return colours.at(index); });
    return picture;
}

Picture shownPicture(const NativeGame& game) {
    return fadePicture(game.state().fade().canvas(), game.state().fade().palette().colours());
}

unsigned channelOf(OriginalColourWord word, unsigned shift) {
    return (word >> shift) & 15u;
}

unsigned highestChannel(const OriginalPalette& palette) {
    unsigned highest = 0;
    for (const OriginalColourWord word : palette) {
        for (const unsigned shift : {0u, 4u, 8u}) {
            highest = std::max(highest, channelOf(word, shift));
        }
    }
    return highest;
}

// A fade in from black, worked out from the rule: every channel climbs one step at the start
// and one more every two 50 Hz fields until it reaches its target.
OriginalPalette fadeInFromBlackAt(const OriginalPalette& target, std::uint32_t fields) {
    const unsigned steps = 1 + fields / 2;
    OriginalPalette palette{};
    for (std::size_t i = 0; i < target.size(); ++i) {
        for (const unsigned shift : {0u, 4u, 8u}) {
            palette[i] = static_cast<OriginalColourWord>(
                palette[i] | (std::min(steps, channelOf(target[i], shift)) << shift));
        }
    }
    return palette;
}

std::unique_ptr<NativeGame> newGame(StartMode startMode = StartMode::Menus) {
    return std::make_unique<NativeGame>(fixtures::syntheticGameData(), L"", startMode, "");
}

// The first fade in, at 50, 60 and 144 host frames a second: after every frame the picture is
// the one of the 50 Hz fields passed by then, and the fade ends in the frame that reaches the
// field after the last step, whatever the rate.
TEST(NativeGameTransitionTest, FadeShowsTheSamePictureAtTheSameGameTimeAtAnyHostRate) {
    for (const int rate : {50, 60, 144}) {
        SCOPED_TRACE(rate);
        auto game = newGame();
        const OriginalPalette target = readImagePalette(game->image(), menu_address::kPalette);
        const std::uint32_t endField = 2 * highestChannel(target);
        ASSERT_GE(endField, 4u);
        ASSERT_TRUE(game->tick(0.0, FrameInput{}) == FrameResult{});  // the first frame, 0 s
        EXPECT_EQ(shownPicture(*game), fadePicture(game->state().fade().canvas(),
                                                   coloursOfPalette(fadeInFromBlackAt(target, 0))));
        for (int frame = 1; game->transitionStep() != TransitionStep::None; ++frame) {
            ASSERT_LE(frame, 2 * rate) << "the fade never ended";
            const auto fields = static_cast<std::uint32_t>(std::floor(frame * 50.0 / rate + 1e-9));
            game->tick(1.0 / rate, FrameInput{});
            if (game->transitionStep() == TransitionStep::None) {
                EXPECT_GE(fields, endField);
                EXPECT_LT(std::floor((frame - 1) * 50.0 / rate + 1e-9), endField);
                break;
            }
            ASSERT_LT(fields, endField) << "frame " << frame;
            ASSERT_EQ(shownPicture(*game),
                      fadePicture(game->state().fade().canvas(),
                                  coloursOfPalette(fadeInFromBlackAt(target, fields))))
                << "frame " << frame << ", field " << fields;
        }
        EXPECT_EQ(game->state().fade().palette().displayed, target);
    }
}

TEST(NativeGameTransitionTest, ZeroElapsedTimeAdvancesNoFade) {
    auto game = newGame();
    const PaletteFade before = game->state().fade().palette();
    for (int n = 0; n < 3; ++n) {
        game->tick(0.0, FrameInput{});
    }
    EXPECT_EQ(game->state().fade().palette(), before);
    EXPECT_EQ(game->transitionStep(), TransitionStep::OpeningFadeIn);
}

// A session with the track loaded by its preview and the screen faded to black: the next
// sequencer step starts the race.
std::unique_ptr<NativeGame> readyToStartRace(NavigationMode navigationMode) {
    auto game = newGame();
    game->setNavigationMode(navigationMode);
    game->image().writeByte(track_address::kTrackId, test::kFlatTrack);
    game->image().writeByte(season_address::kLeague, 0);
    game->state().prepareTrackPreview();
    game->state().fade().palette().setPalette(OriginalPalette{});
    NativeGameAccess::setControllerPhase(*game, NativeMenuPhase::Race);
    game->state().fade().setStep(TransitionStep::RaceFadeOut);
    return game;
}

TEST(NativeGameTransitionTest, RaceStartShowsThreeOriginalFramesOfBlackThenFadesIn) {
    auto game = readyToStartRace(NavigationMode::Original);
    EXPECT_EQ(game->tick(0.0, FrameInput{}).raceStarted, 0);
    ASSERT_EQ(game->transitionStep(), TransitionStep::RaceScreenBlack);
    ASSERT_NE(game->liveSession().scene(), nullptr);
    EXPECT_EQ(game->liveSession().tickCount(), 0u);
    // The race picture, shown in black for (3 x 154,280 + 18) / 7,093,790 s = 0.06525 s.
    EXPECT_EQ(game->state().fade().canvas(),
              game->liveSession().renderPaletteCanvas(false, PresentationView::Original));
    for (int frame = 1; frame <= 3; ++frame) {
        game->tick(0.02, FrameInput{});
        EXPECT_EQ(game->transitionStep(), TransitionStep::RaceScreenBlack) << "frame " << frame;
        EXPECT_EQ(game->state().fade().palette().colours(), PaletteColours{});
    }
    game->tick(0.02, FrameInput{});  // 0.08 s
    ASSERT_EQ(game->transitionStep(), TransitionStep::RaceFadeIn);
    const OriginalPalette cockpit =
        readImagePalette(game->image(), presentation_address::kCockpitPalette);
    const std::uint32_t endField = 2 * highestChannel(cockpit);
    EXPECT_EQ(game->state().fade().palette().displayed, fadeInFromBlackAt(cockpit, 0));
    // One field a frame: the race is started in the frame that reaches the end of the fade.
    for (std::uint32_t field = 1; field < endField; ++field) {
        const FrameResult result = game->tick(0.02, FrameInput{});
        EXPECT_EQ(result.raceStarted, 0) << "field " << field;
        EXPECT_EQ(game->state().fade().palette().displayed, fadeInFromBlackAt(cockpit, field));
    }
    const FrameResult started = game->tick(0.02, FrameInput{});
    EXPECT_EQ(started.raceStarted, 1);
    EXPECT_TRUE(started.events.empty());
    EXPECT_EQ(game->transitionStep(), TransitionStep::None);
    EXPECT_EQ(game->liveSession().tickCount(), 0u);
    // The race runs from the next frame, with nothing carried from the fade.
    EXPECT_EQ(game->tick(0.12, FrameInput{}).events.size(), 1u);
}

TEST(NativeGameTransitionTest, ResponsiveRaceStartCompletesInOneFrame) {
    auto game = readyToStartRace(NavigationMode::Responsive);
    const FrameResult result = game->tick(0.0, FrameInput{});
    EXPECT_EQ(result.raceStarted, 1);
    EXPECT_EQ(game->transitionStep(), TransitionStep::None);
    EXPECT_EQ(game->state().fade().palette().displayed,
              readImagePalette(game->image(), presentation_address::kCockpitPalette));
    EXPECT_EQ(game->liveSession().tickCount(), 0u);
}

// Whether a second preview of the same track loaded the track again: the side colour byte that
// the load writes is spoiled in between.
bool secondPreviewReloads(NavigationMode navigationMode) {
    auto game = newGame();
    game->setNavigationMode(navigationMode);
    game->image().writeByte(track_address::kTrackId, test::kFlatTrack);
    game->state().prepareTrackPreview();
    game->image().writeByte(track_address::kSidewallColour, 0x55);
    game->state().prepareTrackPreview();
    return game->image().readByte(track_address::kSidewallColour) != 0x55;
}

TEST(NativeGameTransitionTest, SamePreviewReusesTheLoadedTrackOnlyWhenItMay) {
    EXPECT_TRUE(secondPreviewReloads(NavigationMode::Original));  // original mode without careers
    EXPECT_FALSE(secondPreviewReloads(NavigationMode::Responsive));  // responsive mode
}

TEST(NativeGameTransitionTest, GameStartWithF1HeldReturnsToTheOpening) {
    auto game = newGame();
    game->state().fade().palette().setPalette(
        readImagePalette(game->image(), menu_address::kPalette));
    game->state().fade().setStep(TransitionStep::None);
    game->image().writeByte(input_address::kRawKeyMatrix + keyboard_address::kF1Key, 179);
    runtime::NativeMenuImage page;
    page.pixels.fill(3);
    game->state().applyGameStartChoice(page);
    EXPECT_EQ(game->transitionStep(), TransitionStep::NewGameFadeOut);
    EXPECT_EQ(game->menuController(), nullptr);
    ASSERT_NE(game->opening(), nullptr);
    EXPECT_EQ(game->opening()->phase(), OpeningPhase::PlayerCountMenu);
    EXPECT_EQ(game->state().fade().canvas(), std::vector<std::uint16_t>(64'000, 3));
    // Every key is up again, F1 too.
    EXPECT_EQ(game->image().readByte(input_address::kRawKeyMatrix + keyboard_address::kF1Key), 0);
    while (game->transitionStep() == TransitionStep::NewGameFadeOut) {
        game->tick(0.1, FrameInput{});
    }
    // The fade in to the division page without its title, then the opening runs.
    EXPECT_EQ(game->transitionStep(), TransitionStep::DivisionPageFadeIn);
    EXPECT_EQ(game->image().readByte(season_address::kOpponentMode), 65);
    while (game->transitionStep() != TransitionStep::None) {
        game->tick(0.1, FrameInput{});
    }
    EXPECT_TRUE(game->isOpeningActive());
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::Unused);
}

std::unique_ptr<NativeGame> atTheDiskMenu(std::uint8_t additionalPlayers) {
    auto game = newGame();
    game->state().fade().palette().setPalette(
        readImagePalette(game->image(), menu_address::kPalette));
    game->state().fade().setStep(TransitionStep::None);
    game->image().writeByte(track_address::kAdditionalLocalPlayers, additionalPlayers);
    return game;
}

TEST(NativeGameTransitionTest, GameStartOfAContinuingLeagueShowsTheLadderPage) {
    auto game = atTheDiskMenu(0);
    runtime::NativeMenuImage page;
    page.pixels.fill(5);
    game->state().applyGameStartChoice(page);
    EXPECT_EQ(game->transitionStep(), TransitionStep::LadderFadeOut);
    EXPECT_EQ(game->interstitial(), Interstitial::LadderPage);
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::LastEndOfSeasonPage);
    EXPECT_EQ(game->state().fade().canvas(), std::vector<std::uint16_t>(64'000, 5));
}

TEST(NativeGameTransitionTest, GameStartWithLocalPlayersShowsTheDivisionPageThenTheStandings) {
    auto game = atTheDiskMenu(1);
    game->state().applyGameStartChoice(runtime::NativeMenuImage{});
    std::vector<TransitionStep> steps;
    while (game->transitionStep() != TransitionStep::None) {
        ASSERT_LT(steps.size(), 100u);
        if (steps.empty() || steps.back() != game->transitionStep()) {
            steps.push_back(game->transitionStep());
        }
        game->tick(0.1, FrameInput{});
    }
    EXPECT_EQ(steps, (std::vector<TransitionStep>{TransitionStep::ContinuedGameFadeOut,
                                                  TransitionStep::ContinuedGameFadeIn}));
    EXPECT_EQ(game->interstitial(), Interstitial::LocalStandings);
    EXPECT_EQ(game->frontEndPhase(), NativeMenuPhase::StandingsPage);
}

}  // namespace
}  // namespace tvn

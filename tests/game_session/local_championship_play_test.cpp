// Local championships played from Play through the game's own menus on generated payloads: the
// opening with several drivers, the championship's pages, and every fixture's race driven for a
// few seconds and then quit, as a player who gives up each race would.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/image_map/input_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/payload_variants.h"
#include "fixtures/scripted_game.h"
#include "session/native_menu_controller.h"

namespace tvn {
namespace {

using fixtures::ScriptedGame;

constexpr NativeMenuPhase kRacePhase = NativeMenuPhase::Race;
constexpr const char* kNames[] = {"ANN", "BOB", "CY", "DOT", "ED", "FAY", "GUS", "HAL"};

// One race of the championship as it started: the driver whose turn it was and the control keys
// the race read.
struct StartedRace {
    std::uint8_t driver = 0;
    std::array<std::uint8_t, 5> keys{};
};

std::string keysText(const std::array<std::uint8_t, 5>& keys) {
    std::ostringstream text;
    text << std::hex;
    for (const std::uint8_t key : keys) {
        text << ' ' << static_cast<int>(key);
    }
    return text.str();
}

class ChampionshipPlay {
public:
    ChampionshipPlay(std::uint32_t seed, std::uint32_t drivers)
        : game_(fixtures::variantGameData(seed), 60.0), drivers_(drivers) {
        game_.game().setNavigationMode(NavigationMode::Responsive);
    }

    ScriptedGame& game() { return game_; }

    // The opening: several players, each driver's name, then the opening standings left for
    // the main menu. False when the main menu does not show.
    bool enterDrivers() {
        game_.hold(FrameInput{}, 0.5);
        game_.press(kMenuDown);  // several players
        game_.press(kMenuFire);
        for (std::uint32_t d = 0; d < drivers_; ++d) {
            game_.hold(FrameInput{}, 0.5);
            game_.type(std::string(kNames[d]) + "\n");
            game_.hold(FrameInput{}, 0.5);
            if (d + 1 < drivers_) {
                game_.press(kMenuFire);  // another driver
            } else if (drivers_ < 8) {
                game_.press(kMenuDown);  // no more drivers; after the eighth none is asked for
                game_.press(kMenuFire);
            }
        }
        game_.hold(FrameInput{}, 0.5);
        game_.press(kMenuFire);  // the opening standings
        if (!game_.waitUntil(
                [](const NativeGame& g) {
                    return !g.isOpeningActive() && g.frontEndPhase() == NativeMenuPhase::MainMenu &&
                           g.transitionStep() == TransitionStep::None;
                },
                10.0)) {
            return false;
        }
        // The main menu's season row (key 3) starts the championship.
        FrameInput season;
        season.directChoices = 4;
        game_.hold(season, 0.1);
        game_.hold(FrameInput{}, 0.2);
        return true;
    }

    // Confirms every page until `races` races have been driven; each race is driven with the
    // throttle for two seconds and then quit. False when the game stops getting anywhere.
    bool raceFixtures(std::uint32_t races) {
        for (int step = 0; step < 4000 && started_.size() < races; ++step) {
            const NativeGame& g = game_.game();
            notePhase();
            if (g.frontEndPhase() == kRacePhase && g.transitionStep() == TransitionStep::None &&
                !g.isRaceStopped()) {
                driveAndQuit();
                continue;
            }
            game_.press(kMenuFire);
        }
        if (started_.size() != races) {
            return false;
        }
        // The pages after the last race, up to the main menu at the round's end.
        for (int step = 0; step < 40; ++step) {
            notePhase();
            const NativeGame& g = game_.game();
            if (g.frontEndPhase() == NativeMenuPhase::MainMenu &&
                g.transitionStep() == TransitionStep::None) {
                return true;
            }
            game_.press(kMenuFire);
        }
        return false;
    }

    const std::vector<StartedRace>& started() const { return started_; }
    // The pages passed, by their menu phase, for a failure's message.
    const std::string& trail() const { return trail_; }

private:
    void notePhase() {
        const auto phase = static_cast<std::uint32_t>(game_.game().frontEndPhase());
        if (phase != lastPhase_) {
            trail_ += ' ' + std::to_string(phase);
            lastPhase_ = phase;
        }
    }

    void driveAndQuit() {
        const ChipRamImage& image = game_.game().image();
        StartedRace race;
        race.driver = image.readByte(race_startup_address::kLocalPlayer);
        for (std::uint32_t k = 0; k < 5; ++k) {
            race.keys[k] = image.readByte(input_address::kControlKeys + k);
        }
        started_.push_back(race);
        FrameInput throttle;
        throttle.raceControls = 1;
        game_.hold(throttle, 2.0);
        FrameInput quit;
        quit.padBack = 1;
        for (int n = 0;
             n < 120 && !game_.game().isRaceStopped() && game_.game().frontEndPhase() == kRacePhase;
             ++n) {
            game_.frame(quit);
        }
        game_.hold(FrameInput{}, 0.2);
    }

    ScriptedGame game_;
    std::uint32_t drivers_;
    std::vector<StartedRace> started_;
    std::string trail_;
    std::uint32_t lastPhase_ = 0xFFFFFFFF;
};

struct Championship {
    const char* name;
    std::uint32_t drivers;
    std::uint32_t races;  // the races driven: whole rounds of two halves
};

class LocalChampionshipPlay
    : public testing::TestWithParam<std::tuple<Championship, std::uint32_t>> {};

// Every race reads the control keys of the driver whose turn it is (the disk's car block of that
// driver), the drivers take their turns from driver 11 down in each half, the car blocks are
// given back unchanged, and the championship counts the races of its rounds.
TEST_P(LocalChampionshipPlay, RacesItsRoundsThroughTheGamesMenus) {
    const auto& [championship, seed] = GetParam();
    SCOPED_TRACE(fixtures::describeVariant(seed));
    const fixtures::PayloadVariant variant = fixtures::payloadVariant(seed);
    ChampionshipPlay play(seed, championship.drivers);
    ASSERT_TRUE(play.enterDrivers());
    EXPECT_EQ(play.game().game().image().readByte(track_address::kAdditionalLocalPlayers),
              championship.drivers - 1);
    ASSERT_TRUE(play.raceFixtures(championship.races))
        << play.started().size() << " races started; pages by phase:" << play.trail();

    const std::uint32_t n = championship.drivers;
    for (std::size_t r = 0; r < play.started().size(); ++r) {
        const StartedRace& race = play.started()[r];
        const auto driver = static_cast<std::uint8_t>(11 - r % n);
        EXPECT_EQ(race.driver, driver) << "race " << r;
        EXPECT_EQ(keysText(race.keys), keysText(variant.carBlocks[driver])) << "race " << r;
    }
    const ChipRamImage& image = play.game().game().image();
    const std::uint32_t rounds = championship.races / (2 * n);
    EXPECT_EQ(image.readByte(season_address::kSeasonReset), rounds);
    for (std::uint32_t d = 12 - n; d < 12; ++d) {
        EXPECT_EQ(image.readByte(season_address::kRaces + d), 2 * rounds) << "driver " << d;
        std::array<std::uint8_t, 5> block{};
        for (std::uint32_t k = 0; k < 5; ++k) {
            block[k] = image.readByte(season_address::kCarBlocks + 5 * d + k);
        }
        EXPECT_EQ(keysText(block), keysText(variant.carBlocks[d]))
            << "driver " << d << "'s car block after the races";
    }
}

std::vector<std::uint32_t> championshipSeeds() {
    using fixtures::PayloadVariant;
    return {fixtures::variantSeedWhere([](const PayloadVariant& v) {
                return !v.syntheticDisk && v.codingSeedHighByteOdd();
            }),
            fixtures::variantSeedWhere([](const PayloadVariant& v) {
                return !v.syntheticDisk && !v.codingSeedHighByteOdd();
            })};
}

INSTANTIATE_TEST_SUITE_P(TwoVariants, LocalChampionshipPlay,
                         testing::Combine(testing::Values(Championship{"TwoDriversTwoRounds", 2, 8},
                                                          Championship{"EightDriversOneRound", 8,
                                                                       16}),
                                          testing::ValuesIn(championshipSeeds())),
                         [](const testing::TestParamInfo<LocalChampionshipPlay::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tvn

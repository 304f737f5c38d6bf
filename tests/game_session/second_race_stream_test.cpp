// The track point stream the renderers read is built with its points inside their cells for
// every race, also for a race that follows another on the same track: the words a race's track
// progress leaves behind (the cell corner relative to the car) never reach the next stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/image_map/track_addresses.h"
#include "fixtures/payload_variants.h"
#include "fixtures/scripted_game.h"
#include "race/track/original_track_loading.h"
#include "session/native_menu_controller.h"

namespace tvn {
namespace {

using fixtures::ScriptedGame;
namespace ta = track_address;

constexpr NativeMenuPhase kRacePhase = NativeMenuPhase::Race;

// Each record's flag and segment bytes and the plan position of its two road-edge points; the
// heights are left out, as the moving bridge changes them from race to race.
std::vector<std::uint16_t> streamPlan(const ChipRamImage& image) {
    const std::uint32_t end = image.readLong(ta::kStreamEndPointer);
    std::vector<std::uint16_t> plan;
    for (std::uint32_t a = ta::kStreamRecords;
         a + ta::kStreamRecordBytes <= end && a + ta::kStreamRecordBytes <= ChipRamImage::kSize;
         a += ta::kStreamRecordBytes) {
        for (const std::uint32_t at : {0u, 2u, 4u, 8u, 10u}) {
            plan.push_back(image.readWord(a + at));
        }
    }
    return plan;
}

struct RaceStart {
    std::uint8_t track = 0;
    std::vector<std::uint16_t> stream;
    std::uint16_t originX = 0;
    std::uint16_t originZ = 0;
};

// From the main menu: Practice, the division and track the menus offer, the preview, the race;
// three seconds of driving; the race left. Returns the race as it started.
RaceStart practiceRace(ScriptedGame& game) {
    for (int n = 0; n < 20; ++n) {
        const NativeGame& g = game.game();
        if (g.frontEndPhase() == kRacePhase && g.transitionStep() == TransitionStep::None &&
            !g.isRaceStopped()) {
            break;
        }
        game.press(kMenuFire);
    }
    const ChipRamImage& image = game.game().image();
    RaceStart start{image.readByte(ta::kTrackId), streamPlan(image),
                    image.readWord(ta::kStreamOriginX), image.readWord(ta::kStreamOriginZ)};
    FrameInput throttle;
    throttle.raceControls = 1;
    game.hold(throttle, 3.0);
    FrameInput leave;
    leave.leaveRace = 1;
    game.frame(leave);
    game.waitUntil(
        [](const NativeGame& g) {
            return g.frontEndPhase() != kRacePhase && g.transitionStep() == TransitionStep::None;
        },
        10.0);
    return start;
}

class SecondRaceStream : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SecondRaceStream, IsTheFirstRacesStream) {
    const std::uint32_t seed = GetParam();
    SCOPED_TRACE(fixtures::describeVariant(seed));
    ScriptedGame game(fixtures::variantGameData(seed), 60.0, StartMode::Menus);
    game.game().setNavigationMode(NavigationMode::Responsive);
    game.hold(FrameInput{}, 1.0);
    const RaceStart first = practiceRace(game);
    ASSERT_FALSE(first.stream.empty());
    const std::uint16_t leftX = game.game().image().readWord(ta::kStreamOriginX);
    const std::uint16_t leftZ = game.game().image().readWord(ta::kStreamOriginZ);
    EXPECT_TRUE(leftX != 0 || leftZ != 0) << "the first race leaves its cell offsets";
    game.press(kMenuFire);  // the track menu again
    const RaceStart second = practiceRace(game);
    ASSERT_EQ(second.track, first.track) << "the menus offer the same track again";
    EXPECT_EQ(second.stream, first.stream);

    // Both are the stream built with its origin at the cell corner; the words the race left
    // would have moved it.
    ChipRamImage built = game.game().image();
    built.writeWord(ta::kStreamOriginX, 0);
    built.writeWord(ta::kStreamOriginZ, 0);
    buildGeneratedTrackStream(built, first.track);
    EXPECT_EQ(streamPlan(built), first.stream);
    built.writeWord(ta::kStreamOriginX, leftX);
    built.writeWord(ta::kStreamOriginZ, leftZ);
    buildGeneratedTrackStream(built, first.track);
    EXPECT_NE(streamPlan(built), first.stream);
}

INSTANTIATE_TEST_SUITE_P(SyntheticDiskAndAVariant, SecondRaceStream, testing::Values(0u, 1u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace tvn

// Every track of every generated payload, begun with no input: the crane that holds the car at
// the start lowers it onto its spawn segment's road, and it stays there. The start, like every
// restart, hangs the car from the crane beside the road, a little more than half a road's width
// to the side of the cell's centre, and swings it back over the road as it lowers it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/image_map/car_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/payload_variants.h"
#include "fixtures/synthetic_cockpit.h"
#include "live/live_session.h"
#include "race/player/control_mask.h"
#include "race/player/restart_car_state.h"
#include "race/player/restart_search.h"
#include "race/track/original_track_loading.h"
#include "race/track/track_progress.h"
#include "race/track/track_progress_state.h"
#include "race/track/track_records.h"
#include "session/native_race_start.h"

namespace tvn {
namespace {

constexpr std::uint8_t kPractice = 0;  // no opponent
constexpr std::uint8_t kWithOpponent = 0x80;
// The crane lets the car go within this many ticks on every track.
constexpr int kCraneTicks = 200;
// Ticks the car is watched once it stands on its wheels.
constexpr int kStandingTicks = 100;

ChipRamImage startedOnTrack(const NativeGameData& data, std::uint8_t track, std::uint8_t opponent) {
    ChipRamImage image = *data.image;
    image.writeByte(0x1C9D0, 0);  // the Normal league
    image.writeByte(0x1CA22,
                    static_cast<std::uint8_t>((image.readByte(0x1CA22) & 0x7F) | opponent));
    loadOriginalTrack(image, track);
    startNativeRace(image, NativeRaceStartServices{});
    return image;
}

// The road's lateral under the spawn cell's centre, where the restart search puts the car
// before the crane takes it to the side.
std::int16_t lateralAtSpawnCellCentre(const ChipRamImage& started) {
    ChipRamImage image = started;
    RestartCarState car = readRestartCarState(image);
    restartAtSegment(readRestartTrackData(image), image.readByte(track_address::kSpawnSegment),
                     car);
    writeRestartCarState(image, car);
    TrackProgressState progress = readNearTrackFrameInputs(image);
    stepTrackProgress(readTrackProgressData(image), readTrackProgressCarWords(image), progress);
    return static_cast<std::int16_t>(progress.lateral);
}

std::string messageUp(const ChipRamImage& image) {
    if ((image.readByte(race_address::kMessageShown) & 0x80) == 0) {
        return {};
    }
    return fixtures::synthetic::messageLines(image,
                                             image.readByte(race_address::kMessageFirstEntry),
                                             image.readByte(race_address::kMessageEntries));
}

TEST(RaceStartOnRoad, TheCraneLowersTheCarOntoTheRoadOfEveryTrack) {
    for (const std::uint32_t seed : fixtures::payloadVariantSeeds()) {
        const NativeGameData data = fixtures::variantGameData(seed);
        for (std::uint8_t track = 0; track < 8; ++track) {
            for (const std::uint8_t opponent : {kPractice, kWithOpponent}) {
                SCOPED_TRACE("variant " + std::to_string(seed) + " track " + std::to_string(track) +
                             (opponent != 0 ? " with" : " without") + " the opponent");
                const ChipRamImage started = startedOnTrack(data, track, opponent);
                // The spawn segment's road runs through its cell's centre (a corner's within a
                // unit of it).
                EXPECT_NEAR(lateralAtSpawnCellCentre(started), 192, 1);

                LiveSession session;
                session.beginLiveScene(started, data.payload, L"");
                const ChipRamImage& live = session.scene()->state.image;
                int tick = 0;
                std::string messages;
                for (; tick < kCraneTicks && live.readByte(car_address::kCrashCounter) != 0;
                     ++tick) {
                    // A crane that asks for fire waits for it.
                    const bool fire = messageUp(live) == "PRESS/FIRE" && tick % 4 == 0;
                    ASSERT_TRUE(session.advanceLiveTick(fire ? kControlFire : 0, 0, 0));
                    const std::string message = messageUp(live);
                    if (!message.empty() && messages.find(message) == std::string::npos) {
                        messages += message + " ";
                    }
                }
                ASSERT_EQ(live.readByte(car_address::kCrashCounter), 0) << "still held";
                // The only message while the crane holds the car is the start's.
                EXPECT_EQ(messages, "GET/READY ");
                for (int k = 0; k < kStandingTicks; ++k, ++tick) {
                    ASSERT_TRUE(session.advanceLiveTick(0, 0, 0));
                    const auto edge =
                        static_cast<std::int16_t>(live.readWord(track_address::kEdgeOffset));
                    ASSERT_EQ(live.readByte(race_address::kOffTrack) & 0x80, 0)
                        << "off the road at tick " << tick << ", edge offset " << edge;
                    ASSERT_LT(std::abs(edge), 192) << "at tick " << tick;
                }
                EXPECT_EQ(session.scene()->state.restartCount, 0u);
            }
        }
    }
}

}  // namespace
}  // namespace tvn

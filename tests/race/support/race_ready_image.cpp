#include "race/support/race_ready_image.h"

#include <array>
#include <memory>

#include "common/image_map/track_addresses.h"
#include "fixtures/synthetic_disk.h"
#include "gamedata/chip_ram_build.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_state.h"
#include "race/player/restart_car_state.h"
#include "race/player/restart_search.h"
#include "race/support/synthetic_lap.h"
#include "race/track/original_track_loading.h"
#include "race/track/track_progress.h"
#include "race/track/track_progress_state.h"
#include "race/track/track_records.h"

namespace tvn::test {

namespace {

// Selectors picking, per transform row, the coefficients that carry a world axis into the
// car's frame and back. With f = (c2, c4, c3) the forward axis, the side axis is
// r = (c22, c24, c23) = (cYcR + sYsPsR, -cPsR, cYsPsR - sYcR) and the up axis
// f x r = (c20, c15, c21): the three are orthonormal at every pitch, yaw and roll, so a car
// turned away from yaw 0 still feels its sideways speed. Rows: side (0, 3, 6), forward
// (2, 5, 8; row 1 is not used), side, up and forward back into the world (9 .. 17), then the
// angular rates turned by the roll (18 .. 21).
constexpr std::array<std::uint8_t, 22> kSelectors = {22, 0,  2,  24, 0, 4, 23, 0,  3,  22, 24,
                                                     23, 20, 15, 21, 2, 4, 3,  17, 16, 18, 17};

void makeRaceReady(ChipRamImage& image) {
    image.writeByte(0x57C3C, 0);  // local single player
    // A race just begun: no finish shown or done, no lap completed, not paused, no message up.
    for (const std::uint32_t flag :
         {0x1BB6F, 0x1BBC8, 0x1BBAF, 0x1BB6C, 0x1BBA4, 0x1BBB9, 0x1BB8E}) {
        image.writeByte(flag, 0);
    }
    for (std::size_t k = 0; k < kSelectors.size(); ++k) {
        image.writeByte(static_cast<std::uint32_t>(0x1EC46 + k), kSelectors[k]);
    }
    // The keyboard's driving keys: the four cursor keys and the space bar.
    const std::array<std::uint8_t, 5> keys = {0x4C, 0x4D, 0x4F, 0x4E, 0x40};
    for (std::uint32_t k = 0; k < keys.size(); ++k) {
        image.writeByte(0x60C88 + k, keys[k]);
    }
    for (std::uint32_t k = 0; k < 8; ++k) {
        image.writeWord(0x1B6D6 + 16 * k, static_cast<std::uint16_t>(k & 3));
    }
    // The track side colours the race start gives the Normal league (side wall, then road).
    image.writeByte(0x691B3, 9);
    image.writeByte(0x691B2, 10);
    image.writeByte(0x1BB9B, 0);  // the last segment on the road, where a restart searches from
    image.writeByte(0x1BB9C, 0);  // on the road
    RestartCarState car = readRestartCarState(image);
    restartAtSegment(readRestartTrackData(image), 0, car);
    writeRestartCarState(image, car);
    // Lowered onto the road at once, as the race start leaves it, instead of hanging from
    // the restart crane.
    image.writeByte(0x1BBDF, 0);
    image.writeLong(0x1BCDC, 0x00010000);
    image.writeLong(0x1BCA0, 0);  // ride height
    for (std::uint32_t wheel = 0; wheel < 3; ++wheel) {
        image.writeLong(0x1BCA4 + 4 * wheel, 0);  // ground heights
    }
    // A level camera, as the race start's car step leaves it: no pitch offset, no roll.
    image.writeWord(0x1BC42, 0);
    image.writeWord(0x1C250, 0);
    image.writeWord(0x1C252, 0x7FFF);
    // The car's place on the track as the race start leaves it, so that a picture taken
    // before the first tick finds the segment and point it stands at.
    TrackProgressState progress = readNearTrackFrameInputs(image);
    stepTrackProgress(readTrackProgressData(image), readTrackProgressCarWords(image), progress);
    writeTrackProgressState(image, progress);
}

}  // namespace

const ChipRamImage& raceReadyImage() {
    static const std::unique_ptr<ChipRamImage> image = [] {
        auto ready = std::make_unique<ChipRamImage>(syntheticLapImage());
        makeRaceReady(*ready);
        return ready;
    }();
    return *image;
}

ChipRamImage raceReadyImageOnTrack(std::uint8_t track, std::array<std::uint16_t, 2> streamOrigin) {
    ChipRamImage image = *loadPreparedImage(syntheticGamePayload());
    image.writeLong(0x625A2, 0);
    image.writeByte(0x1C9D0, 0);  // the Normal league
    image.writeWord(track_address::kStreamOriginX, streamOrigin[0]);
    image.writeWord(track_address::kStreamOriginZ, streamOrigin[1]);
    loadOriginalTrack(image, track);
    makeRaceReady(image);
    return image;
}

const ChipRamImage& raceReadyImageWithOpponent() {
    static const std::unique_ptr<ChipRamImage> image = [] {
        auto ready = std::make_unique<ChipRamImage>(raceReadyImage());
        ready->writeByte(0x1CA22, static_cast<std::uint8_t>(ready->readByte(0x1CA22) | 0x80));
        ready->writeByte(0x1CA29, 5);     // skill
        ready->writeByte(0x1BB74, 0);     // not held
        ready->writeByte(0x1BBC4, 0x80);  // playing
        ready->writeByte(0x1BB1D, 1);     // its segment
        OpponentState opponent = readOpponentState(*ready);
        placeOpponentAtStart(readOpponentInputs(*ready), readOpponentTrackData(*ready), opponent);
        writeOpponentState(*ready, opponent);
        return ready;
    }();
    return *image;
}

const std::vector<std::uint8_t>& syntheticGamePayload() {
    static const std::vector<std::uint8_t> payload = fixtures::buildSyntheticPayload();
    return payload;
}

}  // namespace tvn::test

/*
 * Checks the image that a new game starts from, byte by byte at fixed addresses. A synthetic
 * payload is loaded into a prepared image, and a copy of it goes through `initialiseNewGameState`
 * once for the whole suite. The fixture's tests then only read that copy, or compare it with the
 * untouched prepared image, so they can run in any order. The refusal case builds its own payload,
 * because it needs a bad byte in place before loading.
 */
#include "session/new_game_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "common/image_map/prepared_image_addresses.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_track_database.h"
#include "fixtures/thrown_message.h"
#include "gamedata/adf_geometry.h"
#include "gamedata/chip_ram_build.h"

namespace tvn {
namespace {

namespace syn = fixtures::synthetic_track;

class NewGameState : public testing::Test {
protected:
    // `prepared_` must stay as loaded: it is the baseline for the unchanged bytes and the start of
    // the second run. `release()` hands its ownership to the suite, so the teardown deletes it.
    static void SetUpTestSuite() {
        payload_ = new std::vector<std::uint8_t>(fixtures::buildSyntheticPayload());
        prepared_ = loadPreparedImage(*payload_).release();
        image_ = new ChipRamImage(*prepared_);
        initialiseNewGameState(*image_);
    }
    static void TearDownTestSuite() {
        delete image_;
        delete prepared_;
        delete payload_;
    }

    static const ChipRamImage& image() { return *image_; }

    // Static because googletest makes a new fixture object for each test, while these live from
    // suite set-up to teardown.
    static std::vector<std::uint8_t>* payload_;
    static ChipRamImage* prepared_;
    static ChipRamImage* image_;
};

std::vector<std::uint8_t>* NewGameState::payload_ = nullptr;
ChipRamImage* NewGameState::prepared_ = nullptr;
ChipRamImage* NewGameState::image_ = nullptr;

TEST_F(NewGameState, StartsTheSeasonFromTheTopOfTheLadder) {
    for (std::uint32_t p = 0; p < 12; ++p) {
        EXPECT_EQ(image().readByte(0x1C9C2 + p), p) << "ladder position " << p;
        EXPECT_EQ(image().readByte(0x1CA0E + p), p) << "standings position " << p;
        EXPECT_EQ(image().readByte(0x1CA36 + p), 10) << "holes left of driver " << p;
    }
    // Four runs of twelve bytes, ending right before the standings: 0x1C9DE + 48 = 0x1CA0E.
    for (std::uint32_t k = 0; k < 48; ++k) {
        EXPECT_EQ(image().readByte(0x1C9DE + k), 0);
    }
    EXPECT_EQ(image().readByte(0x1C9CF), 10);
    EXPECT_EQ(image().readByte(0x1CA35), 0);
    EXPECT_EQ(image().readByte(0x57C67), 0);
    EXPECT_EQ(image().readWord(0x57C72), 0);
    EXPECT_EQ(image().readByte(0x57C3C), 0);
    EXPECT_EQ(image().readByte(0x5D724), 0);
}

// The race participants come from a cleared state: the Normal league's settings, a fuel of
// 0x57 for a count of 0, the holes left copied while still 0.
TEST_F(NewGameState, PreparesTheRaceParticipants) {
    for (std::uint32_t k = 0; k < 11; ++k) {
        EXPECT_EQ(image().readByte(0x1BAF8 + k), syn::leagueSettingsByte(false, k));
    }
    EXPECT_EQ(image().readByte(0x1BB95), 0x57);
    EXPECT_EQ(image().readByte(0x1CA20), 0x57);
    EXPECT_EQ(image().readByte(0x1BBB5), 0);
    EXPECT_EQ(image().readByte(0x1BBDD), 186);
    EXPECT_EQ(image().readByte(0x1D25C), 9);
    // Entries are words, so entry 3 is at 0x1C236 and entry 5 at 0x1C23A.
    EXPECT_EQ(image().readWord(0x1C230 + 2 * 3), 32766);
    EXPECT_EQ(image().readWord(0x1C230 + 2 * 5), 32767);
}

// Seeded 0x12 0x34 0x56, reseed constant 0x9D: state 0x1234569D, then one step per ladder
// position: after twelve steps 0xBDDF10E9, output 0xBD.
TEST_F(NewGameState, StepsTheSeededGeneratorOncePerLadderPosition) {
    // The output byte is the top byte of the state's long.
    EXPECT_EQ(image().readLong(0x625A2), 0xBDDF10E9u);
    EXPECT_EQ(image().readByte(0x625A6), 0xBD);
}

TEST_F(NewGameState, WritesTheFontBytes) {
    EXPECT_EQ(image().readByte(0x1FEF7), 0);
    EXPECT_EQ(image().readByte(0x1FEF8), 0x10);
    EXPECT_EQ(image().readByte(0x1FEED), 126);
    EXPECT_EQ(image().readLong(0x2007A), 0u);
    EXPECT_EQ(image().readLong(0x2007E), 0x00007E00u);
}

// Outside the game state (0x1BAF8 .. 0x1CA35) and the few bytes the preparation writes, the
// prepared image is left as it was.
TEST_F(NewGameState, LeavesThePreparedImageElsewhere) {
    // Lists where a change is allowed, not where one is required; a new write by the preparation
    // needs its range added here. The word at 0x57C72 takes two addresses.
    const auto written = [](std::uint32_t a) {
        return (a >= 0x1BAF8 && a <= 0x1CA35) || (a >= 0x1CA36 && a < 0x1CA42) ||
               (a >= 0xEAD6 && a < 0xEAD6 + 128) || (a >= 0x3D80 && a < 0x3D80 + 10'000) ||
               (a >= 0xE7B0 && a < 0xE7D0) || (a >= 0x1BDD0 && a < 0x1BF28) ||
               (a >= 0x1D25C && a < 0x1D2A2) || (a >= 0x625A2 && a <= 0x625A6) || a == 0x57C3C ||
               a == 0x5D724 || a == 0x57C67 || a == 0x57C72 || a == 0x57C73 ||
               (a >= 0x1FEED && a < 0x1FEF9) || (a >= 0x2007A && a < 0x20082);
    };
    for (std::uint32_t address = 0; address < ChipRamImage::kSize; ++address) {
        if (!written(address)) {
            // ASSERT stops at the first differing address instead of reporting a whole shifted
            // block.
            ASSERT_EQ(image().readByte(address), prepared_->readByte(address))
                << std::hex << "0x" << address;
        }
    }
}

TEST_F(NewGameState, IsTheSameEveryTime) {
    // Starts from `prepared_`, not `image_`, whose generator state has already been stepped.
    ChipRamImage again = *prepared_;
    initialiseNewGameState(again);
    EXPECT_TRUE(again == image());
}

TEST(NewGameStateFailure, PassesARefusalOfThePlayersNumberOn) {
    auto payload = fixtures::buildSyntheticPayload();
    // The payload begins at the load address, so subtracting it turns an image address into an
    // index. Drivers are numbered 0 to 11, which makes 12 the first number out of range.
    payload[syn::kPlayerNumberAddress - prepared_image_address::kPayloadLoadAddress] = 12;
    auto image = loadPreparedImage(payload);
    EXPECT_EQ(
        fixtures::thrownMessage<std::invalid_argument>([&] { initialiseNewGameState(*image); }),
        "Invalid local player ID")
        << "expected a refusal";
}

}  // namespace
}  // namespace tvn

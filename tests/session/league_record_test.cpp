#include "session/league_record.h"

#include <gtest/gtest.h>

#include <string>

#include "session/front_end_image.h"

namespace tvn {
namespace {

using test::frontEndImage;
using test::hexBytes;
using test::seedGenerator;

constexpr std::uint32_t kRecord = 0x1C9B6;  // 27 bytes
constexpr std::uint32_t kName = 0x1ED5B;

// A league in the middle of its life: division 2 of the Super league, 7 holes left, the ladder
// in a shuffled order.
ChipRamImage leagueImage() {
    ChipRamImage image = frontEndImage();
    const std::uint8_t ladder[12] = {3, 11, 0, 5, 1, 9, 2, 8, 4, 10, 6, 7};
    image.copyIn(0x1C9C2, ladder);
    image.writeByte(0x1C9CE, 2);
    image.writeByte(0x1C9CF, 7);
    image.writeByte(0x1C9D0, 11);
    return image;
}

// From state 0x01234567 with output 0x89 the generator first gives 0 (the league byte, record
// byte 27) after 307 steps (overflow 1, count 51), then 10 (the holes left of the new-game
// state, byte 26) after 35 more, then 0 (the division, byte 25) after 116 more.
TEST(EncodeLeagueRecord, StoresTheStepCountsWorkedByHand) {
    ChipRamImage image = frontEndImage();
    image.writeLong(0x625A2, 0x01234567);
    image.writeByte(0x625A6, 0x89);
    encodeLeagueRecord(image);
    EXPECT_EQ(hexBytes(image, 0x7A035, 5), "7A035: 89 67 45 23 01") << "state, reversed";
    EXPECT_EQ(image.readByte(0x7A034), 1);
    EXPECT_EQ(image.readByte(0x7A059), 51);
    EXPECT_EQ(image.readByte(0x7A033), 0);
    EXPECT_EQ(image.readByte(0x7A058), 35);
    EXPECT_EQ(image.readByte(0x7A032), 0);
    EXPECT_EQ(image.readByte(0x7A057), 116);
    EXPECT_EQ(image.readByte(0x1CA34), 128);
    EXPECT_EQ(image.readByte(0x1BB16), 0);
    // The final state is stored reversed and is the generator's state.
    const std::uint32_t state = image.readLong(0x625A2);
    EXPECT_EQ(image.readByte(0x7A03E), state >> 24);
    EXPECT_EQ(image.readByte(0x7A03B), state & 0xFF);
    EXPECT_EQ(image.readByte(0x7A03A), image.readByte(0x625A6));
    // The record's name is the player's, masked.
    for (std::uint32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(image.readByte(kRecord + k), "PLAYER ONE  "[k] ^ kLeagueNameMask);
    }
}

TEST(TransferLeagueRecord, DecodingBringsTheEncodedLeagueBack) {
    ChipRamImage image = leagueImage();
    seedGenerator(image, 0xCAFEF00D);
    encodeLeagueRecord(image);
    const std::string record = hexBytes(image, kRecord, 27);
    const std::string endState = hexBytes(image, 0x625A2, 5);

    // Another season overwrites the record and the name; the generator moves on.
    for (std::uint32_t k = 0; k < 27; ++k) {
        image.writeByte(kRecord + k, 0x5A);
    }
    image.copyIn(kName, std::vector<std::uint8_t>(12, 'X'));
    seedGenerator(image, 0x12345678);

    ASSERT_TRUE(transferLeagueRecord(image, LeagueTransfer::Decode));
    EXPECT_EQ(hexBytes(image, kRecord, 27), record);
    EXPECT_EQ(hexBytes(image, 0x7A41A, 27).substr(6), record.substr(6)) << "the decoded copy";
    EXPECT_EQ(image.readByte(0x1C9CE), 2);
    EXPECT_EQ(image.readByte(0x1C9CF), 7);
    EXPECT_EQ(image.readByte(0x1C9D0), 11);
    for (std::uint32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(image.readByte(kName + k), "PLAYER ONE  "[k]) << k;
    }
    EXPECT_EQ(hexBytes(image, 0x625A2, 5), endState) << "the generator ends where encoding did";
    EXPECT_EQ(image.readByte(0x1BB16), 128);
}

TEST(TransferLeagueRecord, EncodeDirectionEncodes) {
    ChipRamImage a = leagueImage();
    ChipRamImage b = leagueImage();
    encodeLeagueRecord(a);
    EXPECT_TRUE(transferLeagueRecord(b, LeagueTransfer::Encode));
    EXPECT_TRUE(a == b);
}

// A decoding that cannot reproduce the stored end state fails quietly: false, the record and
// the name as they were, the generator reseeded (its fourth byte the reseed constant).
struct DamagedArea {
    const char* name;
    std::uint32_t address;
    std::uint8_t value;
};

class DamagedLeagueAreas : public testing::TestWithParam<DamagedArea> {};

TEST_P(DamagedLeagueAreas, FailTheDecodingWithoutAnException) {
    ChipRamImage image = leagueImage();
    encodeLeagueRecord(image);
    image.writeByte(0x1C9CE, 1);
    const std::string record = hexBytes(image, kRecord, 27);
    image.writeByte(GetParam().address, GetParam().value);
    EXPECT_FALSE(transferLeagueRecord(image, LeagueTransfer::Decode));
    EXPECT_EQ(hexBytes(image, kRecord, 27), record);
    EXPECT_EQ(image.readByte(0x625A5), 0x9D);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedLeagueAreas,
                         testing::Values(DamagedArea{"StepCountAltered", 0x7A04A, 0x00},
                                         DamagedArea{"OverflowAbove127", 0x7A020, 128},
                                         DamagedArea{"NoStepsAtAll", 0x7A059, 0x00},
                                         DamagedArea{"EndStateAltered", 0x7A03C, 0x77}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransferLeagueRecord, NothingEncodedSucceedsUntouched) {
    ChipRamImage image = leagueImage();
    const ChipRamImage before = image;
    ASSERT_TRUE(transferLeagueRecord(image, LeagueTransfer::Decode));
    image.writeByte(0x1BB16, before.readByte(0x1BB16));
    EXPECT_TRUE(image == before);
}

// With local players only the division, the holes left and the league come back; the name
// and ladder stay those of the championship.
TEST(TransferLeagueRecord, LocalPlayersKeepTheirNameAndLadder) {
    ChipRamImage image = leagueImage();
    encodeLeagueRecord(image);
    image.writeByte(0x5EB76, 2);
    image.writeByte(0x1C9C2, 7);
    image.writeByte(0x1C9CE, 0);
    ASSERT_TRUE(transferLeagueRecord(image, LeagueTransfer::Decode));
    EXPECT_EQ(image.readByte(0x1C9C2), 7);
    EXPECT_EQ(image.readByte(0x1C9CE), 2);
}

TEST(LeagueSave, KeepsTheAreaAsideAndRestoresIt) {
    ChipRamImage image = leagueImage();
    encodeLeagueRecord(image);
    const std::string area = hexBytes(image, 0x7A01A, 256);
    image.writeByte(0x1C9CE, 3);
    prepareLeagueSave(image, true);
    EXPECT_EQ(image.readByte(0x1CA31), 1);
    EXPECT_EQ(hexBytes(image, 0x1C280, 256).substr(6), area.substr(6));
    EXPECT_EQ(image.readByte(0x1BBD0), 128);
    EXPECT_NE(hexBytes(image, 0x7A01A, 256), area) << "the current league is encoded";

    image.writeByte(0x1CA34, 0);
    restoreLeagueSaveArea(image);
    EXPECT_EQ(hexBytes(image, 0x7A01A, 256), area);
    EXPECT_EQ(image.readByte(0x1CA34), 128);

    prepareLeagueSave(image, false);
    EXPECT_EQ(image.readByte(0x1CA31), 0);
}

TEST(ContinueLeagueFromRecord, ContinuesADecodableLeague) {
    ChipRamImage image = leagueImage();
    encodeLeagueRecord(image);
    image.writeByte(0x1C9DE, 4);  // a win of the season left behind
    ASSERT_TRUE(continueLeagueFromRecord(image));
    EXPECT_EQ(image.readByte(0x1C9DE), 0) << "the season is reset";
    EXPECT_EQ(image.readByte(0x1C9C2), 3) << "the stored ladder";
    EXPECT_EQ(image.readByte(0x1C9D0), 11);
}

TEST(ContinueLeagueFromRecord, StartsANewGameOtherwise) {
    ChipRamImage damaged = leagueImage();
    encodeLeagueRecord(damaged);
    damaged.writeByte(0x7A04A, 0);
    EXPECT_FALSE(continueLeagueFromRecord(damaged));
    EXPECT_EQ(damaged.readByte(0x1C9C2), 0) << "the new game's ladder";
    EXPECT_EQ(damaged.readByte(0x1C9D0), 0);
    EXPECT_EQ(damaged.readByte(0x1C9CF), 10);

    ChipRamImage local = leagueImage();
    encodeLeagueRecord(local);
    local.writeByte(0x5EB76, 1);
    EXPECT_FALSE(continueLeagueFromRecord(local));
}

}  // namespace
}  // namespace tvn

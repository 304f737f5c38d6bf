/*
 * Checks which bytes of the chip RAM image race preparation writes, clears, copies or leaves
 * alone. The fixture fills the image with repeatable noise and then lays the inputs over it, so
 * leftovers show up where zeros or constants are expected. A test changes an input or two, calls
 * prepareRaceParticipants and reads absolute addresses back; where bytes must survive, it compares
 * them with a copy taken before the call. The last test skips the fixture and runs the start
 * orientation alone on angles of its own.
 */
#include "session/race_participants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "fixtures/thrown_message.h"
#include "race/player/car_motion_block.h"

namespace tvn {
namespace {

// An image with a noisy per-race area and the bytes the preparation reads: the league's
// settings (Normal 0x40.., Super 0x60..), the player 11, the opponent 3, the saved seed
// 0xA1 0xB2 0xC3, five holes left, a quarter cosine table whose entries 0 and 256 are 65,535
// and 0.
class RaceParticipants : public testing::Test {
protected:
    RaceParticipants() {
        // The fixed start value gives the same noise on each run, so a failing address can be
        // reproduced. Unsigned arithmetic wraps by definition, and the shift takes the higher bits
        // because the low bits of such a generator repeat after short periods.
        std::uint32_t noise = 7;
        for (std::uint8_t& byte : image_.bytes()) {
            noise = noise * 1'103'515'245u + 12'345u;
            byte = static_cast<std::uint8_t>(noise >> 16);
        }
        // The two 11-byte blocks touch: 0x1FE6C + 11 = 0x1FE77. Their values differ in the high
        // digit, so a copy from the wrong league is visible at once.
        for (std::uint32_t k = 0; k < 11; ++k) {
            image_.writeByte(0x1FE6C + k, static_cast<std::uint8_t>(0x40 + k));
            image_.writeByte(0x1FE77 + k, static_cast<std::uint8_t>(0x60 + k));
        }
        // The inputs must follow the noise loop, which would overwrite them. League 0 is Normal
        // and 11 is Super.
        image_.writeByte(0x1C9D0, 0);
        image_.writeByte(0x5EB79, 11);
        image_.writeByte(0x1CA29, 3);
        image_.writeByte(0x57C3C, 0);
        image_.writeByte(0x636B8, 0xA1);
        image_.writeByte(0x636B9, 0xB2);
        image_.writeByte(0x636BA, 0xC3);
        image_.writeByte(0x1C9CF, 5);
        // One count per league, 7 for Normal and 123 for Super, kept different so that reading the
        // wrong one changes the fuel.
        image_.writeByte(0x1CA2C, 7);
        image_.writeByte(0x1CA2D, 123);
        image_.writeWord(0x1CA42, 65535);
        image_.writeWord(0x1CA42 + 2 * 256, 0);
    }

    ChipRamImage image_;
};

TEST_F(RaceParticipants, ClearsThePerRaceAreaAndCopiesTheLeaguesSettings) {
    prepareRaceParticipants(image_);
    for (std::uint32_t k = 0; k < 11; ++k) {
        EXPECT_EQ(image_.readByte(0x1BAF8 + k), 0x40 + k);
    }
    // Addresses inside the cleared area that receive values after the clearing; the tests below
    // check what they hold. A new write into the area needs an entry here, or the loop reports it
    // as not cleared.
    const std::uint32_t written[] = {0x1BC20, 0x1BC21, 0x1BBDD, 0x1BC42, 0x1BC43,
                                     0x1BC56, 0x1BC57, 0x1BB99, 0x1BB95, 0x1BBB5};
    // Starts after the 11 copied settings and stops before 0x1BDD0, the first address beyond the
    // area.
    for (std::uint32_t address = 0x1BAF8 + 11; address < 0x1BDD0; ++address) {
        if (std::find(std::begin(written), std::end(written), address) == std::end(written)) {
            ASSERT_EQ(image_.readByte(address), 0) << std::hex << "0x" << address;
        }
    }
}

TEST_F(RaceParticipants, WritesTheOriginalsConstantBytes) {
    prepareRaceParticipants(image_);
    const std::pair<std::uint32_t, std::uint8_t> bytes[] = {
        {0x1BC20, 0x00}, {0x1BC21, 0x7F}, {0x1BBDD, 186},  {0x1C908, 9},
        {0x1C909, 9},    {0x1D25C, 9},    {0x1BC42, 0x04}, {0x1BC43, 0x00},
        {0x1BC56, 0xFF}, {0x1BC57, 0x00}, {0x1BB99, 4},    {0x1BBB5, 5}};
    for (const auto& [address, value] : bytes) {
        EXPECT_EQ(image_.readByte(address), value) << std::hex << "0x" << address;
    }
}

TEST_F(RaceParticipants, SeedsTheGeneratorFromTheSavedSeed) {
    prepareRaceParticipants(image_);
    // State bytes 0..2 from the saved seed, byte 3 the reseed constant, the output byte the
    // seed's second byte.
    EXPECT_EQ(image_.readLong(0x625A2), 0xA1B2C39Du);
    EXPECT_EQ(image_.readByte(0x625A6), 0xB2);
}

TEST_F(RaceParticipants, ClearsThePlayersDriverEntriesAndTheOpponentsOnlyInLinkMode) {
    const ChipRamImage before = image_;
    prepareRaceParticipants(image_);
    // Three tables 24 bytes apart, each indexed by driver number. Entry 10 is checked as the
    // player's neighbour, to catch an index that is off by one.
    for (const std::uint32_t table : {0x1D266u, 0x1D27Eu, 0x1D296u}) {
        EXPECT_EQ(image_.readByte(table + 11), 0);
        EXPECT_EQ(image_.readByte(table + 3), before.readByte(table + 3));
        EXPECT_EQ(image_.readByte(table + 10), before.readByte(table + 10));
    }
    // Putting the noisy copy back makes link mode the only difference between the two runs;
    // otherwise entries changed by the first could pass for work of the second.
    image_ = before;
    image_.writeByte(0x57C3C, 1);
    prepareRaceParticipants(image_);
    for (const std::uint32_t table : {0x1D266u, 0x1D27Eu, 0x1D296u}) {
        EXPECT_EQ(image_.readByte(table + 3), 0);
    }
}

TEST_F(RaceParticipants, ClearsTheKeyMatrixAndTheWorkBufferAndCopiesTheSpriteColours) {
    const ChipRamImage before = image_;
    prepareRaceParticipants(image_);
    for (std::uint32_t address = 0xEAD6; address < 0xEAD6 + 128; ++address) {
        ASSERT_EQ(image_.readByte(address), 0);
    }
    for (std::uint32_t address = 0x3D80; address < 0x3D80 + 10'000; ++address) {
        ASSERT_EQ(image_.readByte(address), 0);
    }
    // The first byte past the buffer must keep its noise, which catches a clear that runs one too
    // far.
    EXPECT_EQ(image_.readByte(0x3D80 + 10'000), before.readByte(0x3D80 + 10'000));
    // Eight packed words spread out to every second word: for i = 3, 0x69EBA goes to 0xE7BC. The
    // words between them belong to something else and must survive.
    for (std::uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(image_.readWord(0xE7B0 + 4 * i), before.readWord(0x69EB4 + 2 * i));
        EXPECT_EQ(image_.readWord(0xE7B2 + 4 * i), before.readWord(0xE7B2 + 4 * i));
    }
    // The two tables are treated differently: at 0x1BEE8 both bytes of a pair are set, to 128 and
    // 0, but at 0x1BDD0 only the first is, and the second keeps its old value.
    for (std::uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(image_.readByte(0x1BEE8 + 2 * i), 128);
        EXPECT_EQ(image_.readByte(0x1BEE9 + 2 * i), 0);
        EXPECT_EQ(image_.readByte(0x1BDD0 + 2 * i), 128);
        EXPECT_EQ(image_.readByte(0x1BDD1 + 2 * i), before.readByte(0x1BDD1 + 2 * i));
    }
}

// The start angles lie in the cleared area, so the orientation is that of angles 0: sines 0,
// cosines 65,535 >> 1 = 32,767, products 32,767 x 32,767 >> 15 = 32,766.
TEST_F(RaceParticipants, BuildsTheStartOrientationFromAnglesZero) {
    // A marker in coefficient 19, which the preparation must skip; it is placed before the call so
    // that a stray write would destroy it.
    image_.writeWord(0x1C230 + 2 * 19, 0x1919);
    prepareRaceParticipants(image_);
    const MotionCoefficients c = readMotionCoefficients(image_);
    EXPECT_EQ(c[3], 32766);
    EXPECT_EQ(c[5], 32767);
    EXPECT_EQ(c[13], 32766);
    EXPECT_EQ(c[17], 32767);
    EXPECT_EQ(c[22], 32766);
    EXPECT_EQ(c[35], 32766);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[18], 0);
    EXPECT_EQ(c[19], 0x1919) << "not written";
}

struct FuelCase {
    std::uint8_t league;
    std::uint8_t count;
    std::uint8_t fuel;
};

class RaceParticipantsFuel : public RaceParticipants,
                             public testing::WithParamInterface<FuelCase> {};

// The fuel is the count's last two decimal digits, one per half byte: 123 gives 23, stored as
// 0x23, and 100 gives 0x00. A count of 0 is a case of its own and gives 0x57. The result goes to
// two addresses, which must agree.
TEST_P(RaceParticipantsFuel, IsTheLeaguesCountInBcd) {
    const FuelCase& c = GetParam();
    image_.writeByte(0x1C9D0, c.league);
    image_.writeByte(c.league == 0 ? 0x1CA2C : 0x1CA2D, c.count);
    prepareRaceParticipants(image_);
    EXPECT_EQ(image_.readByte(0x1BB95), c.fuel);
    EXPECT_EQ(image_.readByte(0x1CA20), c.fuel);
    if (c.league == 11) {
        EXPECT_EQ(image_.readByte(0x1BAF8), 0x60) << "the Super league's settings";
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RaceParticipantsFuel,
                         testing::Values(FuelCase{0, 0, 0x57}, FuelCase{0, 100, 0x00},
                                         FuelCase{0, 7, 0x07}, FuelCase{11, 123, 0x23},
                                         FuelCase{11, 99, 0x99}));

// A refused league does not leave the image as it was: the per-race area is already zero when the
// exception comes. The scan over the whole image shows that nothing else was touched by then.
TEST_F(RaceParticipants, RefusesAnotherLeagueAfterClearingOnlyThePerRaceArea) {
    image_.writeByte(0x1C9D0, 1);
    const ChipRamImage before = image_;
    EXPECT_EQ(
        fixtures::thrownMessage<std::invalid_argument>([&] { prepareRaceParticipants(image_); }),
        "Unsupported player configuration context")
        << "expected a refusal";
    for (std::uint32_t address = 0; address < ChipRamImage::kSize; ++address) {
        const bool cleared = address >= 0x1BAF8 && address < 0x1BDD0;
        ASSERT_EQ(image_.readByte(address), cleared ? 0 : before.readByte(address))
            << std::hex << "0x" << address;
    }
}

TEST_F(RaceParticipants, RefusesDriverNumbersAboveEleven) {
    image_.writeByte(0x5EB79, 12);
    EXPECT_EQ(
        fixtures::thrownMessage<std::invalid_argument>([&] { prepareRaceParticipants(image_); }),
        "Invalid local player ID")
        << "expected a refusal";
    // The player is made valid again first, so the last refusal can only come from the opponent.
    image_.writeByte(0x5EB79, 11);
    image_.writeByte(0x1CA29, 12);
    EXPECT_NO_THROW(prepareRaceParticipants(image_)) << "the opponent counts in link mode only";
    image_.writeByte(0x57C3C, 1);
    EXPECT_EQ(
        fixtures::thrownMessage<std::invalid_argument>([&] { prepareRaceParticipants(image_); }),
        "Invalid opponent ID")
        << "expected a refusal";
}

// A quarter turn, 0x4000, spans 256 entries, so 64 angle units make one. Pitch 0x1000 is entry 64:
// cosine 49,152 >> 1 = 24,576, and the sine comes from the mirrored entry 256 - 64 = 192, 16,384
// >> 1 = 8,192. D is 0xF000 negated in 16 bits.
TEST(StartOrientation, RebuildsTheCoefficientsFromTheImagesAngles) {
    // Pitch 0x1000, roll 0x4000 and road direction 0xF000 on a table whose entries 0, 64, 192
    // and 256 are 65,535, 49,152, 16,384 and 0: sP 8,192, cP 24,576, sR 32,767, cR 0, and
    // D = 0x1000.
    ChipRamImage image;
    image.writeWord(0x1CA42, 65535);
    image.writeWord(0x1CA42 + 2 * 64, 49152);
    image.writeWord(0x1CA42 + 2 * 192, 16384);
    image.writeWord(0x1BCE4, 0x1000);
    image.writeWord(0x1BCE8, 0x4000);
    image.writeWord(0x1BD5A, 0xF000);
    image.writeWord(0x1C230 + 2 * 25, 0x2525);
    prepareStartOrientation(image);
    const MotionCoefficients c = readMotionCoefficients(image);
    EXPECT_EQ(c[1], 8191);
    EXPECT_EQ(c[3], 24575);
    EXPECT_EQ(c[4], 8192);
    EXPECT_EQ(c[12], 32766);
    // Negative coefficients are held as 16-bit two's complement, here 32,769, hence the cast.
    EXPECT_EQ(c[18], static_cast<std::uint16_t>(-32767));
    // Each product is cut before the next: 8,192 x 32,767 >> 15 = 8,191, then 8,191 x 8,192 >> 15
    // = 2,047. Multiplying by the uncut 8,192 would give 2,048, so the order of shifts matters.
    EXPECT_EQ(c[26], 2047);
    EXPECT_EQ(c[35], 18432);
    EXPECT_EQ(c[25], 0x2525);
}

}  // namespace
}  // namespace tvn

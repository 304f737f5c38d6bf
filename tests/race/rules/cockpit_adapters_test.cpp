/*
 * Checks the functions that copy race data between fixed addresses of a Chip RAM image and plain
 * structs. Most tests plant bytes in an image, read a struct and check its fields; others write a
 * struct back and compare the image. The cockpit effects go both ways, and both directions need a
 * valid display pair base in the long at 0x6A584, so the tests store it first. Images filled with
 * noise show when a function picks up or overwrites memory it should leave alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/thrown_message.h"
#include "race/opponent/opponent_view_record.h"
#include "race/rules/cockpit_effects_state.h"
#include "race/rules/cockpit_step_input.h"
#include "race/rules/race_flow_state.h"
#include "race/support/noise_image.h"

namespace tvn {
namespace {

constexpr std::uint32_t kPair = 0x6A594;  // a valid display pair base

// Pixel i of the damage strip lies at row i >> 8, column i & 0xFF of the strip, which starts
// four bytes into the buffer: plane p's byte is base + 4 + 40 x row + column / 8 + 8,000 p.
// Pixel 265 is row 1, column 9: byte base + 45, bit 0x40.
constexpr std::uint32_t kPixel = 265;
constexpr std::uint32_t kPixelByte = 4 + 40 + 1;
// Bit 7 is the leftmost pixel of a byte, so column 9 is 0x80 >> (9 & 7) = 0x40.
constexpr std::uint8_t kPixelBit = 0x40;

// Gives the test pixel a colour by spreading its four bits over the planes: bit p goes to plane p,
// so colour 5 sets planes 0 and 2 and clears 1 and 3. The other seven pixels of each byte are
// kept.
void paint(ChipRamImage& image, std::uint32_t buffer, std::uint8_t colour) {
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t address = buffer + kPixelByte + 8000 * p;
        const std::uint8_t byte = image.readByte(address);
        image.writeByte(address, ((colour >> p) & 1) != 0 ? byte | kPixelBit : byte & ~kPixelBit);
    }
}

TEST(CockpitEffectsAdapter, ReadsBothBuffersColoursAndMasksTheFirst) {
    ChipRamImage image;
    image.writeLong(0x6A584, kPair);
    paint(image, kPair, 5);           // planes 0 and 2
    // The second buffer follows the four planes of the first, 4 x 8,000 = 32,000 bytes further on.
    paint(image, kPair + 32000, 10);  // planes 1 and 3
    // This neighbour shares the byte with the test pixel but is set only in plane 0 of the first
    // buffer, so it must read as colour 1 there and 0 in the second.
    image.writeByte(kPair + kPixelByte, image.readByte(kPair + kPixelByte) | 0x80);  // pixel 264
    const CockpitEffectsState state = readCockpitEffectsState(image);
    EXPECT_EQ(state.buffer1Colours[kPixel], 5);
    EXPECT_EQ(state.buffer2Colours[kPixel], 10);
    EXPECT_EQ(state.pixelMask[kPixel], 1);
    EXPECT_EQ(state.buffer1Colours[kPixel - 1], 1);
    EXPECT_EQ(state.buffer2Colours[kPixel - 1], 0);
    EXPECT_EQ(state.pixelMask[kPixel + 1], 0);
    // Reading leaves the draw mask empty, so nothing counts as drawn until a rule marks it.
    for (const std::uint8_t drawn : state.drawMask) {
        ASSERT_EQ(drawn, 0);
    }
}

TEST(CockpitEffectsAdapter, PaintsOnlyThePixelsOfTheDrawMask) {
    ChipRamImage image = test::noiseImage();
    image.writeLong(0x6A584, kPair);
    CockpitEffectsState state = readCockpitEffectsState(image);
    state.drawMask[kPixel] = 1;
    state.buffer1Colours[kPixel] = 3;
    state.buffer2Colours[kPixel] = 12;
    const ChipRamImage before = image;
    writeCockpitEffectsState(image, state);
    for (std::uint32_t p = 0; p < 4; ++p) {
        // Colours 3 and 12 are complements: in every plane the bit is set in one buffer and
        // cleared in the other, so both operations are checked on each plane.
        for (const auto& [buffer, colour] : {std::pair{kPair, 3}, std::pair{kPair + 32000, 12}}) {
            const std::uint32_t address = buffer + kPixelByte + 8000 * p;
            const std::uint8_t expected = ((colour >> p) & 1) != 0
                                              ? before.readByte(address) | kPixelBit
                                              : before.readByte(address) & ~kPixelBit;
            EXPECT_EQ(image.readByte(address), expected) << "plane " << p;
        }
    }
    // The next byte holds pixels 272 to 279, which the draw mask leaves out.
    EXPECT_EQ(image.readByte(kPair + kPixelByte + 1), before.readByte(kPair + kPixelByte + 1));
}

struct WheelWordCase {
    std::uint16_t e;
    std::uint16_t h;
    std::uint32_t eOffset;  // 144 below 126, else 48
    std::uint32_t hOffset;  // 96 below 126, else 0
};

class CockpitWheelWords : public testing::TestWithParam<WheelWordCase> {};

// Each wheel word goes into three records 16 bytes apart, together with 158 minus the word, and
// once more into a block from 0x6A3C6 whose offset depends on which side of 126 the word lies.
TEST_P(CockpitWheelWords, SpreadsEachWordOverItsObjectWords) {
    const WheelWordCase& c = GetParam();
    ChipRamImage image;
    image.writeLong(0x6A584, kPair);
    CockpitEffectsState state = readCockpitEffectsState(image);
    state.wheelWordE = c.e;
    state.wheelWordH = c.h;
    writeCockpitEffectsState(image, state);
    for (std::uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(image.readWord(0x6A1A6 + 16 * n), c.e);
        // The subtraction is done in int, so the cast brings a negative result back to the 16-bit
        // word held in the image.
        EXPECT_EQ(image.readWord(0x6A1A2 + 16 * n), static_cast<std::uint16_t>(158 - c.e));
        // The four possible offsets 0, 48, 96 and 144 are one run of three records (3 x 16 = 48)
        // apart, so the two words never overwrite each other here.
        EXPECT_EQ(image.readWord(0x6A3C6 + 16 * n + c.eOffset), c.e);
        EXPECT_EQ(image.readWord(0x6A176 + 16 * n), c.h);
        EXPECT_EQ(image.readWord(0x6A172 + 16 * n), static_cast<std::uint16_t>(158 - c.h));
        EXPECT_EQ(image.readWord(0x6A3C6 + 16 * n + c.hOffset), c.h);
    }
}

// The values 126 and 125 sit on either side of the limit: 126 already takes the upper offset.
INSTANTIATE_TEST_SUITE_P(Halves, CockpitWheelWords,
                         testing::Values(WheelWordCase{100, 130, 144, 0},
                                         WheelWordCase{126, 125, 48, 96},
                                         // 158 - 200 wraps to 0xFFD6.
                                         WheelWordCase{200, 0, 48, 96}));

class CockpitDisplayPair : public testing::TestWithParam<std::uint32_t> {};

// Reading and writing must both refuse the base, and the comparison at the end shows that the
// refused write changed nothing, not even the fields unrelated to the buffers.
TEST_P(CockpitDisplayPair, IsRefusedOutsideChipRamBeforeAnythingIsWritten) {
    ChipRamImage image = test::noiseImage();
    image.writeLong(0x6A584, GetParam());
    const CockpitEffectsState state{};
    const ChipRamImage before = image;
    for (int writer = 0; writer < 2; ++writer) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] {
                      if (writer == 0) {
                          readCockpitEffectsState(image);
                      } else {
                          writeCockpitEffectsState(image, state);
                      }
                  }),
                  "Damage framebuffer pair is outside Chip RAM")
            << "expected a refusal";
    }
    EXPECT_TRUE(image == before);
}

// In order: an odd address, one just below the lowest base of 4,096, one just above the highest,
// and one so large that adding the buffer size in 32 bits would wrap round to a small address.
INSTANTIATE_TEST_SUITE_P(Bases, CockpitDisplayPair,
                         testing::Values(0x6A595u, 4094u, 0x70602u, 0xFFFFFFFEu));

TEST(CockpitEffectsAdapter, AcceptsThePairBasesAtBothEndsOfTheRange) {
    ChipRamImage image;
    // Two buffers of 32,000 bytes from 0x70600 end exactly at 0x80000, the top of Chip RAM.
    for (const std::uint32_t base : {4096u, 0x70600u}) {
        image.writeLong(0x6A584, base);
        EXPECT_NO_THROW(writeCockpitEffectsState(image, readCockpitEffectsState(image)));
    }
}

// The image stores the table by word number: word 0 of all 32 entries takes the first 64 bytes,
// then comes word 1. The state is indexed by entry first, so entry 31, word 3 comes from offset
// 192 + 62 = 254. A swapped index would miss both planted words.
TEST(CockpitEffectsAdapter, MirrorsTheParticleTableEntryByEntry) {
    ChipRamImage image;
    image.writeLong(0x6A584, kPair);
    image.writeWord(0x1C380 + 64 * 3 + 2 * 31, 0x4321);  // entry 31, word 3
    image.writeWord(0x1C380 + 2 * 1, 0x8765);            // entry 1, word 0
    const CockpitEffectsState state = readCockpitEffectsState(image);
    EXPECT_EQ(state.particles[31][3], 0x4321);
    EXPECT_EQ(state.particles[1][0], 0x8765);
}

// Gives all four hole images a pointer and header words that the reader accepts. Reading the step
// input checks these, so a test must call this before it, above all on a noise image. The 0x100
// spacing leaves room for the 160 bytes of each image.
void acceptHoleImages(ChipRamImage& image) {
    for (std::uint32_t m = 0; m < 4; ++m) {
        image.writeLong(0x6A508 + 4 * m, 0x10000 + 0x100 * m);
        image.writeWord(0x6A2E0 + 16 * m, 1);
        image.writeWord(0x6A2E2 + 16 * m, 7);
    }
}

TEST(CockpitStepInputAdapter, ReadsTheFourHoleImagesFromTheirPointers) {
    ChipRamImage image = test::noiseImage();
    acceptHoleImages(image);
    // A record is five words, or ten bytes, so this is the last word of the image, at offset 150 +
    // 8 = 158.
    image.writeWord(0x10200 + 10 * 15 + 8, 0xBEEF);  // image 2, record 15, word 4
    image.writeWord(0x1BD16, 0x1234);
    image.writeByte(0x1BBDF, 0x56);
    const CockpitStepInput input = readCockpitStepInput(image);
    EXPECT_EQ(input.holeImages[2][15][4], 0xBEEF);
    EXPECT_EQ(input.wheelLoad1, 0x1234);
    EXPECT_EQ(input.crashCounter, 0x56);
}

struct HoleCase {
    const char* name;
    std::uint32_t image;
    std::uint32_t pointer;
    std::uint16_t first;
    std::uint16_t second;
};

class CockpitHoleImage : public testing::TestWithParam<HoleCase> {};

// Each case starts from four acceptable images and spoils one value of one of them, so a refusal
// can only come from that value.
TEST_P(CockpitHoleImage, IsRefusedUnlessItsPointerAndHeaderAreSound) {
    const HoleCase& c = GetParam();
    ChipRamImage image = test::noiseImage();
    acceptHoleImages(image);
    image.writeLong(0x6A508 + 4 * c.image, c.pointer);
    image.writeWord(0x6A2E0 + 16 * c.image, c.first);
    image.writeWord(0x6A2E2 + 16 * c.image, c.second);
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { readCockpitStepInput(image); }),
              "Hole sprite is outside recovered32x8 asset domain")
        << "expected a refusal";
}

// The pointer 0x7FF62 is two bytes too high: 160 bytes from there would end at 0x80002.
INSTANTIATE_TEST_SUITE_P(Images, CockpitHoleImage,
                         testing::Values(HoleCase{"Odd", 0, 0x10001, 1, 7},
                                         HoleCase{"BelowTheFirstPage", 1, 4094, 1, 7},
                                         HoleCase{"PastTheImage", 3, 0x7FF62, 1, 7},
                                         HoleCase{"FirstHeaderWord", 2, 0x10200, 0, 7},
                                         HoleCase{"SecondHeaderWord", 3, 0x10300, 1, 8}),
                         [](const testing::TestParamInfo<HoleCase>& info) {
                             return info.param.name;
                         });

TEST(CockpitStepInputAdapter, AcceptsAHoleImageEndingAtTheTopOfChipRam) {
    ChipRamImage image;
    acceptHoleImages(image);
    // The highest pointer that fits: 0x7FF60 + 160 = 0x80000, which puts the last word of the
    // image at 0x7FFFE.
    image.writeLong(0x6A508 + 12, 0x7FF60);
    image.writeWord(0x7FFFE, 0x0102);
    EXPECT_EQ(readCockpitStepInput(image).holeImages[3][15][4], 0x0102);
}

struct DepthCase {
    std::uint32_t depthLong;
    std::uint16_t depthWord;
};

class OpponentViewDepth : public testing::TestWithParam<DepthCase> {};

// The result stops at zero instead of wrapping: 15,743 gives 0, not 0xFFFF. Above the limit only
// the low 16 bits of the difference are kept.
TEST_P(OpponentViewDepth, IsTheLongLess15744OrZero) {
    ChipRamImage image = test::noiseImage();
    image.writeLong(0x68144, GetParam().depthLong);
    EXPECT_EQ(readOpponentViewRecord(image).depthWord, GetParam().depthWord);
}

INSTANTIATE_TEST_SUITE_P(Depths, OpponentViewDepth,
                         testing::Values(DepthCase{0, 0}, DepthCase{15743, 0}, DepthCase{15744, 0},
                                         DepthCase{15749, 5},
                                         // (0x12345678 - 0x3D80) keeps its low word 0x18F8.
                                         DepthCase{0x12345678, 0x18F8}));

TEST(OpponentViewRecordAdapter, FillsOnlyTheCameraFieldsItReads) {
    ChipRamImage image = test::noiseImage();
    image.writeWord(0x1BC30, 0x4000);
    image.writeWord(0x1BBFA, 0xFF00);
    image.writeWord(0x1C252, 0x7FFF);
    image.writeWord(0x1BD8A, 0x0A0B);
    const OpponentViewRecord record = readOpponentViewRecord(image);
    EXPECT_EQ(record.cameraSlot.quadrant, 0x4000);
    // The eye height is signed, so the word 0xFF00 reads as -256.
    EXPECT_EQ(record.cameraSlot.eyeHeight, -256);
    EXPECT_EQ(record.cameraSlot.rollCosine, 0x7FFF);
    // Camera fields that the reader does not fill must stay zero, although the image around them
    // is noise.
    EXPECT_EQ(record.cameraSlot.x, 0u);
    EXPECT_EQ(record.cameraSlot.yawSine, 0);
    EXPECT_EQ(record.cameraSlot.quadrantZ, 0u);
    EXPECT_EQ(record.trackHeight2, 0x0A0B);
    EXPECT_EQ(record.sixteenthWord, 0);
    EXPECT_EQ(record.spare, (std::array<std::uint8_t, 16>{}));
}

// Only the byte 0xB3 counts as a key held down; 0xB2 is not zero and still gives 0. The second
// half swaps the roles of the two keys, which would expose mixed-up addresses.
TEST(RaceFlowInputAdapter, SetsTheKeyFlagsOnlyForAKeyDown) {
    ChipRamImage image = test::noiseImage();
    image.writeByte(0xEAEF, 0xB3);
    image.writeByte(0xEB1B, 0xB2);
    image.writeByte(0x1BCD0, 0x12);
    RaceFlowInput input = readRaceFlowInput(image);
    EXPECT_EQ(input.pauseKey, 1);
    EXPECT_EQ(input.quitKey, 0);
    EXPECT_EQ(input.heightHighByte, 0x12);
    image.writeByte(0xEAEF, 0x00);
    image.writeByte(0xEB1B, 0xB3);
    input = readRaceFlowInput(image);
    EXPECT_EQ(input.pauseKey, 0);
    EXPECT_EQ(input.quitKey, 1);
}

TEST(RaceFlowStateAdapter, NeverWritesItsSpareBytes) {
    ChipRamImage image = test::noiseImage();
    const ChipRamImage before = image;
    RaceFlowState state = readRaceFlowState(image);
    state.spare = {1, 2, 3};
    writeRaceFlowState(image, state);
    // An exact match also shows that reading and writing back changes no other byte.
    EXPECT_TRUE(image == before);
    // Changing a real field afterwards proves that the writer does store something, so the match
    // above is not an empty result.
    state.savedSeed = 0x01020304;
    writeRaceFlowState(image, state);
    EXPECT_EQ(image.readLong(0x636B8), 0x01020304u);
}

}  // namespace
}  // namespace tvn

/*
 * Checks the functions that copy car, opponent, track and cockpit records between structs and a
 * ChipRamImage. Most tests start from a noise image, so that a byte stored at the wrong address or
 * lost on the way shows up as a difference. Two table-driven suites cover whole round trips and
 * the write order of fields that share an address. The remaining tests plant values at known
 * addresses and look at the fields, or change fields and look at the addresses. On a noise image a
 * record is read before it is written, because the writer stores the whole record and unread
 * fields would replace the noise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "race/opponent/opponent_state.h"
#include "race/player/car_motion_block.h"
#include "race/player/player_car_state.h"
#include "race/player/restart_car_state.h"
#include "race/rules/cockpit_effects_state.h"
#include "race/rules/race_flow_state.h"
#include "race/support/noise_image.h"
#include "race/track/track_progress_state.h"

namespace tvn {
namespace {

// One read and one write of a record on a noisy image must leave the image as it was, except
// where the record writes fields it never reads.
struct RoundTripCase {
    const char* name;
    std::function<void(ChipRamImage&)> roundTrip;
    std::uint32_t writeOnlyBegin = 0;  // bytes written as 0 because they are never read
    // The range is half open. The default of 0 to 0 is empty, so a case that names no range must
    // leave the image without a single changed byte.
    std::uint32_t writeOnlyEnd = 0;
};

class RecordRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RecordRoundTrip, LeavesTheImageUnchanged) {
    const RoundTripCase& c = GetParam();
    const ChipRamImage before = test::noiseImage();
    ChipRamImage image = before;
    c.roundTrip(image);
    // Only bytes that differ are visited, so a write-only byte whose noise was already 0 passes
    // unseen. The ASSERT ends the test at the first address outside the range, while the EXPECT
    // goes on and reports further bytes.
    for (const std::uint32_t address : test::differences(before, image)) {
        ASSERT_TRUE(address >= c.writeOnlyBegin && address < c.writeOnlyEnd)
            << std::hex << "changed 0x" << address;
        EXPECT_EQ(image.readByte(address), 0) << std::hex << "at 0x" << address;
    }
}

// The last argument turns each case's name into the suffix of its test name, so the names must be
// unique and made of letters and digits. The PlayerCarState range covers three longs of four
// bytes, 0x1BC94 up to but not including 0x1BCA0.
INSTANTIATE_TEST_SUITE_P(
    EveryRecord, RecordRoundTrip,
    testing::Values(
        // The contact longs l 0x1BC94 .. l 0x1BC9C are written but never read.
        RoundTripCase{
            "PlayerCarState",
            [](ChipRamImage& image) { writePlayerCarState(image, readPlayerCarState(image)); },
            0x1BC94, 0x1BCA0},
        RoundTripCase{
            "OpponentState",
            [](ChipRamImage& image) { writeOpponentState(image, readOpponentState(image)); }},
        RoundTripCase{"TrackProgressState",
                      [](ChipRamImage& image) {
                          // The reader has a different name from the writer, but it returns the
                          // same TrackProgressState that the writer takes.
                          writeTrackProgressState(image, readNearTrackFrameInputs(image));
                      }},
        RoundTripCase{
            "RestartCarState",
            [](ChipRamImage& image) { writeRestartCarState(image, readRestartCarState(image)); }},
        RoundTripCase{
            "RaceFlowState",
            [](ChipRamImage& image) { writeRaceFlowState(image, readRaceFlowState(image)); }},
        RoundTripCase{
            "CarMotionBlock",
            [](ChipRamImage& image) { writeCarMotionBlock(image, readCarMotionBlock(image)); }},
        RoundTripCase{"MotionCoefficients",
                      [](ChipRamImage& image) {
                          writeMotionCoefficients(image, readMotionCoefficients(image));
                      }}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// The writer spreads the two wheel words over object words it did not read; once they agree,
// a round trip changes nothing.
TEST(CockpitEffectsRoundTrip, ChangesOnlyTheSpreadWheelWordsAndThenNothing) {
    ChipRamImage image = test::noiseImage();
    // This long gets a fixed value in place of noise. It is planted before the copy is taken, so
    // that it does not count as a change made by the writer.
    image.writeLong(0x6A584, 0x6A594);
    const ChipRamImage before = image;
    writeCockpitEffectsState(image, readCockpitEffectsState(image));
    for (const std::uint32_t address : test::differences(before, image)) {
        // Both ranges are half open. A difference outside them means that the writer touched
        // something other than the spread words.
        const bool wheelWords = address >= 0x6A172 && address < 0x6A1C8;
        const bool travelWords = address >= 0x6A3C6 && address < 0x6A480;
        ASSERT_TRUE(wheelWords || travelWords) << std::hex << "changed 0x" << address;
    }
    // The expected word comes from the image before the write and wraps at 16 bits: 16 gives 142,
    // and 200 gives -42, stored as 0xFFD6. Without the cast the subtraction would stay a negative
    // int and could not equal the word read back.
    const std::uint16_t e = before.readWord(0x6A1A6);
    EXPECT_EQ(image.readWord(0x6A1A2), static_cast<std::uint16_t>(158 - e));
    // The first pass has made the copies agree, so a second read and write must reproduce the
    // image exactly. This catches a spread that drifts a little further with each pass.
    const ChipRamImage settled = image;
    writeCockpitEffectsState(image, readCockpitEffectsState(image));
    EXPECT_TRUE(image == settled);
}

// A reader zeroes the record first: what the record does not read is 0, whatever the image.
TEST(RecordAdapters, LeaveFieldsTheyDoNotReadAtZero) {
    const ChipRamImage image = test::noiseImage();
    const PlayerCarState player = readPlayerCarState(image);
    // Noise surrounds these fields' usual sources, so a reader that filled one of them by mistake
    // would almost surely leave something other than 0.
    for (const WheelContactSample& sample : player.contactSamples) {
        EXPECT_TRUE(sample == WheelContactSample{});
    }
    EXPECT_EQ(player.contactLongs, (std::array<std::uint32_t, 3>{}));
    EXPECT_EQ(player.workWord, 0);
    EXPECT_EQ(readRaceFlowState(image).spare, (std::array<std::uint8_t, 3>{}));
}

// Of two fields mirroring one address, the one written later reaches the image.
struct DuplicateCase {
    const char* name;
    std::uint32_t address;
    int width;
    // Both setters take a 32-bit value and cast it to the field's own size, so one signature
    // serves byte and word fields.
    std::function<void(PlayerCarState&, std::uint32_t)> setEarlier;
    std::function<void(PlayerCarState&, std::uint32_t)> setLater;
};

class PlayerCarWriteOrder : public testing::TestWithParam<DuplicateCase> {};

// Any width other than 1 is read as a word, so a case must give 1 or 2.
std::uint32_t readAt(const ChipRamImage& image, std::uint32_t address, int width) {
    return width == 1 ? image.readByte(address) : image.readWord(address);
}

TEST_P(PlayerCarWriteOrder, LetsTheLaterBlockWin) {
    const DuplicateCase& c = GetParam();
    const ChipRamImage before = test::noiseImage();
    const std::uint32_t original = readAt(before, c.address, c.width);
    // Flipping bits of the low byte gives a value that differs from the original and still fits a
    // byte or a word: 0x1234 becomes 0x126E.
    const std::uint32_t changed = original ^ 0x5A;

    ChipRamImage image = before;
    PlayerCarState state = readPlayerCarState(image);
    // Only the earlier copy is changed. The later field still holds the original from the read, so
    // writing it last must restore the original value.
    c.setEarlier(state, changed);
    writePlayerCarState(image, state);
    EXPECT_EQ(readAt(image, c.address, c.width), original) << "the earlier copy reached the image";

    // Image and state start afresh, so the change made to the earlier copy cannot influence the
    // second half.
    image = before;
    state = readPlayerCarState(image);
    c.setLater(state, changed);
    writePlayerCarState(image, state);
    EXPECT_EQ(readAt(image, c.address, c.width), changed) << "the later copy was overwritten";
}

using P = PlayerCarState;
// Together the cases fix a partial order for the writer: wheels and car geometry before segment,
// wheels before input, and segment and input before pose. Moving one block's write past another
// that shares an address with it makes the matching case fail.
INSTANTIATE_TEST_SUITE_P(
    SharedAddresses, PlayerCarWriteOrder,
    testing::Values(
        DuplicateCase{
            "Byte1BB1AWheelBlockThenSegmentBlock", 0x1BB1A, 1,
            [](P& s, std::uint32_t v) { s.wheels.b1BB1A = static_cast<std::uint8_t>(v); },
            [](P& s, std::uint32_t v) { s.segment.b1BB1A = static_cast<std::uint8_t>(v); }},
        DuplicateCase{
            "Byte1BB1BWheelBlockThenSegmentBlock", 0x1BB1B, 1,
            [](P& s, std::uint32_t v) { s.wheels.b1BB1B = static_cast<std::uint8_t>(v); },
            [](P& s, std::uint32_t v) { s.segment.b1BB1B = static_cast<std::uint8_t>(v); }},
        DuplicateCase{
            "Word1BBF6WorkWordThenSegmentBlock", 0x1BBF6, 2,
            [](P& s, std::uint32_t v) {
                // Both earlier fields are changed at once, so the case passes only if neither of
                // them reaches the image. The reader leaves workWord at 0 and does not fill it
                // from this address.
                s.workWord = static_cast<std::uint16_t>(v);
                s.wheels.w1BBF6 = static_cast<std::uint16_t>(v);
            },
            [](P& s, std::uint32_t v) { s.segment.w1BBF6 = static_cast<std::uint16_t>(v); }},
        DuplicateCase{"Byte1BB85GeometryBlockThenSegmentBlock", 0x1BB85, 1,
                      [](P& s, std::uint32_t v) {
                          s.carGeometry.examinedSegment = static_cast<std::uint8_t>(v);
                      },
                      [](P& s, std::uint32_t v) {
                          s.segment.examinedSegment = static_cast<std::uint8_t>(v);
                      }},
        DuplicateCase{"GeometryCopyGeometryBlockThenSegmentBlock", 0x1BC8C, 2,
                      [](P& s, std::uint32_t v) {
                          s.carGeometry.geometry.pieceAWord = static_cast<std::uint16_t>(v);
                      },
                      [](P& s, std::uint32_t v) {
                          s.segment.geometry.pieceAWord = static_cast<std::uint16_t>(v);
                      }},
        DuplicateCase{"Word1BD26WheelBlockThenInputBlock", 0x1BD26, 2,
                      [](P& s, std::uint32_t v) {
                          s.wheels.pitchTorqueSource = static_cast<std::uint16_t>(v);
                      },
                      [](P& s, std::uint32_t v) {
                          s.input.pitchTorqueSource = static_cast<std::uint16_t>(v);
                      }},
        DuplicateCase{"Word1BD44WheelBlockThenInputBlock", 0x1BD44, 2,
                      [](P& s, std::uint32_t v) {
                          // The seven words start at 0x1BD40, so index 2 lies at 0x1BD40 + 2 * 2 =
                          // 0x1BD44.
                          s.wheels.suspensionWords[2] = static_cast<std::uint16_t>(v);
                      },
                      [](P& s, std::uint32_t v) {
                          s.input.suspensionWords[2] = static_cast<std::uint16_t>(v);
                      }},
        DuplicateCase{
            "Word1BCE6SegmentBlockThenPoseBlock", 0x1BCE6, 2,
            [](P& s, std::uint32_t v) { s.segment.heading = static_cast<std::uint16_t>(v); },
            [](P& s, std::uint32_t v) { s.pose.heading = static_cast<std::uint16_t>(v); }},
        DuplicateCase{"Word1BCE8InputBlockThenPoseBlock", 0x1BCE8, 2,
                      [](P& s, std::uint32_t v) { s.input.roll = static_cast<std::uint16_t>(v); },
                      [](P& s, std::uint32_t v) { s.pose.roll = static_cast<std::uint16_t>(v); }}),
    [](const testing::TestParamInfo<DuplicateCase>& info) { return info.param.name; });

TEST(PlayerCarStateAdapter, KeepsEachHalfOfASplitLongAtItsOwnAddress) {
    ChipRamImage image = test::noiseImage();
    PlayerCarState state = readPlayerCarState(image);
    // Each half has its own digit, so swapped halves, swapped wheels or a long stored in one piece
    // would give a wrong word below.
    state.wheelOffsets = {0x11112222, 0x33334444, 0x55556666};
    state.driveLong = 0x77778888;
    state.torqueLong = 0x9999AAAA;
    writePlayerCarState(image, state);
    // The high words of the wheel offsets start at 0x1BD08 and the low words at 0x1BD02, two bytes
    // apart per wheel. The first offset, 0x11112222, therefore puts 0x1111 at 0x1BD08 and 0x2222
    // at 0x1BD02.
    const std::pair<std::uint32_t, std::uint16_t> words[] = {
        {0x1BD08, 0x1111}, {0x1BD02, 0x2222}, {0x1BD0A, 0x3333}, {0x1BD04, 0x4444},
        {0x1BD0C, 0x5555}, {0x1BD06, 0x6666}, {0x1BC62, 0x7777}, {0x1BD5C, 0x8888},
        {0x1BD00, 0x9999}, {0x1BCFC, 0xAAAA}};
    for (const auto& [address, value] : words) {
        EXPECT_EQ(image.readWord(address), value) << std::hex << "at 0x" << address;
    }
    // The reader must join the same two places again: 0x3333 from 0x1BD0A as the high half and
    // 0x4444 from 0x1BD04 as the low half.
    EXPECT_EQ(readPlayerCarState(image).wheelOffsets[1], 0x33334444u);
}

TEST(PlayerCarStateAdapter, NeverWritesTheContactSamples) {
    ChipRamImage image = test::noiseImage();
    const ChipRamImage before = image;
    PlayerCarState state = readPlayerCarState(image);
    // These values differ from the zeros the reader left, so a writer that stored the samples
    // would change bytes outside the range checked below.
    state.contactSamples[1].heights = {1, 2, 3, 4};
    state.contactSamples[2].storedHeight = 0xDEADBEEF;
    writePlayerCarState(image, state);
    for (const std::uint32_t address : test::differences(before, image)) {
        // The contact longs may still change: the reader leaves them at 0 and the writer puts
        // those zeros over the noise.
        EXPECT_TRUE(address >= 0x1BC94 && address < 0x1BCA0) << std::hex << "0x" << address;
    }
}

TEST(PlayerCarStateAdapter, ReadsItsBlocksFromTheirAddresses) {
    ChipRamImage image = test::noiseImage();
    // Index 35 of a word table lies 70 bytes in, at 0x1C276.
    image.writeWord(0x1C230 + 2 * 35, 0x0123);
    image.writeLong(0x1BCB8, 0x456789AB);  // the rear wheel's compression
    image.writeWord(0x1BD24, 0xCDEF);      // its spring
    image.writeByte(0x1BB51, 0x42);        // its damage byte
    // Planting the last element of an array shows that the reader covers its full length: 0x1BD40
    // + 2 * 6 for the words, and 0x1BD4E + 5 for the bytes below.
    image.writeWord(0x1BD4C, 0x1357);      // the last of the seven words from 0x1BD40
    image.writeByte(0x1BD53, 0x24);        // the last of the six bytes from 0x1BD4E
    image.writeWord(0x1BD30, 0x2468);      // the speed word
    image.writeLong(0x625A2, 0x0A0B0C0D);
    image.writeWord(0xF3EE, 0x1122);
    const PlayerCarState state = readPlayerCarState(image);
    EXPECT_EQ(state.motionCoefficients[35], 0x0123);
    EXPECT_EQ(state.wheels.compression[2], 0x456789ABu);
    EXPECT_EQ(state.wheels.spring[2], 0xCDEF);
    EXPECT_EQ(state.wheels.damage[2], 0x42);
    EXPECT_EQ(state.wheels.suspensionWords[6], 0x1357);
    EXPECT_EQ(state.wheels.b1BD4E[5], 0x24);
    EXPECT_EQ(state.twelveWords.speed, 0x2468);
    EXPECT_EQ(state.input.randomState, 0x0A0B0C0Du);
    EXPECT_EQ(state.soundDriver.soundMaskWord, 0x1122);

    // These bytes belong to a separate record with its own reader, so they can be planted after
    // the player state has been read.
    image.writeByte(0x00FF, 0x77);
    image.writeByte(0x1BBB8, 0x88);
    const PlayerStepInput input = readPlayerStepInput(image);
    EXPECT_EQ(input.defaultContactLateral, 0x77);
    EXPECT_EQ(input.leadByte, 0x88);
}

TEST(OpponentStateAdapter, LeavesByte1BBEDAndTheLong1BB18ToTheImage) {
    ChipRamImage image = test::noiseImage();
    const ChipRamImage before = image;
    OpponentState state = readOpponentState(image);
    // Inverting the bits makes both fields differ from the image for certain, so a write of either
    // one would break the equality below.
    state.opponentLateral = static_cast<std::uint8_t>(state.opponentLateral ^ 0xFF);
    state.l1BB18 ^= 0xFFFFFFFF;
    writeOpponentState(image, state);
    EXPECT_TRUE(image == before);

    // The bytes at 0x1BB18 and 0x1BB19 are written from their own fields, the latter after the
    // progress block's copy of 0x1BB19; likewise w 0x1BBF2 after the progress block's.
    state = readOpponentState(image);
    // The state was read again, which drops the inverted fields. The long l1BB18 overlaps this
    // byte but is not stored, so the byte fields are the ones that change the image.
    state.b1BB18 = 0x12;
    state.progress.quadrantByte = 0x34;
    state.progress.relativeHeading = 0x5678;
    writeOpponentState(image, state);
    EXPECT_EQ(image.readByte(0x1BB18), 0x12);
    EXPECT_EQ(image.readByte(0x1BB19), before.readByte(0x1BB19));
    EXPECT_EQ(image.readWord(0x1BBF2), before.readWord(0x1BBF2));
    // The progress copy still holds 0x34, so finding 0x9A in the image shows that the record's own
    // field is written after it.
    state.b1BB19 = 0x9A;
    writeOpponentState(image, state);
    EXPECT_EQ(image.readByte(0x1BB19), 0x9A);
}

TEST(TrackProgressStateAdapter, ReadsTheHeadBlockFromItsAddresses) {
    ChipRamImage image = test::noiseImage();
    image.writeWord(0x1BC8C, 0xA1A2);  // the geometry copy's piece A word
    // The geometry copy is not one run of memory: this byte lies below the piece A word, so its
    // fields need separate addresses.
    image.writeByte(0x1BBD4, 0xA3);    // its last byte
    image.writeLong(0x1BCE0, 0x01020304);
    image.writeWord(0x1BC28, 0x0506);
    image.writeByte(0x65EC2, 0x07);
    image.writeByte(0x1BB75, 0x08);
    // Word 31 lies 62 bytes in, at 0x1C3FE.
    image.writeWord(0x1C3C0 + 62, 0x090A);
    const TrackProgressState state = readNearTrackFrameInputs(image);
    EXPECT_EQ(state.geometry.pieceAWord, 0xA1A2);
    EXPECT_EQ(state.geometry.shapeByte24, 0xA3);
    EXPECT_EQ(state.worldZ, 0x01020304u);
    EXPECT_EQ(state.aheadPointWord2, 0x0506);
    EXPECT_EQ(state.cellDz, 0x07);
    EXPECT_EQ(state.fallByte, 0x08);
    EXPECT_EQ(state.particleY[31], 0x090A);
}

TEST(RestartCarStateAdapter, WritesItsGeometryIntoTheProgressBlockAndTheStartChainAsOneWord) {
    ChipRamImage image = test::noiseImage();
    const ChipRamImage before = image;
    RestartCarState state = readRestartCarState(image);
    // The word starts at an odd address, so the expected value is built from two bytes, the first
    // one as the high half.
    EXPECT_EQ(state.startChain,
              static_cast<std::uint16_t>(before.readByte(0x1BBE9) << 8 | before.readByte(0x1BBEA)));
    state.geometry.shapeWord = 0x1234;
    state.motion.worldX = 0x0ABCDEF0;
    state.startChain = 0x5566;
    writeRestartCarState(image, state);
    EXPECT_EQ(image.readWord(0x1BCBC), 0x1234);
    EXPECT_EQ(image.readLong(0x1BCD8), 0x0ABCDEF0u);
    EXPECT_EQ(image.readByte(0x1BBE9), 0x55);  // chain velocity
    EXPECT_EQ(image.readByte(0x1BBEA), 0x66);  // chain position
    // Just the three changed fields may show up, with two, four and two bytes. The rest of the
    // record has to go back exactly as it was read.
    for (const std::uint32_t address : test::differences(before, image)) {
        const bool changed = (address >= 0x1BCBC && address < 0x1BCBE) ||
                             (address >= 0x1BCD8 && address < 0x1BCDC) ||
                             (address >= 0x1BBE9 && address < 0x1BBEB);
        EXPECT_TRUE(changed) << std::hex << "0x" << address;
    }
}

TEST(CarMotionBlockAdapter, CoversTheImageFrom1BCCCTo1BD5D) {
    // A new image is all zeros and the fields are set to all ones, so the bytes the writer reaches
    // stand out: a gap shows as 0x00 inside the block, an overrun as 0xFF outside.
    ChipRamImage image;
    CarMotionBlock block;
    block.quadrantX = 0xFFFFFFFF;
    block.heightWord = 0xFFFF;
    block.w1BCD2 = 0xFFFF;
    block.quadrantZ = 0xFFFFFFFF;
    block.worldX = block.worldY = block.worldZ = 0xFFFFFFFF;
    block.words.fill(0xFFFF);
    block.roadDirection = block.speedMagnitude = 0xFFFF;
    writeCarMotionBlock(image, block);
    // The scan adds 12 bytes before the block and 18 after it, to catch writes just past either
    // end. The block itself is 0x92 bytes long, both end addresses included.
    for (std::uint32_t address = 0x1BCC0; address < 0x1BD70; ++address) {
        const bool inside = address >= 0x1BCCC && address <= 0x1BD5D;
        EXPECT_EQ(image.readByte(address), inside ? 0xFF : 0x00) << std::hex << "0x" << address;
    }
}

}  // namespace
}  // namespace tvn

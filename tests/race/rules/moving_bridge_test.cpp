/*
 * Tests one tick of a moving bridge on three levels. The first tests build table, inputs and state
 * by hand, call stepMovingBridge and check the changed state and the 16-bit result: 0 when the
 * bridge stays, 0x0001 for its first move, 0x0101 for later ones. The image tests check the
 * addresses that fields are read from and written to, and that the result selects what is written.
 * The last tests join read, step and write on a loaded track, where the stream records follow from
 * the second move on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_track_database.h"
#include "fixtures/thrown_message.h"
#include "gamedata/chip_ram_build.h"
#include "race/rules/moving_bridge.h"
#include "race/track/original_track_loading.h"

namespace tvn {
namespace {

namespace bridge = fixtures::synthetic_track;
using fixtures::thrownMessage;

// Entries 0..15: 100 + k; entries 16..31: 2 + k.
MovingBridgeTable table() {
    MovingBridgeTable t;
    t.steps = bridge::bridgeTable();
    t.pieceWord = 0x00C1;  // database offset 0xC100 + 0x4F00 = 0x1000, image 0x1FF82
    t.baseHeightA = 1000;
    t.baseHeightB = 3000;
    return t;
}

// The order is track, player segment, opponent segment, pace borrow. Track 5 is the one on which a
// move is expected, and segments 10 and 20 are far from the bridge at 51..55 and from its run-up
// at 47 and 48, so neither car affects the step.
MovingBridgeInputs awayFromTheBridge() {
    return {5, 10, 20, 0};
}

// Marks the profile and the approach speeds with known values, so that bytes the step must leave
// alone can be told from bytes it wrote. Counter, hold and active keep their defaults until a test
// sets them.
MovingBridgeState untouched() {
    MovingBridgeState state;
    state.profile.fill(0xAB);
    state.approachSpeeds = {1, 2, 3};
    return state;
}

// Counter 3 -> 4: p = 15 - 4 = 11, height step 32 x 11 + 128 = 480. Offsets 2..16 climb by 480,
// offset 18 repeats offset 16, offsets 20..32 go on from 9 x 480 to 15 x 480 = 0x1C20 (flagged),
// and 38..68 mirror them; 0, 34, 36 and 70 keep their bytes.
TEST(MovingBridge, MoveRebuildsTheProfileSymmetrically) {
    MovingBridgeState state = untouched();
    state.counter = 3;
    // A move clears the hold. It starts non-zero so that the check for 0 below cannot pass by
    // default.
    state.hold = 5;
    const std::uint16_t result = stepMovingBridge(table(), awayFromTheBridge(), state);
    EXPECT_EQ(result, 0x0001);
    const std::array<std::uint8_t, 72> expected = {
        0xAB, 0xAB, 0x01, 0xE0, 0x03, 0xC0, 0x05, 0xA0, 0x07, 0x80, 0x09, 0x60,  //  0..11
        0x0B, 0x40, 0x0D, 0x20, 0x0F, 0x00, 0x0F, 0x00, 0x10, 0xE0, 0x12, 0xC0,  // 12..23
        0x14, 0xA0, 0x16, 0x80, 0x18, 0x60, 0x1A, 0x40, 0x9C, 0x20, 0xAB, 0xAB,  // 24..35
        0xAB, 0xAB, 0x9C, 0x20, 0x1A, 0x40, 0x18, 0x60, 0x16, 0x80, 0x14, 0xA0,  // 36..47
        0x12, 0xC0, 0x10, 0xE0, 0x0F, 0x00, 0x0F, 0x00, 0x0D, 0x20, 0x0B, 0x40,  // 48..59
        0x09, 0x60, 0x07, 0x80, 0x05, 0xA0, 0x03, 0xC0, 0x01, 0xE0, 0xAB, 0xAB,  // 60..71
    };
    EXPECT_EQ(state.profile, expected);
    EXPECT_EQ(state.counter, 4);
    EXPECT_EQ(state.hold, 0);
    EXPECT_EQ(state.active, 0x80);
    EXPECT_EQ(state.pointCount, 34);
    EXPECT_EQ(state.heightStep, 480);
    // 15 x 480, the crest height without the 0x8000 flag that the profile word at offset 32
    // carries.
    EXPECT_EQ(state.heightAccumulator, 7200);
    EXPECT_EQ(state.pieceWord, 0x00C1);
    EXPECT_EQ(state.bridgeSpeeds, (std::array<std::uint8_t, 2>{111, 111}));
    EXPECT_EQ(state.approachSpeeds, (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(state.streamHeights, (std::array<std::uint16_t, 8>{})) << "first move";
}

// Counter 20 -> 21: p = 5, step 288; offset 16 holds 8 x 288 = 0x0900, the crest 15 x 288 =
// 4,320 (flagged 0x90E0, the flag masked off).
TEST(MovingBridge, LaterMovesRewriteTheStreamHeights) {
    MovingBridgeState state = untouched();
    state.counter = 20;
    // A set active byte means the bridge has moved before. That adds the high byte to the result
    // and makes the step fill the stream heights.
    state.active = 0x80;
    EXPECT_EQ(stepMovingBridge(table(), awayFromTheBridge(), state), 0x0101);
    // The first four heights are base A plus the middle, 1000 + 2304, and the last four are base B
    // plus the crest, 3000 + 4320.
    EXPECT_EQ(state.streamHeights,
              (std::array<std::uint16_t, 8>{3304, 3304, 3304, 3304, 7320, 7320, 7320, 7320}));
    EXPECT_EQ(state.bridgeSpeeds, (std::array<std::uint8_t, 2>{105, 105}));
}

// A borrow of 0x80 keeps the counter at 20, but the profile is still rebuilt for that counter:
// step 32 x 4 + 128 = 256, so offset 2 holds 0x0100. A borrow of 0x7F lets the counter go on to
// 21, which puts the limit at bit 7.
TEST(MovingBridge, PaceBorrowHoldsTheCounterButStillRebuilds) {
    MovingBridgeState state = untouched();
    state.counter = 20;  // k = 20: p = 4, step 256
    MovingBridgeInputs inputs = awayFromTheBridge();
    inputs.paceBorrow = 0x80;
    EXPECT_EQ(stepMovingBridge(table(), inputs, state), 0x0001);
    EXPECT_EQ(state.counter, 20);
    EXPECT_EQ(state.heightStep, 256);
    EXPECT_EQ(state.profile[2], 0x01);
    EXPECT_EQ(state.profile[3], 0x00);
    inputs.paceBorrow = 0x7F;
    stepMovingBridge(table(), inputs, state);
    EXPECT_EQ(state.counter, 21);
}

// With k the low five bits of the counter after the step, p is 15 - k for k up to 15 and k - 16
// above that. Counter 23 becomes 24, so p = 8; counter 7 becomes 8, so p = 7.
struct TriangleCase {
    std::uint8_t counterBefore;
    std::uint8_t p;
};

class MovingBridgeTriangle : public testing::TestWithParam<TriangleCase> {};

TEST_P(MovingBridgeTriangle, RunsFifteenDownToZeroAndBack) {
    MovingBridgeState state = untouched();
    state.counter = GetParam().counterBefore;
    stepMovingBridge(table(), awayFromTheBridge(), state);
    const int p = GetParam().p;
    EXPECT_EQ(state.heightStep, 32 * p + 128);
    EXPECT_EQ(state.bridgeSpeeds[0], 100 + p);
}

// The cases sit on the corners of the triangle. 14 and 15 give p = 0 twice running, 30 and 31 give
// 15 twice running as k goes from 31 back to 0, and 255 overflows the byte to 0, which gives 15 as
// well.
INSTANTIATE_TEST_SUITE_P(MovingBridge, MovingBridgeTriangle,
                         testing::Values(TriangleCase{31, 15}, TriangleCase{7, 7},
                                         TriangleCase{14, 0}, TriangleCase{15, 0},
                                         TriangleCase{23, 8}, TriangleCase{30, 15},
                                         TriangleCase{255, 15}));

// stays tells which branch of the test applies. hold matters only for an opponent in the run-up; a
// car on the bridge stops it even with a hold of 0.
struct StayCase {
    std::string name;
    std::uint8_t player, opponent, hold;
    bool stays;
};

class MovingBridgeCars : public testing::TestWithParam<StayCase> {};

// Counter 10: (22 >> 1) & 15 = 11, entry 27, set to 30 here: 228, 258 -> 2, 288 -> 32.
TEST_P(MovingBridgeCars, FreezeTheBridgeWhileOnIt) {
    const StayCase& c = GetParam();
    MovingBridgeTable t = table();
    // Replaces the usual 13, with which 198 + 3 x 13 = 237 would still fit in a byte. With 30 the
    // second and third speeds pass 255 and show that the sum wraps.
    t.steps[27] = 30;
    MovingBridgeState state = untouched();
    state.counter = 10;
    state.hold = c.hold;
    const MovingBridgeState before = state;
    const std::uint16_t result = stepMovingBridge(t, {5, c.player, c.opponent, 0}, state);
    if (c.stays) {
        EXPECT_EQ(result, 0);
        // Comparing the whole state proves that a bridge that stays changes nothing but the hold
        // and the approach speeds.
        MovingBridgeState expected = before;
        expected.hold = 12;
        expected.approachSpeeds = {228, 2, 32};
        EXPECT_EQ(state, expected);
    } else {
        EXPECT_EQ(result, 0x0001);
        EXPECT_EQ(state.counter, 11);
        EXPECT_EQ(state.hold, 0);
    }
}

// Segments 51 to 55 are the bridge, and 50 and 56 test both edges. An opponent at 48 prolongs a
// stay that is already held but does not start one; at 47 even a hold of 12 does not keep the
// bridge still.
INSTANTIATE_TEST_SUITE_P(MovingBridge, MovingBridgeCars,
                         testing::Values(StayCase{"PlayerOnFirst", 51, 20, 0, true},
                                         StayCase{"PlayerOnLast", 55, 20, 0, true},
                                         StayCase{"PlayerBefore", 50, 20, 0, false},
                                         StayCase{"PlayerAfter", 56, 20, 0, false},
                                         StayCase{"OpponentOn", 10, 53, 0, true},
                                         StayCase{"OpponentApproachingHeld", 10, 48, 12, true},
                                         StayCase{"OpponentApproachingFree", 10, 48, 0, false},
                                         StayCase{"OpponentFurtherBackHeld", 10, 47, 12, false}),
                         [](const testing::TestParamInfo<StayCase>& info) {
                             // The string becomes part of the test's name, so it must be unique in
                             // the suite and made of letters and digits, without spaces.
                             return info.param.name;
                         });

// Counter 10 -> 11: (11 >> 1) & 15 = 5, entry 21 = 7.
TEST(MovingBridge, OpponentJustBeforeSetsTheApproachSpeedsOnAMove) {
    MovingBridgeState state = untouched();
    state.counter = 10;
    // An opponent at 47 lets the bridge move but still gets new approach speeds: 198 plus one, two
    // and three times the entry 7. With the opponent at 20 a move leaves them as they were.
    EXPECT_EQ(stepMovingBridge(table(), {5, 10, 47, 0}, state), 0x0001);
    EXPECT_EQ(state.approachSpeeds, (std::array<std::uint8_t, 3>{205, 212, 219}));
}

// The first call puts both cars on segment 51, which on track 5 would set hold and speeds; track 4
// must ignore even that.
TEST(MovingBridge, OtherTracksChangeNothing) {
    MovingBridgeState state = untouched();
    state.counter = 3;
    const MovingBridgeState before = state;
    EXPECT_EQ(stepMovingBridge(table(), {4, 51, 51, 0}, state), 0);
    EXPECT_EQ(stepMovingBridge(table(), {4, 10, 20, 0}, state), 0);
    EXPECT_EQ(state, before);
}

// The image side: the fields at their addresses, the profile at 0x1FF82 and the stream
// records of segment 51 at 0x7B000.
class MovingBridgeImage : public testing::Test {
protected:
    void SetUp() override {
        image_.writeWord(0x1F060, 0x00C1);
        image_.writeWord(0x1C6B6, 1000);
        image_.writeWord(0x1C6B8, 3000);
        // The first and last of the 32 step bytes, 0x5A9B5 being 0x5A996 + 31, so one pair checks
        // both the start and the length of the table.
        image_.writeByte(0x5A996, 77);
        image_.writeByte(0x5A9B5, 88);
        image_.writeByte(0x1CA33, 5);
        image_.writeByte(0x1BB1C, 10);
        image_.writeByte(0x1BB1D, 20);
        image_.writeByte(0x1BBCD, 0x80);
        image_.writeByte(0x1BBB0, 20);
        image_.writeByte(0x1BB3F, 3);
        image_.writeByte(0x1BB71, 0x80);
        image_.writeByte(0x1BB1B, 9);
        image_.writeWord(0x1BC2A, 0x1234);
        image_.writeWord(0x1BBF6, 0x5678);
        image_.writeWord(0x1BCC0, 0x9ABC);
        image_.writeByte(0x1C985, 51);
        image_.writeByte(0x1C986, 52);
        for (std::uint32_t k = 0; k < 3; ++k) {
            image_.writeByte(0x1C982 + k, static_cast<std::uint8_t>(48 + k));
        }
        for (std::uint32_t k = 0; k < 72; ++k) {
            image_.writeByte(0x1FF82 + k, static_cast<std::uint8_t>(k));
        }
        // The stream is reached through this pointer. Each word there holds 0x4000 plus its own
        // offset, so a value read back names the place it came from. The 84 bytes are six records
        // of 14.
        image_.writeLong(0x7AAE6, kStream);
        for (std::uint32_t k = 0; k < 84; k += 2) {
            image_.writeWord(kStream + k, static_cast<std::uint16_t>(0x4000 + k));
        }
    }

    static constexpr std::uint32_t kStream = 0x7B000;
    ChipRamImage image_;
};

TEST_F(MovingBridgeImage, ReadsEveryField) {
    EXPECT_EQ(readMovingBridgeInputs(image_), (MovingBridgeInputs{5, 10, 20, 0x80}));
    const MovingBridgeTable t = readMovingBridgeTable(image_);
    EXPECT_EQ(t.steps[0], 77);
    EXPECT_EQ(t.steps[31], 88);
    EXPECT_EQ(t.pieceWord, 0x00C1);
    EXPECT_EQ(t.baseHeightA, 1000);
    EXPECT_EQ(t.baseHeightB, 3000);
    const MovingBridgeState state = readMovingBridgeState(image_, t);
    EXPECT_EQ(state.counter, 20);
    EXPECT_EQ(state.hold, 3);
    EXPECT_EQ(state.active, 0x80);
    EXPECT_EQ(state.pointCount, 9);
    EXPECT_EQ(state.heightAccumulator, 0x1234);
    EXPECT_EQ(state.heightStep, 0x5678);
    EXPECT_EQ(state.pieceWord, 0x9ABC);
    EXPECT_EQ(state.bridgeSpeeds, (std::array<std::uint8_t, 2>{51, 52}));
    EXPECT_EQ(state.approachSpeeds, (std::array<std::uint8_t, 3>{48, 49, 50}));
    EXPECT_EQ(state.profile[0], 0);
    EXPECT_EQ(state.profile[71], 71);
    // Offsets 6 and 12 are the two height words of a 14-byte record. The order is record 0, record
    // 5, record 1, record 4: 0x404C is offset 76 = 5 x 14 + 6. The first four take base A and the
    // last four base B, so the order must match the step's.
    EXPECT_EQ(state.streamHeights, (std::array<std::uint16_t, 8>{0x4006, 0x400C, 0x404C, 0x4052,
                                                                 0x4014, 0x401A, 0x403E, 0x4044}));
    image_.writeByte(0x1BB71, 0);
    EXPECT_EQ(readMovingBridgeState(image_, t).streamHeights, (std::array<std::uint16_t, 8>{}))
        << "read only once the bridge has moved";
}

TEST_F(MovingBridgeImage, WritesWhatTheResultSays) {
    const MovingBridgeTable t = readMovingBridgeTable(image_);
    MovingBridgeState state = readMovingBridgeState(image_, t);
    state.counter = 21;
    state.hold = 12;
    state.approachSpeeds = {7, 8, 9};
    state.active = 0x81;
    state.pointCount = 34;
    state.heightAccumulator = 1;
    state.heightStep = 2;
    state.pieceWord = 3;
    state.bridgeSpeeds = {4, 5};
    state.profile.fill(0xEE);
    state.streamHeights = {11, 12, 13, 14, 15, 16, 17, 18};

    ChipRamImage stayed = image_;
    writeMovingBridgeState(stayed, t, state, 0);
    // This image is carried through all three writes and only gains the bytes that each larger
    // result adds.
    ChipRamImage expected = image_;
    expected.writeByte(0x1BBB0, 21);
    expected.writeByte(0x1BB3F, 12);
    expected.writeByte(0x1C982, 7);
    expected.writeByte(0x1C983, 8);
    expected.writeByte(0x1C984, 9);
    EXPECT_TRUE(stayed == expected) << "a bridge that stayed writes only counter, hold, speeds";

    ChipRamImage moved = image_;
    writeMovingBridgeState(moved, t, state, 0x0001);
    expected.writeByte(0x1BB71, 0x81);
    expected.writeByte(0x1BB1B, 34);
    expected.writeWord(0x1BC2A, 1);
    expected.writeWord(0x1BBF6, 2);
    expected.writeWord(0x1BCC0, 3);
    expected.writeByte(0x1C985, 4);
    expected.writeByte(0x1C986, 5);
    // The profile address comes from the table's piece word, not from the state's, which is 3 here
    // and is only stored at 0x1BCC0.
    for (std::uint32_t k = 0; k < 72; ++k) {
        expected.writeByte(0x1FF82 + k, 0xEE);
    }
    EXPECT_TRUE(moved == expected) << "the first move leaves the stream alone";

    writeMovingBridgeState(moved, t, state, 0x0101);
    // The same record order as in the read: heights 11 and 12 go to record 0, 13 and 14 to record
    // 5, 15 and 16 to record 1, 17 and 18 to record 4.
    const std::uint32_t offsets[] = {6, 12, 76, 82, 20, 26, 62, 68};
    for (std::uint32_t k = 0; k < 8; ++k) {
        expected.writeWord(kStream + offsets[k], static_cast<std::uint16_t>(11 + k));
    }
    EXPECT_TRUE(moved == expected);
}

TEST_F(MovingBridgeImage, StreamOutsideTheImageFails) {
    const MovingBridgeTable t = readMovingBridgeTable(image_);
    // The first pointer is itself inside; offset 76 still lands on 0x7FFFC, but offset 82 reaches
    // 0x80002. The second plus 6 wraps to address 2 in 32 bits, so checking only the wrapped sum
    // would miss it.
    for (const std::uint32_t pointer : {0x7FFB0u, 0xFFFFFFFCu}) {  // past the end; wrapping
        image_.writeLong(0x7AAE6, pointer);
        image_.writeByte(0x1BB71, 0x80);
        EXPECT_EQ(thrownMessage<std::out_of_range>([&] { readMovingBridgeState(image_, t); }),
                  "Chip RAM access outside image")
            << pointer;
        // The result must be 0x0101, since smaller ones never touch the stream.
        MovingBridgeState state;
        EXPECT_EQ(thrownMessage<std::out_of_range>(
                      [&] { writeMovingBridgeState(image_, t, state, 0x0101); }),
                  "Chip RAM access outside image")
            << pointer;
    }
}

// Track 5 of the synthetic disk, loaded: segment 51 carries seven stream records, of points 9,
// 12, 16, 19, 23, 26 and 34 of the bridge profile (base height 0x500).
class SyntheticBridge : public testing::Test {
protected:
    // The loaded image is built once and shared by the tests of this suite, so a test that changes
    // it must work on a copy.
    static void SetUpTestSuite() {
        loaded_ = loadPreparedImage(fixtures::buildSyntheticPayload()).release();
        loadOriginalTrack(*loaded_, bridge::kBridgeTrack);
    }
    static void TearDownTestSuite() {
        delete loaded_;
        loaded_ = nullptr;
    }

    // r counts the 14-byte records from the segment's stream pointer; side 0 reads the word at
    // offset 6, side 1 the one at 12.
    static std::uint16_t recordHeight(const ChipRamImage& image, std::uint32_t r, int side) {
        return image.readWord(image.readLong(0x7AAE6) + 14 * r + 6 + 6 * side);
    }

    static ChipRamImage* loaded_;
};

ChipRamImage* SyntheticBridge::loaded_ = nullptr;

TEST_F(SyntheticBridge, SegmentFiftyOneIsTheBridge) {
    const ChipRamImage& image = *loaded_;
    EXPECT_EQ(image.readByte(0x1CA1A), 56);
    EXPECT_EQ(image.readByte(0x1C4C0 + 51), 0xDF);
    EXPECT_EQ(image.readWord(0x1C6B6), 0x500);
    const std::uint32_t begin = image.readLong(0x7AAE6);
    // The next pointer marks where the segment's records end. The loop below relies on there being
    // seven, so a wrong length stops the test here.
    ASSERT_EQ(image.readLong(0x7AAEA) - begin, 7u * 14u);
    const int points[] = {9, 12, 16, 19, 23, 26, 34};
    for (std::uint32_t r = 0; r < 7; ++r) {
        EXPECT_EQ(image.readByte(begin + 14 * r + 1), 51) << r;
        const std::uint16_t height =
            static_cast<std::uint16_t>(0x500 + bridge::kBridgeProfileHeights[points[r]]);
        EXPECT_EQ(recordHeight(image, r, 0), height) << r;
        EXPECT_EQ(recordHeight(image, r, 1), height) << r;
    }
}

// Records 0 and 5 get the middle height and records 1 and 4 the crest; 2, 3 and 6 keep theirs. The
// crest is a fixed 15 x step: record 1 is point 12, whose own profile height would be 11 x 544 =
// 5,984, yet it gets 8,160.
TEST_F(SyntheticBridge, SecondMoveLiftsFourRecords) {
    ChipRamImage image = *loaded_;
    image.writeByte(0x1BB1C, 2);   // player
    image.writeByte(0x1BB1D, 30);  // opponent
    image.writeByte(0x1BBB0, 0);   // counter, hold and active as a race starts
    image.writeByte(0x1BB3F, 0);
    image.writeByte(0x1BB71, 0);
    // One full tick through the image. The table is read first because state reading and writing
    // both need it, and the result of the step must go to the write, which uses it to choose the
    // fields.
    const auto tick = [&image] {
        const MovingBridgeTable t = readMovingBridgeTable(image);
        MovingBridgeState state = readMovingBridgeState(image, t);
        const std::uint16_t result = stepMovingBridge(t, readMovingBridgeInputs(image), state);
        writeMovingBridgeState(image, t, state, result);
        return result;
    };
    const ChipRamImage before = image;
    EXPECT_EQ(tick(), 0x0001);  // counter 1: p 14, step 576
    for (std::uint32_t r = 0; r < 7; ++r) {
        EXPECT_EQ(recordHeight(image, r, 0), recordHeight(before, r, 0)) << r;
    }
    EXPECT_EQ(tick(), 0x0101);  // counter 2: p 13, step 544: middle 4,352, crest 8,160
    const std::uint16_t middle = 0x500 + 4352;
    const std::uint16_t crest = static_cast<std::uint16_t>(image.readWord(0x1C6B8) + 8160);
    // The zeros are not compared; those records are checked against the image from before the
    // ticks.
    const std::uint16_t expected[] = {middle, crest, 0, 0, crest, middle, 0};
    for (std::uint32_t r = 0; r < 7; ++r) {
        const std::uint16_t want =
            (r == 2 || r == 3 || r == 6) ? recordHeight(before, r, 0) : expected[r];
        EXPECT_EQ(recordHeight(image, r, 0), want) << r;
        EXPECT_EQ(recordHeight(image, r, 1), want) << r;
    }
    // 100 + p with p = 13, so the speed written belongs to the second move.
    EXPECT_EQ(image.readByte(0x1C985), 113);
    EXPECT_EQ(image.readByte(0x1BBB0), 2);
}

}  // namespace
}  // namespace tvn

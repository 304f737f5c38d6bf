/*
 * Checks the readers that copy tables from fixed addresses of a ChipRamImage into records. The
 * usual pattern writes a marker value at a high index of a table, runs the reader and expects the
 * marker at the same index, which pins both base address and element width. Records nest: progress
 * data holds the track tables and opponent data holds the progress data, so those parts are
 * compared with a separate read of the same image. Markers must therefore be written before the
 * first read. The last test covers assignTrackTables, which replaces the tables inside records
 * already read.
 */
#include "race/track/track_records.h"

#include <gtest/gtest.h>

#include "race/support/noise_image.h"

namespace tvn {
namespace {

TEST(TrackTablesReader, CopiesEveryEntryWhateverTheSegmentCount) {
    // Neither count matches the 100 entries checked through index 99, so the count is carried as
    // plain data and does not bound the copy.
    for (const std::uint8_t count : {std::uint8_t{0}, std::uint8_t{150}}) {
        ChipRamImage image = test::noiseImage();
        image.writeByte(0x1CA1A, count);
        // Index 99 is the last byte before the next table: 0x1C4C0 + 100 = 0x1C524. Word tables
        // reach the same index at 2 * 99 = 198.
        image.writeByte(0x1C4C0 + 99, 0x11);
        image.writeByte(0x1C524 + 99, 0x22);
        image.writeByte(0x1C5EC + 99, 0x33);
        image.writeWord(0x1C650 + 198, 0x4455);
        image.writeWord(0x1C718 + 198, 0x6677);
        const TrackTables tables = readTrackTables(image);
        EXPECT_EQ(tables.segmentCount, count);
        EXPECT_EQ(tables.pieceA[99], 0x11);
        EXPECT_EQ(tables.pieceB[99], 0x22);
        EXPECT_EQ(tables.segmentType[99], 0x33);
        EXPECT_EQ(tables.baseHeightA[99], 0x4455);
        EXPECT_EQ(tables.baseHeightB[99], 0x6677);
        // The size follows from the two end addresses: 0x2F081 - 0x1EF82 + 1 = 65,792. ASSERT
        // leaves the test before front() and back() touch a database of another size.
        ASSERT_EQ(tables.database.size(), 65'792u);
        EXPECT_EQ(tables.database.front(), image.readByte(0x1EF82));
        EXPECT_EQ(tables.database.back(), image.readByte(0x2F081));
        EXPECT_TRUE(readTrackTablesFromImage(image) == tables);
    }
}

TEST(TrackProgressDataReader, ReadsItsTablesFromTheirAddresses) {
    ChipRamImage image = test::noiseImage();
    image.writeByte(0x1C280 + 255, 0x12);
    image.writeByte(0x1C588 + 99, 0x34);
    // 0x1CC46 + 2 * 2048 = 0x1DC46, so this word and hypotenuse[0] are neighbours, and a base
    // shifted by one word would miss its marker.
    image.writeWord(0x1CC46 + 2 * 2047, 0x5678);
    image.writeWord(0x1DC46, 0x9ABC);
    image.writeByte(0x5C6B8 + 11, 0xDE);
    const TrackProgressData data = readTrackProgressData(image);
    EXPECT_EQ(data.cellGrid[255], 0x12);
    EXPECT_EQ(data.segmentCell[99], 0x34);
    EXPECT_EQ(data.arctangent[2047], 0x5678);
    EXPECT_EQ(data.hypotenuse[0], 0x9ABC);
    EXPECT_EQ(data.curvePerspective[11], 0xDE);
    EXPECT_TRUE(data.tables == readTrackTables(image));
}

TEST(OpponentTrackDataReader, ReadsTheProgressDataWholeAndTheDrivingTables) {
    ChipRamImage image = test::noiseImage();
    image.writeByte(0x1C952 + 99, 0x01);
    image.writeByte(0x1ED8A + 31, 0x02);
    image.writeByte(0x5BE34 + 15, 0x03);
    // Source ranges overlap: tilt reaches 0x1F749 and so spans the skillFlags marker at 0x1EDA9
    // and the start of the database at 0x1EF82. A new marker must not land on an address already
    // used here.
    image.writeByte(0x1E74A + 4095, 0x04);
    image.writeWord(0x642EE, 0x0506);
    image.writeByte(0x63CE0, 0x07);
    const OpponentTrackData data = readOpponentTrackData(image);
    EXPECT_EQ(data.segmentSpeed[99], 0x01);
    EXPECT_EQ(data.skillFlags[31], 0x02);
    EXPECT_EQ(data.manoeuvrePattern[15], 0x03);
    EXPECT_EQ(data.tilt[4095], 0x04);
    EXPECT_EQ(data.settlingWords[2], 0x0506);
    EXPECT_EQ(data.speedCap, 0x07);
    EXPECT_TRUE(data.progress == readTrackProgressData(image));
}

TEST(RestartTrackDataReader, ReadsTheRestartTables) {
    ChipRamImage image = test::noiseImage();
    image.writeByte(0x1F0C2 + 15, 0x81);
    image.writeByte(0x1C8E8 + 255, 0x82);
    // The count is 3 while entry 255 is still expected, so the list is copied past its count.
    image.writeByte(0x1CA2F, 0x03);
    const RestartTrackData data = readRestartTrackData(image);
    EXPECT_EQ(data.typeRestartFlags[15], 0x81);
    EXPECT_EQ(data.noRestartList[255], 0x82);
    EXPECT_EQ(data.noRestartCount, 0x03);
}

TEST(PlayerStepTablesReader, ReadsTheCarTablesAndTheSoundEffects) {
    ChipRamImage image = test::noiseImage();
    image.writeWord(0x1CA42 + 2 * 257, 0x0102);
    image.writeByte(0x1EC46 + 21, 0x03);
    image.writeByte(0x1EECA + 127, 0x04);
    image.writeWord(0x6125E, 0x0506);
    image.writeWord(0x61ADA, 0x0708);
    const PlayerStepTables tables = readPlayerStepTables(image);
    EXPECT_EQ(tables.quarterCosine[257], 0x0102);
    EXPECT_EQ(tables.selectorBytes[21], 0x03);
    EXPECT_EQ(tables.responseTable[127], 0x04);
    EXPECT_EQ(tables.headingBias[2], 0x0506);
    EXPECT_EQ(tables.angleLimits[3], 0x0708);
    EXPECT_TRUE(tables.soundEffects == readSoundEffectTable(image));
    EXPECT_EQ(readQuarterCosineTable(image), tables.quarterCosine);
}

TEST(SoundEffectTableReader, ReadsEightSixteenByteEntriesAndSkipsTheirLastWord) {
    ChipRamImage image = test::noiseImage();
    // Entry 7 starts at 0x1B6CA + 112 = 0x1B73A. Its two longs and three words fill 14 of the 16
    // bytes; the remaining word is not copied, so spare stays 0.
    const std::uint32_t entry = 0x1B6CA + 16 * 7;
    image.writeLong(entry, 0x00012345);
    image.writeLong(entry + 4, 0x00010000);  // a full 32-bit length
    image.writeWord(entry + 8, 428);
    image.writeWord(entry + 10, 64);
    image.writeWord(entry + 12, 3);
    // Channel 0 is at 0xF352, twelve bytes earlier; adjacent words would put channel 3 at 0xF358
    // instead.
    image.writeWord(0xF35E, 0x0008);  // channel 3, four bytes after channel 2
    const SoundEffectTable table = readSoundEffectTable(image);
    const SoundEffectEntry& e = table.entries[7];
    EXPECT_EQ(e.sampleAddress, 0x00012345u);
    EXPECT_EQ(e.sampleLength, 0x00010000u);
    EXPECT_EQ(e.period, 428);
    EXPECT_EQ(e.volume, 64);
    EXPECT_EQ(e.channel, 3);
    for (const SoundEffectEntry& each : table.entries) {
        EXPECT_EQ(each.spare, 0);
    }
    EXPECT_EQ(table.channelWords[3], 0x0008);
    EXPECT_EQ(table.channelWords[0], image.readWord(0xF352));
}

TEST(TrackDistanceTableReader, ReadsTheStartDistancesAndTheLength) {
    ChipRamImage image = test::noiseImage();
    image.writeWord(0x1C7E0 + 198, 0x1234);
    image.writeWord(0x1CA1E, 0x5678);
    const TrackDistanceTable table = readTrackDistanceTable(image);
    EXPECT_EQ(table.segmentStartDistance[99], 0x1234);
    EXPECT_EQ(table.trackLength, 0x5678);
}

TEST(AssignTrackTables, ReplacesTheHeadOfEveryRecordAndNothingElse) {
    const ChipRamImage image = test::noiseImage();
    TrackTables fresh = readTrackTables(image);
    fresh.segmentCount = 7;
    // XOR with 0xFF changes the byte whatever its value, so fresh is sure to differ from the
    // tables the records read below.
    fresh.database[0] ^= 0xFF;

    TrackProgressData progress = readTrackProgressData(image);
    OpponentTrackData opponent = readOpponentTrackData(image);
    RestartTrackData restart = readRestartTrackData(image);
    PlayerStepTables player = readPlayerStepTables(image);
    assignTrackTables(progress, fresh);
    assignTrackTables(opponent, fresh);
    assignTrackTables(restart, fresh);
    assignTrackTables(player, fresh);
    EXPECT_TRUE(progress.tables == fresh);
    EXPECT_TRUE(opponent.progress.tables == fresh);
    EXPECT_TRUE(restart.tables == fresh);
    EXPECT_TRUE(player.tables == fresh);
    EXPECT_EQ(progress.arctangent, readTrackProgressData(image).arctangent);
    // The flipped database byte comes from 0x1EF82, which is also tilt offset 2104; tilt is a
    // separate copy and must keep the image's value.
    EXPECT_EQ(opponent.tilt, readOpponentTrackData(image).tilt);
}

}  // namespace
}  // namespace tvn

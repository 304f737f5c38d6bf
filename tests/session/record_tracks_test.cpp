/*
 * Checks how record entries travel between the two saved tables, lap at 0x7A61A and race at
 * 0x7A71A, and the addresses a race or the Hall of Fame page works on. Image preparation fills the
 * saved tables with a default entry, a load brings one track's pair into the working addresses,
 * and a store takes the changed pair back. The track and league bytes choose the entry, so each
 * test sets the ones it needs in a front-end image before the call.
 */
#include "session/record_tracks.h"

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"
#include "session/front_end_image.h"
#include "session/image_preparation.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using test::frontEndImage;
using test::hexBytes;

// Track 3 sits in slot 3 (byte 0x648C2 + 3); in the Super league its entry is 8 + 3 = 11, at
// 0x7A61A + 176 (lap) and 0x7A71A + 176 (race).
TEST(ExchangeRecordTrack, LoadsAndStoresTheTracksEntries) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x1CA33, 3);
    image.writeByte(0x1C9D0, 11);
    // An entry is 16 bytes: 12 characters of name, three record bytes at 12 to 14, and a last byte
    // outside the record.
    const std::uint8_t lap[16] = {'L', 'A', 'P', ' ', 'H',  'O',  'L',  'D',
                                  'E', 'R', ' ', ' ', 0x00, 0x41, 0x27, 0};
    const std::uint8_t race[16] = {'R', 'A', 'C', 'E', ' ',  'H',  'O',  'L',
                                   'D', 'E', 'R', ' ', 0x02, 0x05, 0x99, 0};
    image.copyIn(0x7A61A + 176, lap);
    image.copyIn(0x7A71A + 176, race);

    exchangeRecordTrack(image, RecordExchange::Load);
    // The dump begins with a five-digit address and a colon; dropping those 6 characters leaves
    // only the bytes to compare.
    EXPECT_EQ(hexBytes(image, 0x5EC48, 12).substr(6), hexBytes(image, 0x7A61A + 176, 12).substr(6));
    EXPECT_EQ(hexBytes(image, 0x5EC55, 12).substr(6), hexBytes(image, 0x7A71A + 176, 12).substr(6));
    // The three bytes are not kept together: they land 24 addresses apart, with the race record's
    // one above the lap record's each time.
    EXPECT_EQ(image.readByte(0x1C916), 0x00);
    EXPECT_EQ(image.readByte(0x1C92E), 0x41);
    EXPECT_EQ(image.readByte(0x1C946), 0x27);
    EXPECT_EQ(image.readByte(0x1C917), 0x02);
    EXPECT_EQ(image.readByte(0x1C92F), 0x05);
    EXPECT_EQ(image.readByte(0x1C947), 0x99);
    // This byte is 128 after a load and 0 after a store.
    EXPECT_EQ(image.readByte(0x1BB1B), 128);

    // The race sets a new lap record; storing writes it back into the entry.
    image.writeByte(0x5EC48, 'N');
    // The middle of the three lap bytes, so the store must put it at offset 13 of the entry.
    image.writeByte(0x1C92E, 0x39);
    exchangeRecordTrack(image, RecordExchange::Store);
    EXPECT_EQ(image.readByte(0x7A61A + 176), 'N');
    EXPECT_EQ(image.readByte(0x7A61A + 176 + 13), 0x39);
    EXPECT_EQ(image.readByte(0x7A61A + 176 + 15), 0) << "byte 15 is not part of the record";
    EXPECT_EQ(image.readByte(0x1BB1B), 0);
}

// A league has eight entries, so tracks run from 0 to 7 and 8 is the first number refused.
TEST(ExchangeRecordTrack, RefusesTrackEight) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x1CA33, 8);
    EXPECT_EQ(invalidArgumentOf([&] { exchangeRecordTrack(image, RecordExchange::Load); }),
              "Invalid original record track");
}

// The Hall of Fame page gets the league's eight entries of each table, over the track tables.
TEST(LoadHallOfFameTables, CopiesTheLeaguesHalfOfBothTables) {
    for (const std::uint8_t league : {0, 11}) {
        ChipRamImage image = frontEndImage();
        image.writeByte(0x1C9D0, league);
        // One table counts up and the other down, so a wrong half or swapped tables show in the
        // values: the Super league's copies must begin with 128 and 127.
        for (std::uint32_t k = 0; k < 256; ++k) {
            image.writeByte(0x7A61A + k, static_cast<std::uint8_t>(k));
            image.writeByte(0x7A71A + k, static_cast<std::uint8_t>(255 - k));
        }
        loadHallOfFameTables(image);
        // Eight entries of 16 bytes make 128, the offset of the Super league's half.
        const std::uint32_t first = league == 0 ? 0 : 128;
        for (std::uint32_t k = 0; k < 128; ++k) {
            ASSERT_EQ(image.readByte(0x1C5EC + k), first + k) << int{league};
            ASSERT_EQ(image.readByte(0x1C66C + k), 255 - (first + k)) << int{league};
        }
        EXPECT_EQ(image.readByte(0x5D724), 66);
    }
}

TEST(ImagePreparation, BothVariantsStartTheRecordTablesAndKeepTheDrivers) {
    for (const bool opening : {false, true}) {
        ChipRamImage image = frontEndImage();
        // Dirt in entry 2 (40 = 2 x 16 + 8) and a set link mode byte, so that the checks below
        // cannot pass on an image that was already in order.
        image.writeByte(0x7A61A + 40, 0x77);
        image.writeByte(0x57C3C, 1);
        if (opening) {
            prepareImageForOpening(image);
        } else {
            prepareImageForMenus(image);
        }
        for (std::uint32_t entry = 0; entry < 16; ++entry) {
            EXPECT_EQ(hexBytes(image, 0x7A61A + 16 * entry, 16).substr(6),
                      hexBytes(image, 0x5CF30, 16).substr(6));
            EXPECT_EQ(hexBytes(image, 0x7A71A + 16 * entry, 16).substr(6),
                      hexBytes(image, 0x5CF30, 16).substr(6));
        }
        EXPECT_EQ(hexBytes(image, 0x7A91A, 256).substr(6), hexBytes(image, 0x1ECAA, 256).substr(6));
        EXPECT_EQ(image.readWord(0x23C32), 0);
        EXPECT_EQ(image.readByte(0x57C3C), 0);
    }
}

// The saved seed is the generator's long with its second byte replaced by the output byte at
// 0x625A6: A1 B2 C3 D4 and E5 become A1 E5 C3 D4. Race preparation later reads that second byte
// back as the output byte.
TEST(ImagePreparation, MenusSaveTheGeneratorSeed) {
    ChipRamImage image = frontEndImage();
    image.writeLong(0x625A2, 0xA1B2C3D4);
    image.writeByte(0x625A6, 0xE5);
    image.writeByte(0x5EB76, 3);
    image.writeByte(0x5EB75, 128);
    prepareImageForMenus(image);
    EXPECT_EQ(hexBytes(image, 0x636B8, 4), "636B8: A1 E5 C3 D4");
    EXPECT_EQ(image.readByte(0x5EB76), 0);
    EXPECT_EQ(image.readByte(0x5EB75), 0);
    EXPECT_EQ(image.readByte(0x60FBC), 128);
}

TEST(ImagePreparation, TheOpeningSetsItsPageAndModes) {
    ChipRamImage image = frontEndImage();
    image.writeByte(0x60FBC, 5);
    prepareImageForOpening(image);
    EXPECT_EQ(image.readByte(0x57C62), 64);
    EXPECT_EQ(image.readByte(0x60FBC), 5) << "kept when not 0";
    EXPECT_EQ(image.readByte(0x1BBBC), 128);
    EXPECT_EQ(image.readByte(0x5D724), 65);
    EXPECT_EQ(image.readByte(0x64530), 0);
    // The second run covers the other branch: a 0 is replaced by 128, where the 5 above was kept.
    image.writeByte(0x60FBC, 0);
    prepareImageForOpening(image);
    EXPECT_EQ(image.readByte(0x60FBC), 128);
}

}  // namespace
}  // namespace tvn

/*
 * Checks the memory image prepared from a payload, address by address, against values worked out
 * by hand or recomputed from the synthetic fixture. The payload is loaded at its load address,
 * then parts of it are rewritten: sprite pointers, signed samples with decimated copies, a cleared
 * key matrix, both screens, and graphics objects laid out below the payload. The image tests share
 * one prepared image and the untouched payload, so they can compare before and after. The last
 * tests cover failures and the whole route from disk image through asset pack to an image with the
 * new-game state.
 */
#include "gamedata/chip_ram_build.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/image_map/prepared_image_addresses.h"
#include "fixtures/file_bytes.h"
#include "fixtures/synthetic_disk.h"
#include "fixtures/synthetic_payload.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "gamedata/adf_geometry.h"
#include "gamedata/adf_import.h"
#include "gamedata/software_objects.h"

namespace tvn {
namespace {

namespace pi = prepared_image_address;
namespace syn = fixtures::synthetic;

// Preparing the image takes a few milliseconds; the checks share one.
class PreparedImage : public testing::Test {
protected:
    // Runs once per test suite. The parameterised fixtures derived from this class form suites of
    // their own, so each builds and deletes the shared pair again. Tests must only read from it,
    // since a change would leak into the next test.
    static void SetUpTestSuite() {
        payload_ = new std::vector<std::uint8_t>(fixtures::buildSyntheticPayload());
        // release() passes ownership to the raw pointer, which TearDownTestSuite deletes.
        image_ = loadPreparedImage(*payload_).release();
    }
    static void TearDownTestSuite() {
        delete image_;
        delete payload_;
    }

    static const ChipRamImage& image() { return *image_; }
    // The byte as it was before preparation. The address must lie inside the loaded payload,
    // because neither the subtraction nor the index is checked.
    static std::uint8_t payloadByte(std::uint32_t address) {
        return (*payload_)[address - prepared_image_address::kPayloadLoadAddress];
    }

    // The sheet word as loaded from the disk, before the start picture replaced the sheet.
    static std::uint16_t loadedSheetWord(std::uint32_t column, std::uint32_t row,
                                         std::uint32_t plane) {
        // The sheet interleaves its planes: a row is 160 bytes, or 20 cells of four plane words.
        // Column 1, row 3, plane 2 is at 480 + 8 + 4 = 492 bytes from the start. Words are stored
        // high byte first.
        const std::uint32_t address = pi::kObjectSheet + 160 * row + 8 * column + 2 * plane;
        return static_cast<std::uint16_t>(payloadByte(address) << 8 | payloadByte(address + 1));
    }

    // Plane word of the 16 pixels of picture cell (column, row).
    static std::uint16_t pictureWord(std::uint32_t column, std::uint32_t row, std::uint32_t plane) {
        std::uint16_t word = 0;
        for (std::uint32_t i = 0; i < 16; ++i) {
            // The leftmost pixel goes to the highest bit: i = 0 sets 0x8000 and i = 15 sets
            // 0x0001.
            if ((syn::screenPictureIndex(16 * column + i, row) >> plane) & 1) {
                word |= static_cast<std::uint16_t>(0x8000 >> i);
            }
        }
        return word;
    }

    static std::uint32_t laidOutBytes(int index) {
        const syn::ObjectLayout& object = syn::kObjects[static_cast<std::size_t>(index)];
        // A hardware sprite takes two control words, two words per row and a closing long of zero,
        // so 16 rows need 8 + 64 = 72 bytes.
        if (index >= pi::kFirstWheelSprite && index <= pi::kLastWheelSprite) {
            return 8u + 4u * object.height;
        }
        // Other objects take five words per cell: a mask and four planes.
        return 10u * object.width * object.height;
    }

    // The table holds one long per object, indexed by object number even though the objects are
    // not laid out in that order.
    static std::uint32_t objectPointer(int index) {
        return image().readLong(pi::kObjectPointerTable + 4 * static_cast<std::uint32_t>(index));
    }

    // Object 14 is the last one laid out, so its end is the end of the whole object area.
    static std::uint32_t endOfObjects() { return objectPointer(14) + laidOutBytes(14); }

    static std::vector<std::uint8_t>* payload_;
    static ChipRamImage* image_;
};

std::vector<std::uint8_t>* PreparedImage::payload_ = nullptr;
ChipRamImage* PreparedImage::image_ = nullptr;

TEST_F(PreparedImage, IsTheSameEveryTime) {
    const auto again = loadPreparedImage(*payload_);
    EXPECT_TRUE(*again == image());
}

// One parameter set: an address and the value that must stand there.
struct FixedValue {
    const char* name;
    std::uint32_t address;
    int width;  // bytes
    std::uint32_t value;
};

class PreparedImageValue : public PreparedImage, public testing::WithParamInterface<FixedValue> {};

TEST_P(PreparedImageValue, HoldsItsFixedValue) {
    const FixedValue& v = GetParam();
    // A width other than 1 or 2 is read as a long.
    const std::uint32_t actual = v.width == 1   ? image().readByte(v.address)
                                 : v.width == 2 ? image().readWord(v.address)
                                                : image().readLong(v.address);
    EXPECT_EQ(actual, v.value) << std::hex << "at 0x" << v.address;
}

// Several values depend on each other. The view origin lies 644 bytes into the first screen, which
// is 16 rows of 40 bytes plus 4. The engine sample is 0xC64 = 3172 bytes long and so ends at
// 0x1AA4A, where its first decimated copy begins.
INSTANTIATE_TEST_SUITE_P(ScreenSoundAndFontValues, PreparedImageValue,
                         testing::Values(FixedValue{"DisplayedScreen", 0x6A584, 4, 0x0006A594},
                                         FixedValue{"HiddenScreen", 0x6A588, 4, 0x00072294},
                                         FixedValue{"ObjectScreen", 0x6A58C, 4, 0x0006A594},
                                         FixedValue{"ViewOrigin", 0x6A590, 4, 0x0006A818},
                                         FixedValue{"SecondScreen", 0x1B812, 4, 0x00072294},
                                         FixedValue{"SecondScreenMarker", 0x1B816, 1, 0x80},
                                         FixedValue{"WheelSpriteBase", 0x69EC4, 2, 60},
                                         FixedValue{"EngineSample", 0x1B73A, 4, 0x00019DE6},
                                         FixedValue{"EngineSampleLength", 0x1B73E, 4, 0x00000C64},
                                         FixedValue{"FontWord", 0x1FEF7, 2, 0x0010},
                                         FixedValue{"FontByte", 0x1FEED, 1, 0x7E},
                                         FixedValue{"FontLong0", 0x2007A, 4, 0},
                                         FixedValue{"FontLong1", 0x2007E, 4, 0x00007E00},
                                         // The last object laid out, 14, is a masked object.
                                         FixedValue{"WheelObjectFlag", 0x69F40, 1, 0}),
                         [](const testing::TestParamInfo<FixedValue>& info) {
                             return info.param.name;
                         });

// Each 8-byte entry holds the address 0x0000F4B4 in two halves, the high word at offset 0 and the
// low word at offset 4. The words between them must keep their loaded contents, as must the second
// word of each colour entry.
TEST_F(PreparedImage, PointsEveryHardwareSpriteAtTheEmptySpriteAndCopiesItsColour) {
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint32_t address = 0xE7F0 + 8 * i;
        EXPECT_EQ(image().readWord(address), 0) << "sprite " << i;
        EXPECT_EQ(image().readWord(address + 4), 0xF4B4) << "sprite " << i;
        for (std::uint32_t untouched : {2u, 3u, 6u, 7u}) {
            EXPECT_EQ(image().readByte(address + untouched), payloadByte(address + untouched));
        }
        const std::uint32_t colour = 0xE7B0 + 4 * i;
        EXPECT_EQ(image().readWord(colour), syn::kSpriteColourWords[i]) << "sprite " << i;
        EXPECT_EQ(image().readByte(colour + 2), payloadByte(colour + 2));
        EXPECT_EQ(image().readByte(colour + 3), payloadByte(colour + 3));
    }
}

// The flip maps unsigned bytes around 128 to signed ones around 0: 0x80 becomes 0x00 and 0xFF
// becomes 0x7F.
TEST_F(PreparedImage, MakesSampleMemorySignedByFlippingBitSeven) {
    EXPECT_EQ(image().readByte(0xF4B8), 0x80);
    EXPECT_EQ(image().readByte(0xF4B9), 0x00);
    EXPECT_EQ(image().readByte(0xF4BA), 0x7F);
    EXPECT_EQ(image().readByte(0xF4BB), 0xFF);
    EXPECT_EQ(image().readByte(0xF4B7), payloadByte(0xF4B7)) << "before sample memory";
    // The engine sample's last byte, 3171 x 3 mod 256 = 0x29, is inside the range too.
    EXPECT_EQ(image().readByte(0x1AA49), 0x29 ^ 0x80);
    // Samples the range in steps of 997 bytes up to the start of the engine sample, which the next
    // test examines.
    for (std::uint32_t address = 0xF4BC; address < 0x19DE6; address += 997) {
        EXPECT_EQ(image().readByte(address), payloadByte(address) ^ 0x80);
    }
}

TEST_F(PreparedImage, HoldsTheEngineOctaveTableAndItsDecimatedCopies) {
    // Each pair is a start address and a length in 16-bit words. The first entry has 1586 words,
    // or 3172 bytes, and 0x19DE6 + 3172 is the next start, 0x1AA4A. The lengths halve and round
    // down, from 99 to 49 and then 24.
    const std::uint32_t table[16] = {0x19DE6, 1586, 0x1AA4A, 793, 0x1B07C, 396, 0x1B394, 198,
                                     0x1B520, 99,   0x1B5E6, 49,  0x1B648, 24,  0x1B678, 12};
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(image().readLong(0xF474 + 4 * i), table[i]) << "table long " << i;
    }
    // Octave k holds every 2^k-th signed sample byte: s[i] = (3i mod 256) xor 0x80.
    EXPECT_EQ(image().readByte(0x1AA4A), 0x80);
    EXPECT_EQ(image().readByte(0x1AA4B), 0x86);       // s[2]
    EXPECT_EQ(image().readByte(0x1B07D), 0x8C);       // octave 2, s[4]
    EXPECT_EQ(image().readByte(0x1B678 + 23), 0x00);  // octave 7, s[2944] = 0x80 xor 0x80
    // Octave 2 has 793 bytes; octave 3 starts on its last one (s[3168] = 0xA0) with s[0].
    EXPECT_EQ(image().readByte(0x1B394), 0x80);
    EXPECT_EQ(image().readByte(0x1AA4A + 3142), payloadByte(0x1AA4A + 3142)) << "after copies";
}

// The bytes on either side of the 128 are compared with the payload, so clearing too much fails as
// well.
TEST_F(PreparedImage, ClearsTheRawKeyMatrix) {
    for (std::uint32_t address = 0xEAD6; address < 0xEAD6 + 128; ++address) {
        ASSERT_EQ(image().readByte(address), 0) << std::hex << address;
    }
    EXPECT_EQ(image().readByte(0xEAD5), payloadByte(0xEAD5));
    EXPECT_EQ(image().readByte(0xEB56), payloadByte(0xEB56));
}

TEST_F(PreparedImage, ShowsTheStartPictureOnBothScreens) {
    // Columns 0..7 of row 150 lie in the left side's interior, colour 7 = planes 0, 1 and 2:
    // they give 0xFF, 0xFF, 0xFF, 0x00 in planes 0..3.
    const std::uint32_t row150 = 150 * 40;
    for (std::uint32_t screen : {0x6A594u, 0x72294u}) {
        EXPECT_EQ(image().readByte(screen + row150), 0xFF);
        EXPECT_EQ(image().readByte(screen + 8000 + row150), 0xFF);
        EXPECT_EQ(image().readByte(screen + 16000 + row150), 0xFF);
        EXPECT_EQ(image().readByte(screen + 24000 + row150), 0x00);
    }
    // Compares each word of both screens with the picture recomputed pixel by pixel. The fatal
    // assertions stop at the first mismatch instead of reporting thousands.
    for (std::uint32_t plane = 0; plane < 4; ++plane) {
        for (std::uint32_t row = 0; row < 200; ++row) {
            for (std::uint32_t column = 0; column < 20; ++column) {
                const std::uint32_t offset = 8000 * plane + 40 * row + 2 * column;
                const std::uint16_t expected = pictureWord(column, row, plane);
                ASSERT_EQ(image().readWord(0x6A594 + offset), expected) << "screen 1 " << offset;
                ASSERT_EQ(image().readWord(0x72294 + offset), expected) << "screen 2 " << offset;
            }
        }
    }
}

TEST_F(PreparedImage, LaysObjectsOutInOrderWithThePictureObjectsLast) {
    std::uint32_t expected = 0x6490;
    for (int i = 0; i < 52; ++i) {
        // Objects 10 to 14 are skipped here without advancing the expected address, because they
        // come after object 51.
        if (i >= 10 && i <= 14) {
            continue;
        }
        EXPECT_EQ(objectPointer(i), expected) << "object " << i;
        expected += laidOutBytes(i);
    }
    EXPECT_EQ(objectPointer(1), 0x6990u) << "object 0 is 2 x 64 cells of 10 bytes";
    for (int i = 10; i <= 14; ++i) {
        EXPECT_EQ(objectPointer(i), expected) << "object " << i << " follows object 51";
        expected += laidOutBytes(i);
    }
    // The object area has to end below 0xE700, where the payload begins; otherwise laying out
    // objects would overwrite it.
    EXPECT_LT(endOfObjects(), 0xE700u);
}

TEST_F(PreparedImage, CutsObjectsTenToFourteenFromTheStartPicture) {
    // Object 10 is columns 2 and 3 of rows 159..167, the dashboard under the left wheel. Row
    // 159 is colour 2 throughout: no colour-1 pixels, so no mask, and plane 1 alone.
    const std::uint32_t object10 = objectPointer(10);
    // The word order within a cell is mask, then planes 0 to 3, so the filled word at index 2 is
    // plane 1.
    const std::uint16_t row159[] = {0x0000, 0x0000, 0xFFFF, 0x0000, 0x0000};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(image().readWord(object10 + 2 * i), row159[i]) << "word " << i;
    }
    for (int index = 10; index <= 14; ++index) {
        const syn::ObjectLayout& object = syn::kObjects[static_cast<std::size_t>(index)];
        std::uint32_t at = objectPointer(index);
        for (std::uint32_t r = 0; r < object.height; ++r) {
            // Cells follow each other from left to right and then row by row, 10 bytes apart, so
            // the address simply runs on through both loops.
            for (std::uint32_t c = 0; c < object.width; ++c, at += 10) {
                std::uint16_t planes[4];
                for (std::uint32_t k = 0; k < 4; ++k) {
                    planes[k] = pictureWord(object.column + c, object.row + r, k);
                }
                // The mask marks pixels of colour 1, those set in plane 0 and in no other plane.
                // Those pixels are then removed from the stored planes, so colour 1 appears in the
                // mask alone.
                const auto mask =
                    static_cast<std::uint16_t>(planes[0] & ~(planes[1] | planes[2] | planes[3]));
                ASSERT_EQ(image().readWord(at), mask) << "object " << index;
                for (std::uint32_t k = 0; k < 4; ++k) {
                    ASSERT_EQ(image().readWord(at + 2 + 2 * k), planes[k] & ~mask)
                        << "object " << index;
                }
            }
        }
    }
}

TEST_F(PreparedImage, CutsTheOtherObjectsFromTheSheetAsLoaded) {
    // The golden cell (16, 190) starts object 49.
    const std::uint16_t golden[] = {0xF000, 0x00F0, 0x0FF0, 0x0000, 0x0001};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(image().readWord(objectPointer(49) + 2 * i), golden[i]) << "word " << i;
    }
    // Object 0, cell (1, 3): from the loaded sheet, not from the picture.
    const std::uint32_t at = objectPointer(0) + 10 * (3 * 2 + 1);
    std::uint16_t planes[4];
    for (std::uint32_t k = 0; k < 4; ++k) {
        planes[k] = loadedSheetWord(1, 3, k);
    }
    const auto mask = static_cast<std::uint16_t>(planes[0] & ~(planes[1] | planes[2] | planes[3]));
    EXPECT_EQ(image().readWord(at), mask);
    EXPECT_EQ(image().readWord(at + 2), planes[0] & ~mask);
    EXPECT_EQ(image().readWord(at + 8), planes[3] & ~mask);
}

// An object number with the two control words expected at its start.
struct WheelSpriteCase {
    int index;
    std::uint16_t position;
    std::uint16_t control;
};

class PreparedWheelSprite : public PreparedImage,
                            public testing::WithParamInterface<WheelSpriteCase> {};

TEST_P(PreparedWheelSprite, CarriesItsPositionControlWordsRowsAndTerminator) {
    const WheelSpriteCase& c = GetParam();
    const syn::ObjectLayout& object = syn::kObjects[static_cast<std::size_t>(c.index)];
    const std::uint32_t at = objectPointer(c.index);
    EXPECT_EQ(image().readWord(at), c.position);
    EXPECT_EQ(image().readWord(at + 2), c.control);
    for (std::uint32_t r = 0; r < object.height; ++r) {
        // A sprite row uses just two sheet planes: plane 0 inverted, then plane 2 unchanged. The
        // cast is needed because ~ works on an int and would leave the upper bits set, making
        // 0x00F0 into 0xFFFFFF0F.
        EXPECT_EQ(image().readWord(at + 4 + 4 * r),
                  static_cast<std::uint16_t>(~loadedSheetWord(object.column, object.row + r, 0)));
        EXPECT_EQ(image().readWord(at + 6 + 4 * r),
                  loadedSheetWord(object.column, object.row + r, 2));
    }
    // The closing zero long follows the last row directly.
    EXPECT_EQ(image().readLong(at + 4 + 4 * object.height), 0u);
}

// Worked by hand from the fixture's X, Y and height with the vertical base 60:
// 37: VSTART 60 = 0x3C, VSTOP 75 = 0x4B, H = (16 x 3 + 128) / 2 = 0x58.
// 47: VSTART 210 = 0xD2, VSTOP 225 = 0xE1, H = (16 x 16 + 128) / 2 = 0xC0.
// 48: VSTART 260 = 0x104 (bit 8 -> bit 2), VSTOP 275 = 0x113 (bit 1), H = 0xC0.
INSTANTIATE_TEST_SUITE_P(Sprites, PreparedWheelSprite,
                         testing::Values(WheelSpriteCase{37, 0x3C58, 0x4B00},
                                         WheelSpriteCase{47, 0xD2C0, 0xE100},
                                         WheelSpriteCase{48, 0x04C0, 0x1306}),
                         [](const testing::TestParamInfo<WheelSpriteCase>& info) {
                             return "Object" + std::to_string(info.param.index);
                         });

// A sprite from line 250 to 265 crosses line 256: only its stop line carries bit 8 (control bit
// 1). H = (16 x 16 + 128) / 2 = 0xC0, its bit 9 ORed into the start byte.
TEST(WheelSpriteLayout, ASpriteAcrossLine256CarriesBit8OfItsStopOnly) {
    ChipRamImage image;
    image.writeWord(pi::kWheelSpriteVerticalBase, 60);
    const std::uint32_t entry = pi::kObjectDescriptors + pi::kObjectDescriptorBytes * 47;
    // The descriptor stores width and height less one, so 0 means one cell and 15 means 16 rows.
    image.writeWord(entry + 4, 0);     // one cell
    image.writeWord(entry + 6, 15);    // 16 rows
    image.writeWord(entry + 8, 16);    // X
    image.writeWord(entry + 10, 190);  // Y
    // The layout routine writes at this address and moves it past the object, which is how
    // consecutive objects end up packed together.
    std::uint32_t position = 0x8000;
    layOutSoftwareObject(image, 47, position);
    // The start line is 60 + 190 = 250 = 0xFA, which fills the high byte above H = 0xC0. The stop
    // line adds the stored 15 to give 265 = 0x109: its low byte 0x09 goes into the high byte of
    // the second word, and its bit 8 becomes bit 1, hence 0x0902.
    EXPECT_EQ(image.readWord(0x8000), 0xFAC0);
    EXPECT_EQ(image.readWord(0x8002), 0x0902);
    EXPECT_EQ(position, 0x8000u + 8 + 4 * 16);
}

TEST_F(PreparedImage, LeavesEverythingOutsideThePayloadAndItsAreasZero) {
    // Returns the first address that is not zero, or the end when there is none, so a failed
    // comparison prints where the stray byte lies.
    const auto zeroFrom = [&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t address = begin; address < end; ++address) {
            if (image().readByte(address) != 0) {
                return address;
            }
        }
        return end;
    };
    EXPECT_EQ(zeroFrom(0, 0x6490), 0x6490u);
    EXPECT_EQ(zeroFrom(endOfObjects(), 0xE700), 0xE700u);
    // The payload reaches 0xE700 + 0x63BDC = 0x722DC, a little way into the second screen. The
    // area that must be zero thus starts at the end of that screen, not at the end of the payload.
    EXPECT_EQ(zeroFrom(0x72294 + 32000, 0x80000), 0x80000u);
}

// A single damaged control byte in the packed picture must surface as the decoder's own exception,
// with type and text unchanged.
TEST(ChipRamImageBuild, PassesAPictureDecodingFailureOn) {
    auto payload = fixtures::buildSyntheticPayload();
    payload[0x201A4 - prepared_image_address::kPayloadLoadAddress] =
        0xD8;  // a 41-byte repeat in a 40-byte row
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { loadPreparedImage(payload); }),
              "Planar RLE run crosses row boundary")
        << "expected the decoder's failure";
}

TEST(ChipRamImageBuild, PassesPackFailuresOnBeforeBuildingAnything) {
    fixtures::TemporaryFolder folder;
    // The folder is empty, so the pack reader fails first and its runtime error has to arrive
    // unaltered.
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] {
                  buildChipRamImage(folder / "missing.tvn-assets",
                                    fixtures::syntheticDiskVariants());
              }),
              "Game data is missing or unreadable. Choose your supported original ADF to "
              "import it.")
        << "expected the pack reader's failure";
}

// Runs the whole chain: a synthetic disk image is imported into a pack, and the pack is built into
// an image. The variants must be the ones matching the synthetic disk, since both steps look the
// release up in them.
TEST(ChipRamImageBuild, BuildsTheCompleteImageWithTheNewGameState) {
    fixtures::TemporaryFolder folder;
    const auto variants = fixtures::syntheticDiskVariants();
    const auto adf = folder / "disk.adf";
    fixtures::writeFileBytes(adf, fixtures::buildSyntheticAdf());
    const auto pack = folder / "torvane.tvn-assets";
    importAdfToAssetPack(adf, pack, variants);
    const NativeGameData data = buildChipRamImage(pack, variants);
    // The returned payload is still the one from the disk, although the image made from it has
    // been changed in many places.
    EXPECT_EQ(data.payload, fixtures::buildSyntheticPayload());
    ASSERT_NE(data.image, nullptr);
    const ChipRamImage& image = *data.image;
    // The preparation stays.
    EXPECT_EQ(image.readLong(pi::kDisplayedScreenPointer), pi::kScreen1);
    EXPECT_EQ(image.readWord(pi::kWheelSpriteVerticalBase), 60);
    // The new-game state: the ladder and standings in order, ten holes left for everyone, the
    // season's counters cleared.
    for (std::uint32_t p = 0; p < 12; ++p) {
        EXPECT_EQ(image.readByte(0x1C9C2 + p), p) << "ladder position " << p;
        EXPECT_EQ(image.readByte(0x1CA0E + p), p) << "standings position " << p;
        EXPECT_EQ(image.readByte(0x1CA36 + p), 10) << "holes left of driver " << p;
    }
    EXPECT_EQ(image.readByte(0x1C9CF), 10);
    EXPECT_EQ(image.readByte(0x1CA35), 0);
    EXPECT_EQ(image.readWord(0x57C72), 0);
    EXPECT_EQ(image.readByte(0x57C3C), 0);
    // The race participants: the Normal league's settings (its opponent throttle 0x0140 low
    // byte first, its spring bias 2), the fuel 0x57 of a zero race count, the constant 186.
    EXPECT_EQ(image.readWord(0x1BAFC), 0x4001);
    EXPECT_EQ(image.readByte(0x1BB01), 2);
    EXPECT_EQ(image.readByte(0x1BB95), 0x57);
    EXPECT_EQ(image.readByte(0x1BBDD), 186);
    // The generator seeded from the saved seed 0x12 0x34 0x56 with the reseed constant 0x9D,
    // then stepped once per ladder position: 0xBDDF10E9, output 0xBD.
    EXPECT_EQ(image.readLong(0x625A2), 0xBDDF10E9u);
    // The output is the top byte of the generator state checked above.
    EXPECT_EQ(image.readByte(0x625A6), 0xBD);
    // The font values, written again by the new-game state.
    EXPECT_EQ(image.readWord(pi::kFontSetupWord), 0x0010);
    EXPECT_EQ(image.readLong(pi::kFontSetupLong1), 0x00007E00u);
}

}  // namespace
}  // namespace tvn

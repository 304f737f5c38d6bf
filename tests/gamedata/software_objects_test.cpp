/*
 * Checks how object descriptors in the memory image become drawable data at a caller-supplied
 * position. Each test starts from a fresh image, writes a descriptor and the source cells it
 * names, runs the layout, then reads back the output words, the advanced position and the pointer
 * table entry. Ordinary objects come out as a mask plus planes, while the wheel objects tested
 * here come out as a hardware sprite and set a flag. The refusal cases pin down both the exception
 * type and, for invalid arguments, the exact message.
 */
#include "gamedata/software_objects.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/image_map/prepared_image_addresses.h"
#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

namespace pi = prepared_image_address;

// Comparing the text as well as the type tells an extent refusal from a memory refusal, since both
// throw std::invalid_argument.
template <typename Call>
void expectInvalidArgument(Call call, const std::string& message) {
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>([&] { call(); }), message)
        << "expected std::invalid_argument: " << message;
}

// Descriptors lie 16 bytes apart, so index 3 starts 48 bytes into the table. Only the first four
// words are set here; the wheel tests add X at offset 8 and Y at offset 10 themselves.
void writeDescriptor(ChipRamImage& image, int index, std::uint16_t column, std::uint16_t row,
                     std::uint16_t widthMinusOne, std::uint16_t heightMinusOne) {
    const std::uint32_t entry = pi::kObjectDescriptors + 16 * static_cast<std::uint32_t>(index);
    image.writeWord(entry, column);
    image.writeWord(entry + 2, row);
    image.writeWord(entry + 4, widthMinusOne);
    image.writeWord(entry + 6, heightMinusOne);
}

TEST(AssetAccessors, AcceptTheLastValueThatFitsAndRefuseTheFirstThatDoesNot) {
    ChipRamImage image;
    image.writeWord(0x7FFFE, 0xBEEF);
    EXPECT_EQ(readAssetWord(image, 0x7FFFE), 0xBEEF);
    writeAssetLong(image, 0x7FFFC, 0x01020304);
    EXPECT_EQ(image.readLong(0x7FFFC), 0x01020304u);
    // This replaces the low half of the long written above, 0x0304, so the read below cannot pass
    // on the old value.
    writeAssetWord(image, 0x7FFFE, 0x0506);
    EXPECT_EQ(image.readWord(0x7FFFE), 0x0506);

    const std::string message = "Native asset word outside memory";
    expectInvalidArgument([&] { readAssetWord(image, 0x7FFFF); }, message);
    expectInvalidArgument([&] { writeAssetWord(image, 0x7FFFF, 0); }, message);
    expectInvalidArgument([&] { writeAssetLong(image, 0x7FFFD, 0); }, message);
    // Adding the word size to this address in 32 bits wraps round to 1, so a bounds check made by
    // that addition would wrongly let it through.
    expectInvalidArgument([&] { readAssetWord(image, 0xFFFFFFFF); }, message);
}

// Sizes are held minus one, as in the descriptor: 19 means 20 columns and 199 means 200 rows.
struct ExtentCase {
    const char* name;
    std::uint16_t column;
    std::uint16_t row;
    std::uint16_t widthMinusOne;
    std::uint16_t heightMinusOne;
    bool accepted;
};

class ObjectExtent : public testing::TestWithParam<ExtentCase> {};

TEST_P(ObjectExtent, MustStayInsideTheTwentyByTwoHundredSheet) {
    const ExtentCase& c = GetParam();
    ChipRamImage image;
    writeDescriptor(image, 0, c.column, c.row, c.widthMinusOne, c.heightMinusOne);
    std::uint32_t position = 0x1000;
    if (c.accepted) {
        layOutSoftwareObject(image, 0, position);
        // Each cell takes 10 bytes, a mask word and four plane words. FullWidthAtColumn0 has 20
        // cells and so advances the position by 200 bytes.
        EXPECT_EQ(position, 0x1000u + 10u * (c.widthMinusOne + 1u) * (c.heightMinusOne + 1u));
    } else {
        expectInvalidArgument([&] { layOutSoftwareObject(image, 0, position); },
                              "Native asset graphic extent outside original image");
        // A refused extent must leave both the position and the pointer table untouched, so the
        // check has to come before either is updated.
        EXPECT_EQ(position, 0x1000u);
        EXPECT_EQ(image.readLong(pi::kObjectPointerTable), 0u) << "nothing recorded";
    }
}

// Accepted cases end exactly on the sheet's edge and most refused ones go one past it. 0xFF13 is
// read as column 0x13, which is 19. A width word of 0xFFFF means 65536 columns; added up in 16
// bits it would become 0 and slip past the limit.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, ObjectExtent,
    testing::Values(ExtentCase{"FullWidthAtColumn0", 0, 0, 19, 0, true},
                    ExtentCase{"FullHeightAtRow0", 0, 0, 0, 199, true},
                    ExtentCase{"LastCell", 19, 199, 0, 0, true},
                    // Only the low byte of the position words is the position.
                    ExtentCase{"HighBytesIgnored", 0xFF13, 0xAB00, 0, 0, true},
                    ExtentCase{"Width21", 0, 0, 20, 0, false},
                    ExtentCase{"ColumnPlusWidth21", 1, 0, 19, 0, false},
                    ExtentCase{"Height201", 0, 0, 0, 200, false},
                    ExtentCase{"RowPlusHeight201", 0, 1, 0, 199, false},
                    ExtentCase{"WidthWordWrapsTo65536", 0, 0, 0xFFFF, 0, false}),
    [](const testing::TestParamInfo<ExtentCase>& info) { return info.param.name; });

TEST(SoftwareObjectLayout, MaskedObjectKeepsTheMaskOfColourOneOutOfThePlanes) {
    ChipRamImage image;
    writeDescriptor(image, 3, 2, 5, 1, 0);  // two cells of row 5 from column 2
    // A sheet row is 160 bytes, 20 cells of four plane words each, so this cell lies 800 + 16 =
    // 816 bytes into the sheet.
    const std::uint32_t cell = pi::kObjectSheet + 160 * 5 + 8 * 2;
    // Plane words of the first cell; the second cell is all colour 1 (plane 0 only).
    const std::uint16_t planes[] = {0xF0F0, 0x0FF0, 0x0000, 0x0001, 0xFFFF, 0, 0, 0};
    for (std::uint32_t i = 0; i < 8; ++i) {
        image.writeWord(cell + 2 * i, planes[i]);
    }
    std::uint32_t position = 0x2000;
    layOutSoftwareObject(image, 3, position);

    EXPECT_EQ(position, 0x2014u);
    // Table entries are longs, so object 3 is at offset 12. It holds where the object starts, not
    // the advanced position.
    EXPECT_EQ(image.readLong(pi::kObjectPointerTable + 12), 0x2000u);
    // mask = p0 & ~(p1 | p2 | p3) = 0xF0F0 & ~0x0FF1 = 0xF000; every plane loses the mask.
    const std::uint16_t expected[] = {0xF000, 0x00F0, 0x0FF0, 0x0000, 0x0001,
                                      0xFFFF, 0x0000, 0x0000, 0x0000, 0x0000};
    for (std::uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(image.readWord(0x2000 + 2 * i), expected[i]) << "word " << i;
    }
    EXPECT_EQ(image.readByte(pi::kWheelObjectFlag), 0);
}

TEST(SoftwareObjectLayout, WheelSpriteUsesOnlyTheFirstColumnAndPlanesZeroAndTwo) {
    ChipRamImage image;
    image.writeWord(pi::kWheelSpriteVerticalBase, 60);
    writeDescriptor(image, 40, 3, 10, 5, 1);  // width 6 is ignored; two rows
    const std::uint32_t entry = pi::kObjectDescriptors + 16 * 40;
    image.writeWord(entry + 8, 0x50);  // X
    image.writeWord(entry + 10, 5);    // Y
    for (std::uint32_t r = 0; r < 2; ++r) {
        const std::uint32_t cell = pi::kObjectSheet + 160 * (10 + r) + 8 * 3;
        image.writeWord(cell, static_cast<std::uint16_t>(0x1234 + r));      // plane 0
        image.writeWord(cell + 2, 0xAAAA);                                  // plane 1: unused
        image.writeWord(cell + 4, static_cast<std::uint16_t>(0x5678 + r));  // plane 2
        image.writeWord(cell + 8, 0xBBBB);                                  // the next cell: unused
    }
    std::uint32_t position = 0x3000;
    // Filled with ones beforehand so that the zero terminator checked below must really have been
    // written.
    image.writeLong(0x3000 + 12, 0xFFFFFFFF);
    layOutSoftwareObject(image, 40, position);

    // VSTART = 60 + 5 = 65 (0x41), VSTOP = 66 (0x42), H = (16 * 0x50 + 128) / 2 = 0x2C0.
    EXPECT_EQ(image.readWord(0x3000), 0x43C0);  // 0x41 << 8 | 0x2C0
    // VSTOP is the last row, 65 + 2 - 1 = 66, and its low byte fills the upper half of this word.
    EXPECT_EQ(image.readWord(0x3002), 0x4200);
    // Plane 0 is stored inverted and plane 2 unchanged, as a pair of words for each row.
    EXPECT_EQ(image.readWord(0x3004), 0xEDCB);  // ~0x1234
    EXPECT_EQ(image.readWord(0x3006), 0x5678);
    EXPECT_EQ(image.readWord(0x3008), 0xEDCA);  // ~0x1235
    EXPECT_EQ(image.readWord(0x300A), 0x5679);
    EXPECT_EQ(image.readLong(0x300C), 0u) << "DMA terminator";
    // Two control words, two rows of two words and the terminator long make 4 + 8 + 4 = 16 bytes.
    EXPECT_EQ(position, 0x3010u);
    EXPECT_EQ(image.readLong(pi::kObjectPointerTable + 4 * 40), 0x3000u);
    EXPECT_EQ(image.readByte(pi::kWheelObjectFlag), 0x80);
}

TEST(SoftwareObjectLayout, WheelSpriteLinesWrapAtSixteenBits) {
    ChipRamImage image;
    image.writeWord(pi::kWheelSpriteVerticalBase, 0xFFFE);
    writeDescriptor(image, 37, 0, 0, 0, 3);
    const std::uint32_t entry = pi::kObjectDescriptors + 16 * 37;
    image.writeWord(entry + 8, 0x1000);  // 16 x X + 128 wraps to 128: H = 64
    image.writeWord(entry + 10, 0x0101);
    std::uint32_t position = 0x3000;
    layOutSoftwareObject(image, 37, position);
    // VSTART = (0xFFFE + 0x101) mod 65536 = 0xFF, VSTOP = 0x102.
    EXPECT_EQ(image.readWord(0x3000), 0xFF40);
    // Four rows from 0xFF end at 0x102, which needs nine bits: the low byte 0x02 goes in the upper
    // half and the ninth bit becomes bit 1.
    EXPECT_EQ(image.readWord(0x3002), 0x0202);
}

TEST(SoftwareObjectLayout, RefusesWritesPastTheImageAndUnknownObjects) {
    ChipRamImage image;
    // A single cell at the origin passes the extent check, so the refusal below can only come from
    // the write running out of memory.
    writeDescriptor(image, 0, 0, 0, 0, 0);
    std::uint32_t position = 0x7FFF8;  // a masked cell needs 10 bytes
    expectInvalidArgument([&] { layOutSoftwareObject(image, 0, position); },
                          "Native asset word outside memory");
    // Back to a position with ample room, leaving the index as the only cause; a bad index throws
    // std::out_of_range instead.
    position = 0x1000;
    EXPECT_THROW(layOutSoftwareObject(image, 52, position), std::out_of_range);
    EXPECT_THROW(layOutSoftwareObject(image, -1, position), std::out_of_range);
}

}  // namespace
}  // namespace tvn

/*
 * Pins down the memory image's byte order and its bounds. Accesses are tried at the last address
 * that fits and the first that does not, and refused writes are compared with a snapshot to show
 * that nothing was partly stored. The range check is also tried with lengths whose end would wrap
 * around 32 bits.
 */
#include "common/chip_ram_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

// Expects both the exception type and its exact message; the wrapped call's result is discarded,
// so readers and writers share this helper.
void expectOutside(const std::function<void()>& call, const char* what) {
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>([&] { call(); }),
              "Chip RAM access outside image")
        << what << " was allowed" << what;
}

TEST(ChipRamImage, StartsAsHalfAMebibyteOfZeros) {
    const ChipRamImage image;
    ASSERT_EQ(image.bytes().size(), 0x80000u);
    EXPECT_TRUE(std::all_of(image.bytes().begin(), image.bytes().end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(image, ChipRamImage());
}

TEST(ChipRamImage, WordsAndLongsAreBigEndianAtAnyAddress) {
    ChipRamImage image;
    // The odd address shows that no alignment is required, and the wider view shows that the bytes
    // on both sides stay zero.
    image.writeLong(0x1001, 0x12345678);
    const auto bytes = image.view(0x1000, 6);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
              (std::vector<std::uint8_t>{0x00, 0x12, 0x34, 0x56, 0x78, 0x00}));
    EXPECT_EQ(image.readWord(0x1002), 0x3456);
    EXPECT_EQ(image.readWord(0x1003), 0x5678);
    EXPECT_EQ(image.readLong(0x1000), 0x00123456u);
    EXPECT_EQ(image.readByte(0x1004), 0x78);

    image.writeWord(0x2003, 0xBEEF);
    EXPECT_EQ(image.readByte(0x2003), 0xBE);
    EXPECT_EQ(image.readByte(0x2004), 0xEF);
    EXPECT_EQ(image.readLong(0x2002), 0x00BEEF00u);
    EXPECT_NE(image, ChipRamImage());
}

TEST(ChipRamImage, LastAccessesThatFitAndFirstThatDoNot) {
    ChipRamImage image;
    image.writeByte(0x7FFFF, 0xAB);
    EXPECT_EQ(image.readByte(0x7FFFF), 0xAB);
    image.writeWord(0x7FFFE, 0xCDEF);
    EXPECT_EQ(image.readWord(0x7FFFE), 0xCDEF);
    image.writeLong(0x7FFFC, 0x01020304);
    EXPECT_EQ(image.readLong(0x7FFFC), 0x01020304u);
    EXPECT_EQ(image.view(0x7FFF0, 16).size(), 16u);
    // An empty range may begin right at the end of the image, but not one byte past it, as the
    // 0x80001 case below shows.
    EXPECT_TRUE(image.view(0x80000, 0).empty());

    // Taken after the writes that fit, so the final comparison covers only the refused ones.
    const ChipRamImage before = image;
    expectOutside([&] { image.readByte(0x80000); }, "readByte(0x80000)");
    expectOutside([&] { image.readWord(0x7FFFF); }, "readWord(0x7FFFF)");
    expectOutside([&] { image.readLong(0x7FFFD); }, "readLong(0x7FFFD)");
    // In 32 bits this address plus 4 wraps to 3, which a check on the end address alone would
    // accept.
    expectOutside([&] { image.readLong(0xFFFFFFFF); }, "readLong(0xFFFFFFFF)");
    expectOutside([&] { image.writeByte(0x80000, 1); }, "writeByte(0x80000)");
    expectOutside([&] { image.writeWord(0x7FFFF, 1); }, "writeWord(0x7FFFF)");
    expectOutside([&] { image.writeLong(0x7FFFD, 1); }, "writeLong(0x7FFFD)");
    expectOutside([&] { image.view(0x7FFF0, 17); }, "view(0x7FFF0, 17)");
    expectOutside([&] { image.view(0x80001, 0); }, "view(0x80001, 0)");
    // A length that would wrap the end address around to a small value.
    expectOutside([&] { image.view(0x10, 0xFFFFFFF8); }, "view(0x10, 0xFFFFFFF8)");
    EXPECT_EQ(image, before) << "a refused write changed the image";
}

TEST(ChipRamImage, ContainsAcceptsExactlyTheRangesInside) {
    EXPECT_TRUE(ChipRamImage::contains(0, 0x80000));
    EXPECT_TRUE(ChipRamImage::contains(0x80000, 0));
    EXPECT_FALSE(ChipRamImage::contains(0, 0x80001));
    EXPECT_FALSE(ChipRamImage::contains(0x80001, 0));
    // Here 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so the sum must not decide the answer.
    EXPECT_FALSE(ChipRamImage::contains(1, 0xFFFFFFFF));
}

TEST(ChipRamImage, CopyInPlacesBytesAndRefusesOverruns) {
    ChipRamImage image;
    const std::vector<std::uint8_t> data = {0x11, 0x22, 0x33};
    // Three bytes from 0x7FFFD fill the image exactly to its last byte; one address higher, the
    // same copy must fail as a whole.
    image.copyIn(0x7FFFD, data);
    EXPECT_EQ(image.readByte(0x7FFFD), 0x11);
    EXPECT_EQ(image.readWord(0x7FFFE), 0x2233);

    const ChipRamImage before = image;
    expectOutside([&] { image.copyIn(0x7FFFE, data); }, "copyIn of 3 bytes at 0x7FFFE");
    const std::vector<std::uint8_t> tooLarge(0x80001, 0x55);
    expectOutside([&] { image.copyIn(0, tooLarge); }, "copyIn of 0x80001 bytes");
    EXPECT_EQ(image, before) << "a refused copy changed the image";
}

}  // namespace
}  // namespace tvn

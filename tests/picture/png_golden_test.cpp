/*
 * Tests the PNG helpers that picture tests compare against. A 3 x 2 picture is written, read back
 * and compared with itself, then compared with altered pixels, swapped dimensions and an absent
 * file. The helpers report through a string that is empty on success.
 */
#include "fixtures/png_golden.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/temporary_folder.h"

namespace tvn {
namespace {

TEST(PngGolden, RoundTripsAndNamesTheFirstDifferingPixel) {
    if (fixtures::updatingGoldens()) {
        GTEST_SKIP() << "compares only when goldens are not being rewritten";
    }
    fixtures::TemporaryFolder folder;
    const std::string path = (folder.path() / "picture.png").string();
    const std::vector<std::uint32_t> pixels = {0x000000, 0xFF0000, 0x00FF00,
                                               0x0000FF, 0x123456, 0xFFFFFF};
    ASSERT_EQ(fixtures::writePng(path, pixels, 3, 2), "");
    fixtures::PngPicture read;
    ASSERT_TRUE(fixtures::readPng(path, read));
    EXPECT_EQ(read.width, 3u);
    EXPECT_EQ(read.height, 2u);
    EXPECT_EQ(read.pixels, pixels);
    EXPECT_EQ(fixtures::compareWithPngGolden(path, pixels, 3, 2), "");

    // With a width of 3, index 4 is pixel (1, 1) and index 5 is (2, 1); the message must name the
    // first in row order and count both.
    std::vector<std::uint32_t> changed = pixels;
    changed[4] = 0x123457;
    changed[5] = 0;
    EXPECT_EQ(fixtures::compareWithPngGolden(path, changed, 3, 2),
              "differs from " + path +
                  ": first at pixel (1, 1), expected 0x123456, actual 0x123457; 2 pixels differ");
    // 2 x 3 has the same six pixels, so only the dimensions can give the mismatch away.
    EXPECT_NE(fixtures::compareWithPngGolden(path, pixels, 2, 3).find("is 3 x 2"),
              std::string::npos);
    EXPECT_NE(fixtures::compareWithPngGolden(path + ".none", pixels, 3, 2).find("missing golden"),
              std::string::npos);
    // A transparent marker is not a colour: it cannot become part of a golden.
    EXPECT_NE(fixtures::writePng(path, std::vector<std::uint32_t>{0x1000000, 0, 0, 0, 0, 0}, 3, 2)
                  .find("not a colour"),
              std::string::npos);
}

}  // namespace
}  // namespace tvn

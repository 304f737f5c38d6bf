// A Practice race against a Hall ghost: the image bytes that put the menus on the ghost's
// Practice preview, and the rival banner over the preview.
#include "overlays/hall_practice.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/synthetic_cockpit.h"
#include "fixtures/thrown_message.h"
#include "overlays/hall_boards.h"
#include "session/front_end_image.h"
#include "session/page_golden.h"

namespace tvn {
namespace {

namespace synthetic = fixtures::synthetic;

// The map holds eight bytes, one track number for each position, and the eight variant bytes
// follow directly: 411,842 + 8 = 411,850. Both tables are indexed by position, not by track
// number.
constexpr std::uint32_t kPracticeMap = 0x648C2;  // 411,842
constexpr std::uint32_t kVariants = 0x648CA;     // 411,850

// The front-end image with a Practice map of the test's own: track numbers that differ from
// their positions, and variant bytes 0xA0 + position.
ChipRamImage practiceImage() {
    ChipRamImage image = test::frontEndImage();
    const std::uint8_t map[8] = {3, 1, 6, 0, 7, 2, 5, 4};
    for (std::uint32_t p = 0; p < 8; ++p) {
        image.writeByte(kPracticeMap + p, map[p]);
        image.writeByte(kVariants + p, static_cast<std::uint8_t>(0xA0 + p));
    }
    return image;
}

// The members stand in the order in which practiceBytes lists its reads. As they all have one
// type, reordering either side alone would compile and silently swap values.
struct PracticeBytes {
    std::uint8_t league, practiceDivision, division, slot, chosen, track, variant, style, page;
};

PracticeBytes practiceBytes(const ChipRamImage& image) {
    return {image.readByte(117'200), image.readByte(387'964), image.readByte(117'198),
            image.readByte(117'282), image.readByte(387'965), image.readByte(117'299),
            image.readByte(117'281), image.readByte(387'957), image.readByte(359'522)};
}

TEST(HallPracticeTest, ASuperBoardOnTheSecondTrackOfDivisionTwo) {
    ChipRamImage image = practiceImage();
    // A nonzero style goes in first, so the zero expected below proves that the call clears the
    // byte.
    image.writeByte(387'957, 0x80);
    // The track is looked up in the map, and its position p gives division p / 2 and slot p % 2:
    // position 5 gives division 2, slot 1. A Super board takes the variant at p XOR 1, its pair
    // partner: 5 XOR 1 = 4, hence 0xA0 + 4.
    setHallPracticeImage(image, {2, 1, 0});  // track 2 stands at position 5
    const PracticeBytes b = practiceBytes(image);
    EXPECT_EQ(b.league, 11);
    EXPECT_EQ(b.practiceDivision, 2);
    EXPECT_EQ(b.division, 2);
    EXPECT_EQ(b.slot, 1);
    EXPECT_EQ(b.chosen, 1);
    EXPECT_EQ(b.track, 2);
    EXPECT_EQ(b.variant, 0xA4);  // position 5 XOR 1
    EXPECT_EQ(b.style, 0);
    EXPECT_EQ(b.page, 18);
}

TEST(HallPracticeTest, ANormalBoardTakesTheVariantOfItsOwnPosition) {
    ChipRamImage image = practiceImage();
    // The league starts as Super (11), so a call that wrote the league only for Super boards would
    // fail here.
    image.writeByte(117'200, 11);
    setHallPracticeImage(image, {6, 0, 0});  // position 2
    const PracticeBytes b = practiceBytes(image);
    EXPECT_EQ(b.league, 0);
    EXPECT_EQ(b.division, 1);
    EXPECT_EQ(b.slot, 0);
    EXPECT_EQ(b.track, 6);
    EXPECT_EQ(b.variant, 0xA2);
}

TEST(HallPracticeTest, ATrackOutsideThePracticeMapIsRefusedWithTheImageUnchanged) {
    ChipRamImage image = practiceImage();
    // Position 7 held track 4, and the map now has track 3 twice. The lookup must fail before the
    // first byte is written for the comparison with the copy to hold.
    image.writeByte(kPracticeMap + 7, 3);  // track 4 gone
    const ChipRamImage before = image;
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>([&] {
                  setHallPracticeImage(image, {4, 0, 0});
              }),
              "Hall track is absent from the Practice division map");
    EXPECT_TRUE(image == before);
}

TEST(HallPracticeTest, RivalTexts) {
    runtime::PinnedHallGhost original;
    original.displayName = "Ann";
    original.time = {0x01, 0x05, 0x07};
    original.boardKey = {0, 1, 0};
    EXPECT_EQ(hallRivalText(original), "Hall rival: Ann 1:05.07 Super");
    original.boardKey.super = 0;
    EXPECT_EQ(hallRivalText(original), "Hall rival: Ann 1:05.07 Normal");

    runtime::PinnedEnhancedHallGhost enhanced;
    enhanced.displayName = "Bo";
    // 65,070,500 microseconds are 1:05.0705, shown to the millisecond as 1:05.071.
    enhanced.time = test::enhancedTime(65'070'500);  // 500 microseconds round up
    EXPECT_EQ(enhancedRivalText(enhanced), "Enhanced rival: Bo 1:05.071");
}

TEST(HallPracticeTest, TheBannerSitsOnABandAtTheFootOfThePreview) {
    MenuPixels preview;
    for (std::uint32_t i = 0; i < preview.size(); ++i) {
        // Cells of 8 by 8 pixels form diagonal stripes in colours 1 to 14. They leave out 0 and
        // 15, the two colours of the band, so no preview pixel can pass for one of the band's.
        preview[i] =
            static_cast<std::uint8_t>(1 + (i / kMenuPageWidth / 8 + i % kMenuPageWidth / 8) % 14);
    }
    const runtime::NativeMenuImage page =
        composeRivalBannerPage(test::frontEndImage(), preview, "Hall rival: Ann 1:05.07 Super");
    // The preview's stripes above row 188, the band below with the rival line from x = 7.
    EXPECT_EQ(test::compareWithPageGolden("rival_banner", page), "");

    const auto& h = synthetic::fontGlyph('H');
    for (std::uint32_t y = 188; y < 200; ++y) {
        for (std::uint32_t x = 0; x < 14; ++x) {
            // The range tests come first because y and x are unsigned: above row 191 or left of
            // column 7 the subtraction would wrap, and the glyph index or the shift would be out
            // of range.
            const bool glyph =
                y >= 191 && y < 199 && x >= 7 && (h[y - 191] & (0x80u >> (x - 7))) != 0;
            EXPECT_EQ(page.pixels[y * kMenuPageWidth + x], glyph ? 15 : 0) << x << "," << y;
        }
    }
    // Row 187 is the last one above the band. Its first pixel is 1 + 23 % 14 = 10, which cannot be
    // mistaken for the band's 0.
    EXPECT_EQ(page.pixels[187 * kMenuPageWidth], preview[187 * kMenuPageWidth]);
}

}  // namespace
}  // namespace tvn

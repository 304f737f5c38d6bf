/*
 * Exercises a cockpit panel that is kept apart from the race image: it is built from a chip RAM
 * image, redrawn stage by stage from a live image, then captured as colour indices or restored
 * into another image. The tests start from the synthetic panelImage(), poke race bytes at fixed
 * addresses and read the outcome back as pixels, glyph cells or raw bytes. The panel also carries
 * a held lap time, which is taken from the constructor's image or the raceTiming stage and appears
 * in capture variant 1 but not in variant 0.
 */
#include "render/cockpit/cockpit_panel_image.h"

#include <gtest/gtest.h>

#include "fixtures/synthetic_cockpit.h"
#include "render/cockpit_test_image.h"

namespace tvn {
namespace {

using cockpit_test::cellShows;
using cockpit_test::kBufferA;
using cockpit_test::kBufferB;
using cockpit_test::pixelAt;
using state::replay::ReplayPresentationStage;

ChipRamImage panelImage() {
    ChipRamImage image = cockpit_test::cockpitImage();
    cockpit_test::writeTimerPositions(image);
    return image;
}

// Fills entry 0 of the three clock tables, which lie 24 bytes apart with one byte per entry. The
// values are BCD: 0x23 is 23 seconds, whereas a decimal 23 would be shown as 17.
void setLapClock(ChipRamImage& image, std::uint8_t m, std::uint8_t s, std::uint8_t h) {
    image.writeByte(0x1C908, m);
    image.writeByte(0x1C920, s);
    image.writeByte(0x1C938, h);
}

// Packs the list from index 0 and leaves eventCount at its length. The length is not checked here,
// so a caller must stay within what events can hold; the longest list below has four.
RaceTimingEffects effectsOf(std::initializer_list<RaceTimingEvent> events) {
    RaceTimingEffects effects;
    for (const RaceTimingEvent& event : events) {
        effects.events[effects.eventCount++] = event;
    }
    return effects;
}

// "" when the panel rows show glyph `code` of the fixture font at (x, row) as the text routine
// draws it (foreground 0 on background 14 in the cell's first seven columns).
std::string rowsShow(const PanelRows& rows, std::uint8_t code, std::uint32_t x, std::uint32_t row) {
    const auto& glyph = fixtures::synthetic::fontGlyph(code);
    for (std::uint32_t i = 0; i < 8; ++i) {
        for (std::uint32_t j = 0; j < 7; ++j) {
            const std::uint8_t expected = ((glyph[i] >> (7 - j)) & 1) != 0 ? 0 : 14;
            if (rows[(row + i) * 320 + x + j] != expected) {
                return "pixel (" + std::to_string(x + j) + ", " + std::to_string(row + i) + ")";
            }
        }
    }
    return "";
}

struct HeldCase {
    const char* name;
    std::uint8_t laps, raceComplete, bannerCountdown;
    bool held;
};

class PanelConstruction : public testing::TestWithParam<HeldCase> {};

TEST_P(PanelConstruction, HoldsTheLapClockOfARunningLap) {
    const HeldCase& c = GetParam();
    ChipRamImage image = panelImage();
    image.writeByte(0x1BB20, c.laps);
    image.writeByte(0x1BBAF, c.raceComplete);
    image.writeByte(0x1BBCC, c.bannerCountdown);
    setLapClock(image, 0x01, 0x23, 0x45);
    const CockpitPanelImage panel(image, false);
    EXPECT_EQ(panel.holdsLapTime(), c.held);
    if (c.held) {
        EXPECT_EQ(panel.heldTime(), (BcdClock{0x01, 0x23, 0x45}));
    } else {
        // With no time held, variant 1 has nothing to add and must equal the plain capture.
        EXPECT_EQ(panel.capturePanelRows(1), panel.capturePanelRows(0));
    }
    EXPECT_TRUE(panel.image() == image) << "without reset the panel is the image";
}

// ARunningLap is the base case, and each of the others changes one byte of it, so a failure points
// at the condition that was missed.
INSTANTIATE_TEST_SUITE_P(Images, PanelConstruction,
                         testing::Values(HeldCase{"NoLapYet", 0, 0, 0, false},
                                         HeldCase{"ARunningLap", 1, 0, 0, true},
                                         HeldCase{"RaceComplete", 1, 4, 0, false},
                                         HeldCase{"BannerShowing", 1, 0, 5, false}),
                         [](const testing::TestParamInfo<HeldCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CockpitPanelImage, AResetDrawsTheLabelsAndDarkLampsOnItsOwnCopy) {
    const ChipRamImage image = panelImage();
    const CockpitPanelImage panel(image, true);
    EXPECT_EQ(cellShows(panel.image(), kBufferA, 'L', 37, 178), "");
    // In both lamp bytes 11 is the dark state and 7 the lit one. The source holds 0 in each, so
    // the 11 must come from the reset.
    EXPECT_EQ(panel.image().readByte(0x1BBDE), 11);
    EXPECT_EQ(panel.image().readByte(0x1BB8C), 11);
    EXPECT_TRUE(image == panelImage()) << "the source is not drawn into";
}

// A live image whose read-outs all have something to show.
ChipRamImage liveImage() {
    // These values differ from the zeros in panelImage(), so a panel that shows them must have
    // taken them from the live image.
    ChipRamImage live = panelImage();
    live.writeByte(0x1CA20, 0x42);    // boost
    live.writeWord(0x1BD30, 0x5100);  // speed: bar 91
    live.writeWord(0x1BC38, 0x2000);  // distance 2560
    live.writeByte(0x1CA1A, 10);
    return live;
}

// Every block builds a fresh panel, so what it finds was drawn by that one stage and not left over
// from the stage before.
TEST(CockpitPanelImage, EachStageRedrawsItsReadOut) {
    const ChipRamImage live = liveImage();
    {
        CockpitPanelImage panel(panelImage(), false);
        panel.applyReplayStage(ReplayPresentationStage::boostUsed, live, {});
        EXPECT_EQ(cellShows(panel.image(), kBufferB, '4', 68, 178), "");
        EXPECT_EQ(cellShows(panel.image(), kBufferB, '2', 76, 178), "");
    }
    {
        CockpitPanelImage panel(panelImage(), false);
        panel.applyReplayStage(ReplayPresentationStage::bridge, live, {});
        // (0x5100 - 0x1100) x 0xB700 >> 23 is 91. The bar starts at x 97, so 187 is its last
        // pixel, and checking that one catches a bar that stops short.
        EXPECT_EQ(panel.image().readWord(0x1BC20), 91);
        EXPECT_EQ(pixelAt(panel.image(), kBufferA, 187, 174), 3);
    }
    {
        CockpitPanelImage panel(panelImage(), false);
        panel.applyReplayStage(ReplayPresentationStage::timing, live, {});
        // 0x2000 becomes (8192 + 2048) >> 2 = 2560. This byte keeps the hundreds digit 5, and the
        // cell at x 68 shows the tens digit 6.
        EXPECT_EQ(panel.image().readByte(0x1BB19), 5);
        EXPECT_EQ(cellShows(panel.image(), kBufferB, '6', 68, 188), "");
    }
    {
        ChipRamImage lit = panelImage();
        // The lamp begins lit and the live image holds 0 here, so neither input could supply the
        // 11 expected afterwards.
        lit.writeByte(0x1BB8C, 7);
        CockpitPanelImage panel(lit, false);
        panel.applyReplayStage(ReplayPresentationStage::finish, live, {});
        EXPECT_EQ(panel.image().readByte(0x1BB8C), 11);
        EXPECT_EQ(pixelAt(panel.image(), kBufferA, 290, 180), 4) << "object 18, the dark lamp";
    }
}

TEST(CockpitPanelImage, WheelBounceAndFrameBoundaryOnlyTakeTheReadOutInputs) {
    const ChipRamImage live = liveImage();
    for (const auto stage :
         {ReplayPresentationStage::wheelBounce, ReplayPresentationStage::frameBoundary}) {
        CockpitPanelImage panel(panelImage(), false);
        panel.applyReplayStage(stage, live, {});
        // The expected image gets the same four inputs and nothing else. Comparing whole images
        // therefore also proves that neither stage draws a pixel or changes a lamp byte.
        ChipRamImage expected = panelImage();
        expected.writeByte(0x1CA20, 0x42);
        expected.writeWord(0x1BD30, 0x5100);
        expected.writeWord(0x1BC38, 0x2000);
        expected.writeByte(0x1CA1A, 10);
        EXPECT_TRUE(panel.image() == expected) << static_cast<int>(stage);
    }
}

TEST(CockpitPanelImage, TimingEventsDrawTimesLampsAndTheLapOfTheCrossing) {
    ChipRamImage live = liveImage();
    live.writeByte(0x1BB20, 0);  // still before the first crossing
    // Built with a lap count of 0, the panel holds no time yet; the one found below has to come
    // from the events.
    CockpitPanelImage panel(panelImage(), false);
    panel.applyReplayStage(ReplayPresentationStage::raceTiming, live,
                           effectsOf({{0, 0x80, {0x01, 0x02, 0x03}, 0x80, 2, 0},
                                      {1, 7, {0x02, 0x34, 0x56}, 0x80, 3, 2},
                                      {2, 3, {}, 0, 0, 0},
                                      {3, 7, {}, 0, 0, 0}}));
    // The lap time on the first lap is held.
    EXPECT_TRUE(panel.holdsLapTime());
    EXPECT_EQ(panel.heldTime(), (BcdClock{0x01, 0x02, 0x03}));
    // Position 2 (line 179) shows 1:02.03; position 3 (row 23 + 4: line 188) 2:34.56.
    EXPECT_EQ(cellShows(panel.image(), kBufferA, '1', 237, 179), "");
    EXPECT_EQ(cellShows(panel.image(), kBufferA, '3', 273, 179), "");
    EXPECT_EQ(cellShows(panel.image(), kBufferA, '2', 237, 188), "");
    EXPECT_EQ(cellShows(panel.image(), kBufferA, '6', 273, 188), "");
    EXPECT_EQ(panel.image().readByte(0x1BB8C), 7);
    EXPECT_EQ(panel.image().readByte(0x1BBDE), 7);
    // The lap read-out shows the crossing's lap 3; the lap byte is the live one again.
    EXPECT_EQ(cellShows(panel.image(), kBufferA, '3', 45, 178), "");
    // The crossing's lap is needed only while the read-out is drawn. Were it left in the lap byte,
    // the panel's state would disagree with the live race, which is still at 0.
    EXPECT_EQ(panel.image().readByte(0x1BB20), 0);
}

TEST(CockpitPanelImage, TheHeldTimeStopsFollowingTheClockOnceTheRaceIsSeenComplete) {
    ChipRamImage live = liveImage();
    live.writeByte(0x1BB20, 2);
    CockpitPanelImage panel(panelImage(), false);
    // Passes no events, so any change of the held time comes from the live clock alone.
    const auto timing = [&](std::uint8_t m, std::uint8_t s, std::uint8_t h, std::uint8_t complete) {
        setLapClock(live, m, s, h);
        live.writeByte(0x1BBAF, complete);
        panel.applyReplayStage(ReplayPresentationStage::raceTiming, live, {});
    };
    timing(0, 0x10, 0, 0);
    EXPECT_EQ(panel.heldTime(), (BcdClock{0, 0x10, 0}));
    timing(0, 0x20, 0, 4);  // first seen complete: still taken
    EXPECT_EQ(panel.heldTime(), (BcdClock{0, 0x20, 0}));
    timing(0, 0x30, 0, 4);
    // The live complete byte is 4 in this call and in the one before, yet only the earlier clock
    // was taken. The panel therefore has to remember between stages that it has already seen the
    // race complete.
    EXPECT_EQ(panel.heldTime(), (BcdClock{0, 0x20, 0}));
    // A lap-time event on position 2 still sets it.
    panel.applyReplayStage(ReplayPresentationStage::raceTiming, live,
                           effectsOf({{0, 0x80, {0x01, 0x40, 0x07}, 0x80, 2, 0}}));
    // The live clock still reads 0:30.00, so 1:40.07 can only be the event's own time.
    EXPECT_EQ(panel.heldTime(), (BcdClock{0x01, 0x40, 0x07}));
}

TEST(CockpitPanelImage, CapturesRowsAsIndicesAndVariantOneWithTheHeldTime) {
    ChipRamImage image = panelImage();
    image.writeByte(0x1BB20, 1);
    setLapClock(image, 0x04, 0x56, 0x78);
    // Pixel (9, 168) colour 5 (planes 0 and 2), pixel (319, 199) colour 8.
    image.writeByte(kBufferA + 40 * 168 + 1, 0x40);
    image.writeByte(kBufferA + 16000 + 40 * 168 + 1, 0x40);
    image.writeByte(kBufferA + 24000 + 40 * 199 + 39, 0x01);
    const CockpitPanelImage panel(image, false);
    const PanelRows plain = panel.capturePanelRows(0);
    EXPECT_EQ(plain[9], 5);
    EXPECT_EQ(plain[8], 0);
    EXPECT_EQ(plain[31 * 320 + 319], 8);
    const PanelRows held = panel.capturePanelRows(1);
    // The held 4:56.78 at position 2: line 179, panel row 11, with its hundredths.
    EXPECT_EQ(rowsShow(held, '4', 237, 11), "");
    EXPECT_EQ(rowsShow(held, '5', 248, 11), "");
    EXPECT_EQ(rowsShow(held, '8', 273, 11), "");
    // A non-empty result means a mismatch: the plain capture must not contain the held digits.
    EXPECT_NE(rowsShow(plain, '4', 237, 11), "");
    EXPECT_EQ(held[31 * 320 + 319], 8);
    EXPECT_TRUE(panel.image() == image) << "capturing draws on a copy";
    ChipRamImage outside = image;
    outside.writeLong(0x6A584, 0x7F000);
    EXPECT_THROW(CockpitPanelImage(outside, false).capturePanelRows(0), std::out_of_range);
}

TEST(CockpitPanelImage, RestoresThePanelRowsAndStateIntoAnImage) {
    ChipRamImage source = panelImage();
    source.writeWord(0x1BD30, 0x5100);
    CockpitPanelImage panel(source, true);
    panel.applyReplayStage(ReplayPresentationStage::bridge, source, {});
    ChipRamImage live = panelImage();
    live.writeByte(kBufferA + 40 * 167, 0xAB);  // the row above the panel stays
    panel.restorePanelToImage(live);
    for (const std::uint32_t buffer : {kBufferA, kBufferB}) {
        EXPECT_EQ(pixelAt(live, buffer, 187, 174), 3) << "the speed bar";
        EXPECT_EQ(cellShows(live, buffer, 'L', 37, 178), "");
    }
    EXPECT_EQ(live.readByte(kBufferA + 40 * 167), 0xAB);
    // The drawn bar value travels with the pixels. The next speed bar is painted from the last
    // drawn value to the new one, so a stale 0 here would not match the 91 pixels on screen.
    EXPECT_EQ(live.readWord(0x1BC18), 91);
    EXPECT_EQ(live.readWord(0x1BC20), 91);
    EXPECT_EQ(live.readByte(0x1BBDE), 11);
    EXPECT_EQ(live.readWord(0x5982E + 2), 0xFFFF) << "the text colours";
    EXPECT_EQ(live.readWord(0x1BD30), 0) << "the race's own bytes are not the panel's";
}

TEST(CockpitPanelImage, RefusesToRestoreADisplayPairBeyondTheImageBeforeWriting) {
    // The pair takes 64000 bytes. The first address overshoots by two bytes, the second leaves
    // room for only 256, and the third would wrap to 0xF9F0 if 64000 were added in 32 bits, so a
    // check on that sum would let it through.
    for (const std::uint32_t buffer : {0x80000u - 64000 + 2, 0x7FF00u, 0xFFFFFFF0u}) {
        ChipRamImage source = panelImage();
        source.writeLong(0x6A584, buffer);
        const CockpitPanelImage panel(source, false);
        ChipRamImage live;
        EXPECT_THROW(panel.restorePanelToImage(live), std::out_of_range) << std::hex << buffer;
        // The target must be untouched, state bytes included, so the range has to be checked
        // before the first write.
        EXPECT_TRUE(live == ChipRamImage()) << std::hex << buffer;
    }
    ChipRamImage last = panelImage();
    // The highest address that fits: the pair ends exactly at 0x80000.
    last.writeLong(0x6A584, 0x80000 - 64000);
    ChipRamImage live;
    EXPECT_NO_THROW(CockpitPanelImage(last, false).restorePanelToImage(live));
}

}  // namespace
}  // namespace tvn

#include "records/enhanced/enhanced_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/thrown_message.h"
#include "record_fixtures.h"
#include "records/enhanced/enhanced_clock_drawing.h"
#include "records/enhanced/enhanced_clock_text.h"

namespace tvn::runtime {
namespace {

TEST(EnhancedClock, StartsWithNoTimingAndEmptyLines) {
    const EnhancedClock clock;
    EXPECT_EQ(clock.current().frame.status, kEnhancedTimeNoSnapshot);
    EXPECT_FALSE(clock.current().lapStartPresent);
    EXPECT_FALSE(clock.current().bestLapLinePresent);
    EXPECT_FALSE(clock.current().finished);
    EXPECT_EQ(clock.tickStart(), clock.current());
    EXPECT_TRUE(clock.frameEvents().empty());
}

TEST(EnhancedClock, EachTickHoldsAtMostSixteenEventsAndStartsWithNone) {
    EnhancedClock clock;
    clock.beginTick();
    for (std::int64_t k = 0; k < 16; ++k) {
        clock.addFrameEvent(1000 * k);
    }
    ASSERT_EQ(clock.frameEvents().size(), 16u);
    EXPECT_EQ(clock.frameEvents()[15].time, 15'000);
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>([&] { clock.addFrameEvent(16'000); }),
              "Enhanced clock frame event bound exceeded")
        << "a 17th event was kept";
    clock.beginTick();
    EXPECT_TRUE(clock.frameEvents().empty());
    clock.addFrameEvent(0);
    EXPECT_EQ(clock.frameEvents().size(), 1u);
}

EnhancedTimingSnapshot timing(std::int64_t frame, std::uint64_t restarts = 0,
                              std::uint32_t status = 0) {
    return EnhancedTimingSnapshot{frame, frame, restarts, 0, 2, status};
}

EnhancedTimingSnapshot crossingAt(std::int64_t frame, std::int64_t crossing,
                                  std::uint64_t restarts = 0, std::uint32_t status = 0) {
    return EnhancedTimingSnapshot{frame, crossing, restarts, 0, 2, status};
}

EnhancedLapResult lapResult(const EnhancedTimingSnapshot& start, const EnhancedTimingSnapshot& end,
                            std::uint8_t count) {
    EnhancedLapResult result;
    result.crossingCount = count;
    result.times.start = start;
    result.times.end = end;
    result.times.lap = rankedEnhancedTimeBetween(start, end);
    return result;
}

std::string text(const EnhancedClockLine& line) {
    return formatEnhancedClockText(line);
}

// One tick of a clock as the stage callback drives it: observe, then a lap event.
struct ClockTick {
    EnhancedTimingSnapshot timing;
    std::optional<EnhancedTimingSnapshot> crossing = std::nullopt;
    std::optional<EnhancedLapResult> result = std::nullopt;
    bool showLastLap = false;
    bool raceComplete = false;
};

EnhancedClockCopy run(EnhancedClock& clock, const ClockTick& tick) {
    clock.beginTick();
    clock.observe(tick.timing);
    clock.onLapCrossing(tick.timing, tick.crossing, tick.result, tick.showLastLap,
                        tick.raceComplete);
    return clock.copy();
}

TEST(EnhancedClockText, FormatsMillisecondsWithTheirMarks) {
    EXPECT_EQ(text({65'006'500, true, false}), "1:05.007");
    EXPECT_EQ(text({65'006'499, true, false}), "1:05.006");
    EXPECT_EQ(text({61'000'000, true, true}), "~1:01.000");
    EXPECT_EQ(text({0, true, false}), "0:00.000");
    EXPECT_EQ(text({754'567'000, true, true}), "~12:34.567");
    EXPECT_EQ(text({61'000'000, false, false}), "--:--.---");
    EXPECT_EQ(text({-1, true, false}), "--:--.---");
}

TEST(EnhancedClock, ShowsNothingBeforeTheFirstCrossingButTheTarget) {
    EnhancedClock clock;
    EnhancedClockCopy copy = run(clock, {timing(0)});
    EnhancedClockReading reading = EnhancedClock::stateAt(copy, nullptr, 60'000);
    EXPECT_EQ(text(reading.first), "--:--.---");
    EXPECT_EQ(text(reading.second), "--:--.---");

    EnhancedClock targeted;
    targeted.setTargets(test_records::rankableTime(65'006'500), std::nullopt);
    copy = run(targeted, {timing(0)});
    reading = EnhancedClock::stateAt(copy, nullptr, 60'000);
    EXPECT_EQ(text(reading.first), "--:--.---");
    EXPECT_EQ(text(reading.second), "1:05.007");

    RankedEnhancedTime broken = test_records::rankableTime(5);
    broken.total = 6;
    EXPECT_EQ(fixtures::invalidArgumentOf([&] { targeted.setTargets(std::nullopt, broken); }),
              "Invalid ranked Enhanced time");
    EXPECT_TRUE(targeted.current().bestLapLinePresent) << "a refused target changes nothing";
}

TEST(EnhancedClock, TheRunningLapStartsAtTheSubTickCrossing) {
    EnhancedClock clock;
    run(clock, {timing(0)});
    // The line is crossed 75,000 microseconds into the tick whose frame is 120,000.
    const EnhancedTimingSnapshot start = crossingAt(120'000, 75'000);
    const EnhancedClockCopy copy = run(clock, {timing(120'000), start});
    ASSERT_EQ(copy.events.size(), 1u);
    EXPECT_EQ(copy.events[0].time, 75'000);
    EXPECT_FALSE(EnhancedClock::stateAt(copy, nullptr, 74'999).first.valid);
    EXPECT_EQ(EnhancedClock::stateAt(copy, nullptr, 75'000).first,
              (EnhancedClockLine{0, true, false}));
    EXPECT_EQ(EnhancedClock::stateAt(copy, nullptr, 120'000).first,
              (EnhancedClockLine{45'000, true, false}));
    // A later frame's copy has no events: the reading goes on from its tick-start state.
    const EnhancedClockCopy next = run(clock, {timing(240'000)});
    EXPECT_TRUE(next.events.empty());
    EXPECT_EQ(EnhancedClock::stateAt(next, nullptr, 300'000).first.time, 225'000);
    // Blending the two frames: the first frame's tick start and events, then the next's.
    EXPECT_EQ(EnhancedClock::stateAt(copy, &next, 200'000).first.time, 125'000);
}

TEST(EnhancedClock, ARestartMakesTheRunningLapJumpAtItsFrame) {
    EnhancedClock clock;
    run(clock, {timing(0)});
    run(clock, {timing(120'000), crossingAt(120'000, 75'000)});
    const EnhancedClockCopy restart = run(clock, {timing(360'000, 1)});
    ASSERT_EQ(restart.events.size(), 1u);
    EXPECT_EQ(restart.events[0].time, 360'000);
    EXPECT_EQ(EnhancedClock::stateAt(restart, nullptr, 359'999).first.time, 284'999);
    EXPECT_EQ(EnhancedClock::stateAt(restart, nullptr, 360'000).first.time, 285'000 + 260'000);
}

TEST(EnhancedClock, LapsImproveTheBestLineOnlyWhenRankable) {
    EnhancedClock clock;
    clock.setTargets(test_records::rankableTime(1'000'400), std::nullopt);
    run(clock, {timing(0)});
    const EnhancedTimingSnapshot c1 = crossingAt(120'000, 75'000);
    run(clock, {timing(120'000), c1});
    // Lap 1 could not be placed at its end: shown with "~", not taken as the best.
    const EnhancedTimingSnapshot c2 = crossingAt(960'000, 960'000, 0, 4);
    EnhancedClockCopy copy = run(clock, {timing(960'000), c2, lapResult(c1, c2, 2), true});
    EnhancedClockReading reading = EnhancedClock::stateAt(copy, nullptr, 960'000);
    EXPECT_EQ(text(reading.first), "~0:00.885");
    EXPECT_EQ(text(reading.second), "0:01.000");
    // The game stops showing the last lap: the running lap from crossing 2, marked as well.
    copy = run(clock, {timing(1'080'000), std::nullopt, std::nullopt, false});
    EXPECT_EQ(copy.events.size(), 1u);
    EXPECT_EQ(text(EnhancedClock::stateAt(copy, nullptr, 1'080'000).first), "~0:00.120");
    // Lap 2 of 999,500 microseconds (999.5 rounds to 1,000 ms): not better than 1,000.4.
    const EnhancedTimingSnapshot c3 = crossingAt(2'040'000, 1'959'500);
    copy = run(clock, {timing(2'040'000), c3, lapResult(c2, c3, 3), true});
    EXPECT_EQ(text(EnhancedClock::stateAt(copy, nullptr, 2'040'000).second), "0:01.000");
    EXPECT_EQ(clock.current().bestLapLine.total, 1'000'400);
    // Lap 3 of 900,000: better.
    const EnhancedTimingSnapshot c4 = crossingAt(2'880'000, 2'859'500);
    copy = run(clock, {timing(2'880'000), c4, lapResult(c3, c4, 4), true});
    EXPECT_EQ(text(EnhancedClock::stateAt(copy, nullptr, 2'880'000).second), "0:00.900");
}

TEST(EnhancedClock, TheRaceCompletionFreezesTheFirstLineAndShowsTheRace) {
    EnhancedClock clock;
    run(clock, {timing(0)});
    const EnhancedTimingSnapshot c1 = crossingAt(120'000, 100'000);
    run(clock, {timing(120'000), c1});
    const EnhancedTimingSnapshot c2 = crossingAt(3'000'000, 2'990'000);
    EnhancedLapResult last = lapResult(c1, c2, 4);
    last.times.race = rankedEnhancedTimeBetween(crossingAt(0, 10'000), c2);
    last.times.raceValid = true;
    const EnhancedClockCopy copy = run(clock, {timing(3'000'000), c2, last, true, true});
    EXPECT_TRUE(clock.current().finished);
    const EnhancedClockReading at = EnhancedClock::stateAt(copy, nullptr, 3'000'000);
    EXPECT_EQ(text(at.first), "0:02.890");
    EXPECT_EQ(text(at.second), "0:02.980");
    // Later ticks keep the frozen lines whatever the time.
    const EnhancedClockCopy later = run(clock, {timing(3'120'000)});
    EXPECT_EQ(EnhancedClock::stateAt(later, nullptr, 9'000'000), at);
}

TEST(EnhancedClock, ACompletionWithoutALapResultFreezesTheRunningLap) {
    EnhancedClock clock;
    run(clock, {timing(0)});
    run(clock, {timing(120'000), crossingAt(120'000, 100'000)});
    const EnhancedClockCopy copy =
        run(clock, {timing(600'000), std::nullopt, std::nullopt, false, true});
    EXPECT_EQ(copy.events.size(), 1u);
    EXPECT_EQ(EnhancedClock::stateAt(copy, nullptr, 900'000).first,
              (EnhancedClockLine{500'000, true, false}));
    // Without a running lap the frozen line is empty.
    EnhancedClock fresh;
    const EnhancedClockCopy none =
        run(fresh, {timing(120'000), std::nullopt, std::nullopt, false, true});
    EXPECT_EQ(EnhancedClock::stateAt(none, nullptr, 120'000).first, EnhancedClockLine{});
}

// A font whose glyph of `c` has bit 6 (column 1) set in row 0, bit 1 (column 6) in row 1 and
// bit 4 (column 3) in row 2; every other glyph and row is empty.
std::array<std::uint8_t, 768> markedFont(const std::string& characters) {
    std::array<std::uint8_t, 768> font{};
    for (const char c : characters) {
        const std::size_t at = (static_cast<std::size_t>(c) - 32) * 8;
        font[at] = 0x40;
        font[at + 1] = 0x02;
        font[at + 2] = 0x10;
    }
    return font;
}

// The panel rows (screen rows 168..199) as text for one screen row: '#' colour 0, 'o' colour 14,
// '.' anything else, columns 232..285.
std::string rowText(const std::array<std::uint8_t, 10'240>& panel, int screenRow) {
    std::string line;
    for (int x = 232; x <= 285; ++x) {
        const std::uint8_t v = panel[static_cast<std::size_t>((screenRow - 168) * 320 + x)];
        line += v == 0 ? '#' : (v == 14 ? 'o' : '.');
    }
    return line;
}

TEST(EnhancedClockDrawing, NarrowsTheCharactersUntilTheTextFits) {
    std::array<std::uint8_t, 10'240> panel;
    panel.fill(7);
    const std::array<std::uint8_t, 768> font = markedFont("1-~");
    // Line 1: 1:01.111, six-column digits. Line 2: no time, dashes of five columns.
    drawEnhancedClock(panel, font,
                      {EnhancedClockLine{61'111'000, true, false}, EnhancedClockLine{}});
    // Widths 6 x 6 + 1 + 2 and 7 gaps are 46: the text starts at 234 + (51 - 47) / 2 = 236,
    // the 1s at 236, 252, 262, 269 and 276. Glyph row 0 of a 1 is its column 1, drawn in the
    // first of six columns; row 1 column 6, the last; row 2 column 3, the third.
    EXPECT_EQ(rowText(panel, 177), "......................................................");
    EXPECT_EQ(rowText(panel, 178), "...o#ooooooooooooooo#ooooooooo#oooooo#oooooo#oooooo...");
    EXPECT_EQ(rowText(panel, 179), "..ooooooo#ooooooooooooooo#ooooooooo#oooooo#oooooo#oo..");
    EXPECT_EQ(rowText(panel, 180), "..oooo#ooooooooooooooo#ooooooooo#oooooo#oooooo#ooooo..");
    EXPECT_EQ(rowText(panel, 181), "..oooooooooooooooooooooooooooooooooooooooooooooooooo..");
    EXPECT_EQ(rowText(panel, 185), "...oooooooooooooooooooooooooooooooooooooooooooooooo...");
    EXPECT_EQ(rowText(panel, 186), "......................................................");
    // Seven dashes of five, 38 with the rest and 8 gaps: from 236, dashes at 236, 242, 250,
    // 256, 265, 271 and 277. Five columns sample glyph columns 1, 2, 4, 5 and 6, so the
    // column-3 row draws nothing.
    EXPECT_EQ(rowText(panel, 188), "...o#ooooo#ooooooo#ooooo#oooooooo#ooooo#ooooo#ooooo...");
    EXPECT_EQ(rowText(panel, 189), "..oooooo#ooooo#ooooooo#ooooo#oooooooo#ooooo#ooooo#oo..");
    EXPECT_EQ(rowText(panel, 190), "..oooooooooooooooooooooooooooooooooooooooooooooooooo..");

    // ~12:34.567: eight characters of four (44 in all) from 237; the "~" is its own glyph
    // (rows 2 and 3: 0x32 and 0x4C) sampled at columns 1, 3, 4 and 6; the 1 at 242.
    drawEnhancedClock(panel, font, {EnhancedClockLine{754'567'000, true, true}, {}});
    EXPECT_EQ(rowText(panel, 178), "...ooooooo#oooooooooooooooooooooooooooooooooooooooo...");
    EXPECT_EQ(rowText(panel, 179), "..ooooooooooo#oooooooooooooooooooooooooooooooooooooo..");
    EXPECT_EQ(rowText(panel, 180), "..oooo#o#oo#oooooooooooooooooooooooooooooooooooooooo..");
    EXPECT_EQ(rowText(panel, 181), "..ooo#o#oooooooooooooooooooooooooooooooooooooooooooo..");
}

TEST(EnhancedClockDrawing, FinishClockNeedsTheSavedCanvas) {
    const std::array<std::uint8_t, 768> font{};
    std::array<std::uint32_t, 16> palette{};
    for (std::uint32_t k = 0; k < 16; ++k) {
        palette[k] = 0x010101 * k;
    }
    std::vector<std::uint32_t> canvas(64'000, 0xABCDEF);
    drawEnhancedFinishClock(canvas, font, palette, {});
    EXPECT_EQ(canvas[178 * 320 + 234], 0xABCDEFu) << "outside the box's first row";
    EXPECT_EQ(canvas[178 * 320 + 235], 0x0E0E0Eu);
    EXPECT_EQ(canvas[190 * 320 + 283], 0x0E0E0Eu);
    EXPECT_EQ(canvas[190 * 320 + 284], 0xABCDEFu);
    EXPECT_EQ(canvas[186 * 320 + 250], 0xABCDEFu) << "between the boxes";
    std::vector<std::uint32_t> small(63'999);
    EXPECT_EQ(
        fixtures::invalidArgumentOf([&] { drawEnhancedFinishClock(small, font, palette, {}); }),
        "Enhanced finish requires the original saved canvas");
}

}  // namespace
}  // namespace tvn::runtime

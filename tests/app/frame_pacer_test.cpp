#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/window_title.h"

namespace tvn::app {
namespace {

constexpr std::int64_t kPeriod = FramePacer::kPeriodNanoseconds;
constexpr std::int64_t kStart = 5'000'000'000;

TEST(FramePacer, ArmsForADeadlineThatAdvancesByExactlyOnePeriod) {
    FramePacer pacer(kStart);
    // 16,666,666 ns = 166,666.66 units, rounded up.
    EXPECT_EQ(pacer.nextWait(kStart), 166'667);
    // Woken 2 ms late: the next deadline is still one period after the last, not after the
    // wake-up, so the wait is shorter.
    const std::int64_t late = kStart + kPeriod + 2'000'000;
    EXPECT_NEAR(pacer.frameElapsed(late), (kPeriod + 2'000'000) / 1e9, 1e-12);
    EXPECT_EQ(pacer.nextWait(late), 146'667);  // 14,666,666 ns left
    EXPECT_EQ(pacer.deadline(), kStart + 2 * kPeriod);
    // A deadline already passed or just reached arms for one unit.
    EXPECT_EQ(pacer.nextWait(kStart + 10 * kPeriod), 1);
}

TEST(FramePacer, ATwoSecondStallGivesOneClampedStepAndNoCatchUpBurst) {
    FramePacer pacer(kStart);
    std::int64_t now = kStart;
    pacer.nextWait(now);
    now += kPeriod;
    pacer.frameElapsed(now);

    // The loop is blocked for two seconds (a window drag, a modal box).
    pacer.nextWait(now);
    now += 2'000'000'000;
    EXPECT_EQ(pacer.frameElapsed(now), 0.25);
    EXPECT_EQ(pacer.deadline(), now);

    // The following rounds wait a whole period each again.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(pacer.nextWait(now), 166'667) << round;
        now += kPeriod;
        EXPECT_NEAR(pacer.frameElapsed(now), kPeriod / 1e9, 1e-12) << round;
    }
}

TEST(FramePacer, ALoopOnePeriodBehindKeepsItsDeadline) {
    FramePacer pacer(kStart);
    pacer.nextWait(kStart);
    // Exactly one period behind the deadline: not yet moved.
    const std::int64_t now = kStart + 2 * kPeriod;
    pacer.frameElapsed(now);
    EXPECT_EQ(pacer.deadline(), kStart + kPeriod);
    pacer.frameElapsed(now + 1);
    EXPECT_EQ(pacer.deadline(), now + 1);
}

TEST(FramePacer, TheFirstStepAfterAStartIsZero) {
    FramePacer pacer(kStart);
    pacer.nextWait(kStart);
    pacer.markFirstStep();
    EXPECT_EQ(pacer.frameElapsed(kStart + 3 * kPeriod), 0.0);
    pacer.nextWait(kStart + 3 * kPeriod);
    EXPECT_NEAR(pacer.frameElapsed(kStart + 4 * kPeriod), kPeriod / 1e9, 1e-12);
}

TEST(FrameRateCounter, UpdatesAtMostOnceASecondFromTheFramesPresented) {
    FrameRateCounter counter(kStart);
    for (int frame = 0; frame < 60; ++frame) {
        counter.countPresentedFrame();
    }
    EXPECT_FALSE(counter.update(kStart + 999'999'999));
    EXPECT_TRUE(counter.update(kStart + 1'200'000'000));
    EXPECT_DOUBLE_EQ(counter.framesPerSecond(), 50.0);
    // The count started again.
    EXPECT_TRUE(counter.update(kStart + 2'200'000'000));
    EXPECT_EQ(counter.framesPerSecond(), 0.0);

    counter.countPresentedFrame();
    counter.restart(kStart + 3'000'000'000);
    EXPECT_EQ(counter.framesPerSecond(), 0.0);
    EXPECT_FALSE(counter.update(kStart + 3'500'000'000));
}

TEST(WindowTitle, ShowsTheRateAndEachStatePieceInOrder) {
    EXPECT_EQ(launcherTitle(), L"Torvane");

    TitleState race;
    race.framesPerSecond = 59.96;
    race.escapeOpensMenu = true;
    race.showSaveStatus = false;
    race.saveStatus = L"Saved";
    EXPECT_EQ(gameTitle(race), L"Torvane  |  60.0 FPS  |  Esc / Start Game menu  |  F10 Settings");

    TitleState menus;
    menus.framesPerSecond = 12.34;
    menus.menuOpen = true;
    menus.interpolate = true;
    menus.settingsNotSaved = true;
    menus.saveStatus = L"Career saved";
    EXPECT_EQ(gameTitle(menus),
              L"Torvane  |  12.3 FPS  |  Paused  |  Interpolation  |  P / Start Game menu  |  F10 "
              L"Settings  |  Settings not saved  |  Career saved");

    // The separator stays when the save status is empty.
    TitleState empty;
    EXPECT_EQ(gameTitle(empty),
              L"Torvane  |  0.0 FPS  |  P / Start Game menu  |  F10 Settings  |  ");
}

}  // namespace
}  // namespace tvn::app

// The menu input filter: press edges, the held-button rule after a page change, the direction
// repeat with its carried overshoot, and back winning over everything else.
#include "session/navigation_repeat.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

constexpr NativeMenuInput kNone{};
constexpr NativeMenuInput kDown{kMenuDown, 0, 0};
constexpr NativeMenuInput kConfirm{kMenuFire, 0, 0};

TEST(NavigationRepeatTest, ConfirmDirectChoicesAndBackCountOnlyOnTheirPress) {
    NavigationRepeat repeat;
    const NativeMenuInput all{kMenuFire, 0x05, 1};
    EXPECT_EQ(repeat.filter({kMenuFire, 0x05, 0}, 0), (NativeMenuInput{kMenuFire, 0x05, 0}));
    EXPECT_EQ(repeat.filter({kMenuFire, 0x05, 0}, 0.5), kNone);
    EXPECT_EQ(repeat.filter({kMenuFire, 0x07, 0}, 0), (NativeMenuInput{0, 0x02, 0}));
    EXPECT_EQ(repeat.filter(all, 0), (NativeMenuInput{0, 0, 1}));  // back clears the rest
    EXPECT_EQ(repeat.filter(all, 0), kNone);
}

// Each step: the time since the previous call and whether Down is reported.
struct RepeatStep {
    double elapsed;
    bool reported;
};

TEST(NavigationRepeatTest, AHeldDirectionRepeatsAfterADelayAndCarriesTheOvershoot) {
    NavigationRepeat repeat;
    const RepeatStep steps[] = {
        {0.0, true},    // at once
        {0.2, false},   // 0.1 s to go
        {0.15, true},   // 0.05 s late: the next repeat is due 0.05 s later
        {0.04, false},  //
        {0.01, true},   // exactly on time
        {0.25, true},   // 0.15 s late: one repeat only, the next due in 0.05 s
        {0.05, true},
    };
    for (const RepeatStep& step : steps) {
        const NativeMenuInput out = repeat.filter(kDown, step.elapsed);
        EXPECT_EQ(out.flags == kMenuDown, step.reported) << "after " << step.elapsed << " s";
    }
    EXPECT_EQ(repeat.filter(kNone, 0), kNone);
    EXPECT_EQ(repeat.filter(kDown, 0).flags, kMenuDown);  // a new press reports at once
}

TEST(NavigationRepeatTest, OnlyTheFirstHeldDirectionCountsAndAChangeRestartsTheDelay) {
    NavigationRepeat repeat;
    EXPECT_EQ(repeat.filter({kMenuUp | kMenuLeft, 0, 0}, 0).flags, kMenuUp);
    EXPECT_EQ(repeat.filter({kMenuUp | kMenuLeft, 0, 0}, 0.2).flags, 0);
    EXPECT_EQ(repeat.filter({kMenuLeft, 0, 0}, 0.2).flags, kMenuLeft);  // up released
    EXPECT_EQ(repeat.filter({kMenuLeft, 0, 0}, 0.2).flags, 0);
    EXPECT_EQ(repeat.filter({kMenuLeft | kMenuFire, 0, 0}, 0.1).flags, kMenuLeft | kMenuFire);
}

TEST(NavigationRepeatTest, ButtonsHeldAtAPageChangeAreIgnoredUntilReleased) {
    NavigationRepeat repeat;
    repeat.rearm({kMenuFire | kMenuDown, 0x01, 1});
    EXPECT_EQ(repeat.filter({kMenuFire | kMenuDown, 0x01, 1}, 1.0), kNone);
    // Down released and pressed again counts; confirm and key 1, still held, do not.
    EXPECT_EQ(repeat.filter({kMenuFire, 0x01, 1}, 0), kNone);
    EXPECT_EQ(repeat.filter({kMenuFire | kMenuDown, 0x01, 0}, 0), kDown);
    EXPECT_EQ(repeat.filter({0, 0, 0}, 0), kNone);
    EXPECT_EQ(repeat.filter({kMenuFire, 0x01, 1}, 0), (NativeMenuInput{0, 0, 1}));

    repeat.clear();
    EXPECT_EQ(repeat, NavigationRepeat{});
    EXPECT_EQ(repeat.filter(kConfirm, 0), kConfirm);
}

TEST(NavigationRepeatTest, AnInvalidElapsedTimeIsRefusedWithTheFilterUnchanged) {
    NavigationRepeat repeat;
    repeat.filter(kDown, 0);
    const NavigationRepeat before = repeat;
    for (const double bad : {-0.001, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(fixtures::invalidArgumentOf([&] { repeat.filter(kConfirm, bad); }),
                  "Invalid navigation elapsed time");
        EXPECT_EQ(repeat, before);
    }
}

}  // namespace
}  // namespace tvn

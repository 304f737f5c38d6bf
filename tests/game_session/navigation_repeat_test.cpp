/*
 * Checks how NavigationRepeat turns the buttons held on each frame into the moves and choices a
 * menu acts on. Each test feeds a run of filter calls, giving the buttons held and the seconds
 * since the previous call, and compares what comes out. The object remembers earlier calls, so
 * their order matters, and a case that needs a clean start makes a new object.
 */
#include "session/navigation_repeat.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Builds both inputs and expected outputs: held(0) means nothing pressed, or nothing to act on.
NativeMenuInput held(std::uint8_t flags, std::uint8_t direct = 0, std::uint8_t back = 0) {
    return NativeMenuInput{flags, direct, back};
}

// The frames (counted from the press) at which a held button gives a move.
std::vector<int> movesWhileHolding(NavigationRepeat& repeat, std::uint8_t flags, int frames,
                                   std::uint8_t wanted) {
    std::vector<int> moves;
    for (int f = 0; f < frames; ++f) {
        // The press itself takes no time, so frame f falls f/60 s after it.
        const NativeMenuInput out = repeat.filter(held(flags), f == 0 ? 0.0 : kFrame);
        if ((out.flags & wanted) != 0) {
            moves.push_back(f);
        }
    }
    return moves;
}

TEST(NavigationRepeatTest, HeldDirectionMovesAtOnceThenAfterThreeTenthsThenEveryTenth) {
    NavigationRepeat repeat;
    // 0.3 s is 18 frames at 60 Hz, 0.1 s is 6.
    EXPECT_EQ(movesWhileHolding(repeat, kMenuDown, 37, kMenuDown),
              (std::vector<int>{0, 18, 24, 30, 36}));
}

TEST(NavigationRepeatTest, OvershootOfALongFrameIsCarriedWithAtMostOneMovePerFrame) {
    NavigationRepeat repeat;
    EXPECT_EQ(repeat.filter(held(kMenuDown), 0.0).flags, kMenuDown);
    // 0.35 s runs 0.05 s past the first repeat: one move, and the next repeat 0.05 s later.
    EXPECT_EQ(repeat.filter(held(kMenuDown), 0.35).flags, kMenuDown);
    EXPECT_EQ(repeat.filter(held(kMenuDown), 0.04).flags, 0);
    // The total is now 0.41 s, past the repeat due at 0.4 s. Had the 0.05 s overshoot been
    // dropped, the repeat would be due at 0.45 s and this call would give 0.
    EXPECT_EQ(repeat.filter(held(kMenuDown), 0.02).flags, kMenuDown);
    // A quarter second is two and a half repeats but gives one move.
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(repeat.filter(held(kMenuDown), 0.25).flags, kMenuDown) << "frame " << f;
    }
}

TEST(NavigationRepeatTest, FirstDirectionInOrderUpDownLeftRightIsRepeated) {
    NavigationRepeat repeat;
    // Either bit counts as a move here, so this checks timing alone; the next object shows that
    // the move is Up.
    EXPECT_EQ(movesWhileHolding(repeat, kMenuUp | kMenuDown, 19, kMenuUp | kMenuDown),
              (std::vector<int>{0, 18}));
    NavigationRepeat other;
    EXPECT_EQ(other.filter(held(kMenuUp | kMenuDown), 0.0).flags, kMenuUp);
    NavigationRepeat sideways;
    EXPECT_EQ(sideways.filter(held(kMenuLeft | kMenuRight), 0.0).flags, kMenuLeft);
}

TEST(NavigationRepeatTest, ConfirmDirectChoiceAndBackActOncePerPress) {
    NavigationRepeat repeat;
    EXPECT_EQ(repeat.filter(held(kMenuFire, 0x2), 0.0), held(kMenuFire, 0x2));
    // One second is well past the 0.3 s at which a held direction repeats.
    EXPECT_EQ(repeat.filter(held(kMenuFire, 0x2), 1.0), held(0));
    EXPECT_EQ(repeat.filter(held(0), kFrame), held(0));
    EXPECT_EQ(repeat.filter(held(kMenuFire), kFrame), held(kMenuFire));
    EXPECT_EQ(repeat.filter(held(0, 0, 1), kFrame), held(0, 0, 1));
    EXPECT_EQ(repeat.filter(held(0, 0, 1), kFrame), held(0));
}

TEST(NavigationRepeatTest, BackWinsOverEverythingPressedWithIt) {
    NavigationRepeat repeat;
    EXPECT_EQ(repeat.filter(held(kMenuFire | kMenuDown, 0x1, 1), 0.0), held(0, 0, 1));
}

TEST(NavigationRepeatTest, ButtonsHeldAtRearmActOnlyAfterRelease) {
    NavigationRepeat repeat;
    repeat.rearm(held(kMenuDown | kMenuFire, 0x4, 1));
    EXPECT_EQ(repeat.filter(held(kMenuDown | kMenuFire, 0x4, 1), 0.0), held(0));
    // Half a second would bring a repeat if rearm had started Down's timer.
    EXPECT_EQ(repeat.filter(held(kMenuDown | kMenuFire, 0x4, 1), 0.5), held(0));
    // Down stays held while confirm is released and pressed again.
    EXPECT_EQ(repeat.filter(held(kMenuDown), kFrame), held(0));
    EXPECT_EQ(repeat.filter(held(kMenuDown | kMenuFire), kFrame), held(kMenuFire));
    EXPECT_EQ(repeat.filter(held(0), kFrame), held(0));
    // Back masks the Down and direct choice pressed with it, so the result holds back alone.
    EXPECT_EQ(repeat.filter(held(kMenuDown, 0x4, 1), kFrame), held(0, 0x0, 1));
}

TEST(NavigationRepeatTest, InvalidElapsedTimeFailsAndChangesNothing) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -0.001}) {
        NavigationRepeat repeat;
        repeat.filter(held(kMenuDown), 0.0);
        const NavigationRepeat before = repeat;
        // Up differs from the held Down, so any state changed before the throw would show in the
        // comparison with the copy.
        EXPECT_EQ(fixtures::invalidArgumentOf([&] { repeat.filter(held(kMenuUp), bad); }),
                  "Invalid navigation elapsed time");
        EXPECT_EQ(repeat, before);
    }
}

}  // namespace
}  // namespace tvn

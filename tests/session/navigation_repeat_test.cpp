// The menu input filter: press edges, the held-button rule after a page change, the direction
// repeat with its carried overshoot, and back winning over everything else. Each case is a run of
// calls on one filter, every output checked against what the rules give by hand.
#include "session/navigation_repeat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/thrown_message.h"

namespace tvn {

// Readable outputs in the failure messages.
void PrintTo(const NativeMenuInput& input, std::ostream* out) {
    *out << "{flags 0x" << std::hex << int{input.flags} << ", direct 0x" << int{input.direct}
         << ", back " << std::dec << int{input.back} << "}";
}

namespace {

constexpr double kFrame = 1.0 / 60.0;

constexpr NativeMenuInput kNone{};

constexpr NativeMenuInput in(std::uint8_t flags, std::uint8_t direct = 0, std::uint8_t back = 0) {
    return NativeMenuInput{flags, direct, back};
}

// One call on the filter: `filter(input, elapsed)` must give `expected`; a rearm with `input`;
// or a clear, after which the filter must equal a new one.
struct Step {
    enum class Kind { Filter, Rearm, Clear };
    Kind kind = Kind::Filter;
    NativeMenuInput input;
    double elapsed = 0;
    NativeMenuInput expected;
};

Step filter(NativeMenuInput input, double elapsed, NativeMenuInput expected) {
    return Step{Step::Kind::Filter, input, elapsed, expected};
}
Step rearm(NativeMenuInput input) {
    return Step{Step::Kind::Rearm, input, 0, {}};
}
Step clear() {
    return Step{Step::Kind::Clear, {}, 0, {}};
}

// `flags` held for `frames` frames at 60 Hz from its press; the frames listed in `moves` report
// `reported`, the others nothing.
std::vector<Step> heldAt60Hz(std::uint8_t flags, int frames, std::vector<int> moves,
                             std::uint8_t reported) {
    std::vector<Step> steps;
    for (int f = 0; f < frames; ++f) {
        const bool moved = std::find(moves.begin(), moves.end(), f) != moves.end();
        steps.push_back(filter(in(flags), f == 0 ? 0.0 : kFrame, moved ? in(reported) : kNone));
    }
    return steps;
}

// Down held with the given times between calls; `reported` says which calls give a move.
std::vector<Step> downHeld(std::initializer_list<std::pair<double, bool>> calls) {
    std::vector<Step> steps;
    for (const auto& [elapsed, reported] : calls) {
        steps.push_back(filter(in(kMenuDown), elapsed, reported ? in(kMenuDown) : kNone));
    }
    return steps;
}

std::vector<Step> joined(std::vector<Step> first, const std::vector<Step>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

struct RepeatCase {
    std::string name;
    std::vector<Step> steps;
};

std::vector<RepeatCase> repeatCases() {
    return {
        {"ConfirmDirectChoicesAndBackCountOnlyOnTheirPress",
         {
             filter(in(kMenuFire, 0x05), 0, in(kMenuFire, 0x05)),
             filter(in(kMenuFire, 0x05), 0.5, kNone),
             filter(in(kMenuFire, 0x07), 0, in(0, 0x02)),
             filter(in(kMenuFire, 0x05, 1), 0, in(0, 0, 1)),  // back clears the rest
             filter(in(kMenuFire, 0x05, 1), 0, kNone),
         }},
        {"ConfirmDirectChoiceAndBackActOncePerPress",
         {
             filter(in(kMenuFire, 0x2), 0.0, in(kMenuFire, 0x2)),
             filter(in(kMenuFire, 0x2), 1.0, kNone),
             filter(kNone, kFrame, kNone),
             filter(in(kMenuFire), kFrame, in(kMenuFire)),
             filter(in(0, 0, 1), kFrame, in(0, 0, 1)),
             filter(in(0, 0, 1), kFrame, kNone),
         }},
        {"BackWinsOverEverythingPressedWithIt",
         {filter(in(kMenuFire | kMenuDown, 0x1, 1), 0.0, in(0, 0, 1))}},
        // 0.3 s is 18 frames at 60 Hz, 0.1 s is 6.
        {"HeldDirectionMovesAtOnceThenAfterThreeTenthsThenEveryTenth",
         heldAt60Hz(kMenuDown, 37, {0, 18, 24, 30, 36}, kMenuDown)},
        {"AHeldDirectionRepeatsAfterADelayAndCarriesTheOvershoot",
         joined(downHeld({
                    {0.0, true},    // at once
                    {0.2, false},   // 0.1 s to go
                    {0.15, true},   // 0.05 s late: the next repeat is due 0.05 s later
                    {0.04, false},  //
                    {0.01, true},   // exactly on time
                    {0.25, true},   // 0.15 s late: one repeat only, the next due in 0.05 s
                    {0.05, true},
                }),
                {
                    filter(kNone, 0, kNone),
                    filter(in(kMenuDown), 0, in(kMenuDown)),  // a new press reports at once
                })},
        // 0.35 s runs 0.05 s past the first repeat: one move, and the next repeat 0.05 s later.
        // A quarter second is two and a half repeats but gives one move.
        {"OvershootOfALongFrameIsCarriedWithAtMostOneMovePerFrame", downHeld({{0.0, true},
                                                                              {0.35, true},
                                                                              {0.04, false},
                                                                              {0.02, true},
                                                                              {0.25, true},
                                                                              {0.25, true},
                                                                              {0.25, true},
                                                                              {0.25, true}})},
        {"FirstDirectionInOrderUpDownLeftRightIsRepeated",
         heldAt60Hz(kMenuUp | kMenuDown, 19, {0, 18}, kMenuUp)},
        {"UpIsReportedBeforeDown", {filter(in(kMenuUp | kMenuDown), 0.0, in(kMenuUp))}},
        {"LeftIsReportedBeforeRight", {filter(in(kMenuLeft | kMenuRight), 0.0, in(kMenuLeft))}},
        {"OnlyTheFirstHeldDirectionCountsAndAChangeRestartsTheDelay",
         {
             filter(in(kMenuUp | kMenuLeft), 0, in(kMenuUp)),
             filter(in(kMenuUp | kMenuLeft), 0.2, kNone),
             filter(in(kMenuLeft), 0.2, in(kMenuLeft)),  // up released
             filter(in(kMenuLeft), 0.2, kNone),
             filter(in(kMenuLeft | kMenuFire), 0.1, in(kMenuLeft | kMenuFire)),
         }},
        {"ButtonsHeldAtAPageChangeAreIgnoredUntilReleased",
         {
             rearm(in(kMenuFire | kMenuDown, 0x01, 1)),
             filter(in(kMenuFire | kMenuDown, 0x01, 1), 1.0, kNone),
             // Down released and pressed again counts; confirm and key 1, still held, do not.
             filter(in(kMenuFire, 0x01, 1), 0, kNone),
             filter(in(kMenuFire | kMenuDown, 0x01, 0), 0, in(kMenuDown)),
             filter(kNone, 0, kNone),
             filter(in(kMenuFire, 0x01, 1), 0, in(0, 0, 1)),
             clear(),
             filter(in(kMenuFire), 0, in(kMenuFire)),
         }},
        {"ButtonsHeldAtRearmActOnlyAfterRelease",
         {
             rearm(in(kMenuDown | kMenuFire, 0x4, 1)),
             filter(in(kMenuDown | kMenuFire, 0x4, 1), 0.0, kNone),
             filter(in(kMenuDown | kMenuFire, 0x4, 1), 0.5, kNone),
             // Down stays held while confirm is released and pressed again.
             filter(in(kMenuDown), kFrame, kNone),
             filter(in(kMenuDown | kMenuFire), kFrame, in(kMenuFire)),
             filter(kNone, kFrame, kNone),
             filter(in(kMenuDown, 0x4, 1), kFrame, in(0, 0x0, 1)),
         }},
    };
}

class NavigationRepeatTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(NavigationRepeatTest, GivesTheExpectedOutputAtEveryCall) {
    NavigationRepeat repeat;
    const std::vector<Step>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        switch (step.kind) {
            case Step::Kind::Rearm:
                repeat.rearm(step.input);
                break;
            case Step::Kind::Clear:
                repeat.clear();
                EXPECT_EQ(repeat, NavigationRepeat{}) << "call " << i << ": clear";
                break;
            case Step::Kind::Filter:
                EXPECT_EQ(repeat.filter(step.input, step.elapsed), step.expected)
                    << "call " << i << " after " << step.elapsed << " s";
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NavigationRepeatTest, ::testing::ValuesIn(repeatCases()),
                         [](const auto& info) { return info.param.name; });

TEST(NavigationRepeatRefusalTest, AnInvalidElapsedTimeIsRefusedWithTheFilterUnchanged) {
    for (const NativeMenuInput next : {in(kMenuFire), in(kMenuUp)}) {
        NavigationRepeat repeat;
        repeat.filter(in(kMenuDown), 0);
        const NavigationRepeat before = repeat;
        for (const double bad : {-0.001, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()}) {
            EXPECT_EQ(fixtures::invalidArgumentOf([&] { repeat.filter(next, bad); }),
                      "Invalid navigation elapsed time");
            EXPECT_EQ(repeat, before);
        }
    }
}

}  // namespace
}  // namespace tvn

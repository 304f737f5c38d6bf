#include "picture/palette_fade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/thrown_message.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;
using fixtures::thrownMessage;

constexpr double kField = 0.02;

// Colour 1 has the brightest channels (7), colour 2 three different ones; the rest are black.
OriginalPalette startPalette() {
    OriginalPalette palette{};
    palette[1] = 0x0777;
    palette[2] = 0x0123;
    return palette;
}

PaletteFade fadeShowing(const OriginalPalette& palette) {
    PaletteFade fade;
    fade.setPalette(palette);
    return fade;
}

TEST(PaletteFade, FadeToBlackStepsEverySecondFieldAndHoldsThirtyFields) {
    PaletteFade fade = fadeShowing(startPalette());
    fade.fadeToColour(0x000);
    // The first step runs at once.
    EXPECT_EQ(fade.displayed[1], 0x0666);
    EXPECT_EQ(fade.displayed[2], 0x0012);
    // Worked by hand: a step at fields 2, 4, ..., 12 takes every non-zero channel down by one;
    // colour 2 is black from field 4 on.
    const std::uint16_t colour1[] = {0x0666, 0x0666, 0x0555, 0x0555, 0x0444, 0x0444, 0x0333,
                                     0x0333, 0x0222, 0x0222, 0x0111, 0x0111, 0x0000};
    const std::uint16_t colour2[] = {0x0012, 0x0012, 0x0001, 0x0001, 0x0000};
    for (int field = 1; field <= 30; ++field) {
        fade.advance(kField);
        const std::uint16_t want1 = field <= 12 ? colour1[field] : 0x0000;
        const std::uint16_t want2 = field <= 4 ? colour2[field] : 0x0000;
        ASSERT_EQ(fade.displayed[1], want1) << "field " << field;
        ASSERT_EQ(fade.displayed[2], want2) << "field " << field;
        // Field 14 finds nothing to change and starts the hold; the 30 fields end at field 30.
        const std::int32_t state = field < 14   ? PaletteFade::kStepping
                                   : field < 30 ? PaletteFade::kHolding
                                                : PaletteFade::kIdle;
        ASSERT_EQ(fade.state, state) << "field " << field;
    }
    EXPECT_EQ(fade.colours()[1], 0u);
}

// Host frames of 1/60 s: the fade follows the 50 Hz fields they add up to, not the frames.
TEST(PaletteFade, ToBlackAndBackFollowsFieldsNotHostFrames) {
    PaletteFade fade = fadeShowing(startPalette());
    fade.fadeToColour(0x000);
    int frames = 0;
    while (fade.active()) {
        fade.advance(1.0 / 60.0);
        ++frames;
        ASSERT_LT(frames, 100);
    }
    // 30 fields take 0.6 s = 36 frames of 1/60 s.
    EXPECT_EQ(frames, 36);
    EXPECT_EQ(fade.displayed, OriginalPalette{});

    // Back: seven steps at fields 0, 2, ..., 12 of the new fade; there is no hold, so the first
    // field that changes nothing (14) ends it. 14 fields are 0.28 s: 16.8 frames, so frame 17.
    fade.fadeToPalette(startPalette());
    EXPECT_EQ(fade.displayed[1], 0x0111);
    EXPECT_EQ(fade.displayed[2], 0x0111);
    const struct {
        int frame;              // frames of the fade back
        std::uint16_t colour1;  // after that many frames
        std::uint16_t colour2;
    } checkpoints[] = {
        {2, 0x0111, 0x0111},   // 0.0333 s: field 1
        {3, 0x0222, 0x0122},   // 0.05 s: field 2
        {5, 0x0333, 0x0123},   // 0.0833 s: field 4, colour 2 arrived
        {14, 0x0666, 0x0123},  // 0.2333 s: field 11
        {15, 0x0777, 0x0123},  // 0.25 s: field 12, the last change
    };
    int frame = 0;
    for (const auto& point : checkpoints) {
        while (frame < point.frame) {
            fade.advance(1.0 / 60.0);
            ++frame;
        }
        EXPECT_EQ(fade.displayed[1], point.colour1) << "frame " << point.frame;
        EXPECT_EQ(fade.displayed[2], point.colour2) << "frame " << point.frame;
    }
    fade.advance(1.0 / 60.0);  // frame 16: field 13
    EXPECT_TRUE(fade.active());
    fade.advance(1.0 / 60.0);  // frame 17: field 14
    EXPECT_FALSE(fade.active());
    EXPECT_EQ(fade.displayed, startPalette());
}

TEST(PaletteFade, CarriesTimeShorterThanAField) {
    PaletteFade fade = fadeShowing(startPalette());
    fade.fadeToColour(0x000);
    fade.advance(0.019);
    EXPECT_EQ(fade.countdown, 2) << "0.019 s is no field yet";
    fade.advance(0.001);
    EXPECT_EQ(fade.countdown, 1);
    EXPECT_EQ(fade.remaining, 29);
    // 0.011 + 0.009 is a hair below 0.02 in doubles and still counts as one field.
    fade.advance(0.011);
    fade.advance(0.009);
    EXPECT_EQ(fade.countdown, 2) << "the step of field 2 ran";
    EXPECT_EQ(fade.displayed[1], 0x0555);
    EXPECT_GE(fade.carriedSeconds, 0.0);
    EXPECT_LT(fade.carriedSeconds, 1e-9);
}

TEST(PaletteFade, ElapsedTimeOutsideZeroToSixtySecondsIsRefused) {
    const char* message = "Palette elapsed time must be finite and within 0..60 seconds";
    for (const double seconds :
         {-0.001, 60.0001, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        PaletteFade fade = fadeShowing(startPalette());
        EXPECT_EQ(invalidArgumentOf([&] { fade.advance(seconds); }), message) << seconds;
        EXPECT_EQ(fade, fadeShowing(startPalette())) << "changed by " << seconds;
    }
    PaletteFade fade = fadeShowing(startPalette());
    fade.fadeToColour(0x000);
    fade.advance(60.0);  // 3,000 fields in one call
    EXPECT_FALSE(fade.active());
    EXPECT_EQ(fade.displayed, OriginalPalette{});
}

TEST(PaletteFade, AFadeStartedDuringAnotherIsRefusedAndLeavesIt) {
    PaletteFade fade = fadeShowing(startPalette());
    fade.fadeToColour(0x000);
    fade.advance(kField);
    const PaletteFade running = fade;
    const auto logicError = [](auto call) { return thrownMessage<std::logic_error>(call); };
    EXPECT_EQ(logicError([&] { fade.fadeToPalette(startPalette()); }),
              "Original palette fade is still active");
    EXPECT_EQ(logicError([&] { fade.fadeToColour(0x777); }),
              "Original palette fade is still active");
    EXPECT_EQ(fade, running);
    // A bad word is refused before the running fade is even looked at.
    OriginalPalette bad = startPalette();
    bad[7] = 0x0888;
    EXPECT_EQ(invalidArgumentOf([&] { fade.fadeToPalette(bad); }),
              "Original palette channel outside 0..7 range");
    EXPECT_EQ(invalidArgumentOf([&] { fade.fadeToColour(0x0F00); }),
              "Original palette channel outside 0..7 range");
    EXPECT_EQ(invalidArgumentOf([&] { fade.setPalette(bad); }),
              "Original palette channel outside 0..7 range");
    EXPECT_EQ(fade, running);
    // Setting a palette ends the fade at once.
    fade.setPalette(startPalette());
    EXPECT_FALSE(fade.active());
    EXPECT_EQ(fade.displayed, startPalette());
}

TEST(PaletteFade, FadeToAColourOnlyColourZeroDiffersFromChangesNothingVisible) {
    OriginalPalette palette{};
    palette.fill(0x0070);
    palette[0] = 0x0007;
    PaletteFade fade = fadeShowing(palette);
    fade.fadeToColour(0x0070);
    // Colour 0 took the colour in the working palette without a changing step, so the
    // displayed colour 0 stays the old one and the fade only holds.
    EXPECT_EQ(fade.current[0], 0x0070);
    EXPECT_EQ(fade.displayed[0], 0x0007);
    EXPECT_EQ(fade.state, PaletteFade::kHolding);
    for (int field = 1; field < 30; ++field) {
        fade.advance(kField);
    }
    EXPECT_TRUE(fade.active());
    fade.advance(kField);
    EXPECT_FALSE(fade.active());
    EXPECT_EQ(fade.displayed[0], 0x0007);
}

}  // namespace
}  // namespace tvn

/*
 * Runs the opponent's suspension, speed, progress and whole step on the small fixture track and
 * compares the state left behind with figures worked by hand. The first three groups fill a fresh
 * state and call one function directly; the OpponentStepTest cases go through stepOpponent,
 * starting from resting() and playing() and changing only what a row is about. One damping runs
 * through the expected figures: a value is multiplied by 238 / 256 and rounded down, so 308 gives
 * 286 and -131 gives -122. Words are stored unsigned but mean signed values, hence the conversion
 * helpers.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "fixtures/synthetic_track_database.h"
#include "fixtures/thrown_message.h"
#include "race/opponent/opponent_driving.h"
#include "race/opponent/opponent_driving_fixture.h"

namespace tvn {
namespace {

namespace syn = fixtures::synthetic_track;

using Three = std::array<std::int16_t, 3>;
using Four = std::array<std::int16_t, 4>;

// The casts keep the bit pattern, so a negative table value becomes the word the state stores: -60
// goes in as 0xFFC4. signedOf is the way back.
std::array<std::uint16_t, 3> words(const Three& v) {
    return {static_cast<std::uint16_t>(v[0]), static_cast<std::uint16_t>(v[1]),
            static_cast<std::uint16_t>(v[2])};
}

Three signedOf(const std::array<std::uint16_t, 3>& w) {
    return {static_cast<std::int16_t>(w[0]), static_cast<std::int16_t>(w[1]),
            static_cast<std::int16_t>(w[2])};
}

// The same conversion for the four body heights, so a failed comparison prints signed numbers
// instead of large words.
Four signedOf(const std::array<std::uint16_t, 4>& w) {
    return {static_cast<std::int16_t>(w[0]), static_cast<std::int16_t>(w[1]),
            static_cast<std::int16_t>(w[2]), static_cast<std::int16_t>(w[3])};
}

// Sets just the first three heights. The state has a fourth entry, which keeps its initial value
// here.
void setHeights(OpponentState& state, const Three& heights) {
    for (std::size_t i = 0; i < 3; ++i) {
        state.heights[i] = static_cast<std::uint16_t>(heights[i]);
    }
}

Three heightsOf(const OpponentState& state) {
    return {static_cast<std::int16_t>(state.heights[0]),
            static_cast<std::int16_t>(state.heights[1]),
            static_cast<std::int16_t>(state.heights[2])};
}

TEST(OpponentSuspensionTest, SpringsHeightsAndBodyHeights) {
    // The first four triples and the link byte are the input; the rest is expected after one step.
    // Compressions are stored before the spring rate is added, loads are the limited sum less the
    // base, and the terms are the loads after the wheels have influenced each other: 84, 63 and
    // -40 become 65, 52 and -12.
    struct Case {
        std::string name;
        std::uint8_t link;
        Three track, heights, speeds, previous;
        Three previousAfter, loads, terms, speedsAfter, heightsAfter;
        std::int16_t largest;
        std::uint8_t ground;
        std::uint16_t segmentZ;
        Four body;  // w 0x1BF64, 0x1BF66, 0x1BF68, 0x1BF6A
    };
    // A wheel's gap is track less height, taken before the wheel moves. In the first row wheel 0
    // has f = 20 + 40 = 60, rate 60 x 276 >> 8 = 64 and load 60 + 64 - 40 = 84. Its term 65 is
    // damped to the speed 60, and the height moves by that speed damped again and halved: 55 >> 1
    // = 27, so 80 becomes 107. On a curve, 0x7C replaces 40 both when it is added and when it is
    // taken off.
    const Case cases[] = {
        // f = gap + 40; loads (60, 50, -60) + rate (64, 53, -65); the third limited to 0.
        {"loaded wheels",
         0x00,
         {100, 100, 100},
         {80, 90, 200},
         {0, 0, 0},
         {0, 0, 0},
         {60, 50, -60},
         {84, 63, -40},
         {65, 52, -12},
         {60, 48, -12},
         {107, 112, 194},
         20,
         0x80,
         2,
         {187, 272, 192, 276}},
        // Every load is 0: airborne, and the settling words are added.
        {"airborne settles",
         0x00,
         {0, 0, 0},
         {100, 100, 100},
         {0, 0, 0},
         {0, 0, 0},
         {-60, -60, -60},
         {-40, -40, -40},
         {-40, -40, -40},
         {-37, -36, -35},
         {82, 82, 82},
         -100,
         0x00,
         0,
         {162, 162, 162, 162}},
        {"compression floored at -96",
         0x00,
         {0, 0, 0},
         {300, 300, 300},
         {0, 0, 0},
         {0, 0, 0},
         {-96, -96, -96},
         {-40, -40, -40},
         {-40, -40, -40},
         {-37, -36, -35},
         {282, 282, 282},
         -300,
         0x00,
         0,
         {362, 362, 362, 362}},
        // H1 1013 comes down to 4 + 296; then H2 900 to 300 + 368, the speeds averaged.
        {"spread limits",
         0x00,
         {0, 1000, 900},
         {0, 1000, 900},
         {10, 30, 0},
         {40, 40, 40},
         {40, 40, 40},
         {0, 0, 0},
         {0, 0, 0},
         {15, 15, 10},
         {4, 300, 668},
         0,
         0x80,
         2,
         {84, 600, 380, 896}},
        // The curved base 0x7C: f = 124, rate (124 - 40) x 276 >> 8 = 90.
        {"curved base",
         0x80,
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         {40, 40, 40},
         {124, 124, 124},
         {90, 90, 90},
         {90, 90, 90},
         {83, 83, 83},
         {38, 38, 38},
         0,
         0x80,
         0,
         {118, 118, 118, 118}},
    };
    // The settling words differ so that a swapped wheel shows up. They are added after the heights
    // have moved: in the airborne row all three wheels fall by the same 18, to 82, while their
    // speeds end at -37, -36 and -35.
    const OpponentTrackData track = [] {
        OpponentTrackData t = test::opponentTrack();
        t.settlingWords = {1, 2, 3};
        return t;
    }();
    for (const Case& c : cases) {
        OpponentState state;
        // The link byte's top bit selects the curved base; the other rows leave it at 0 for the
        // straight one.
        state.progress.geometry.linkByte = c.link;
        state.trackHeights = {};
        for (std::size_t i = 0; i < 3; ++i) {
            state.trackHeights[i] = static_cast<std::uint16_t>(c.track[i]);
        }
        setHeights(state, c.heights);
        state.verticalSpeeds = words(c.speeds);
        state.previousCompressions = words(c.previous);
        opponent::stepOpponentSuspension({}, track, state);
        EXPECT_EQ(signedOf(state.previousCompressions), c.previousAfter) << c.name;
        EXPECT_EQ(signedOf(state.springLoads), c.loads) << c.name;
        EXPECT_EQ(signedOf(state.springTerms), c.terms) << c.name;
        EXPECT_EQ(signedOf(state.verticalSpeeds), c.speedsAfter) << c.name;
        EXPECT_EQ(heightsOf(state), c.heightsAfter) << c.name;
        // This is the largest gap without the base, so it is negative when every wheel hangs above
        // the track: the airborne row gives -100, not -60.
        EXPECT_EQ(static_cast<std::int16_t>(state.largestCompression), c.largest) << c.name;
        EXPECT_EQ(state.opponentGroundFlag, c.ground) << c.name;
        EXPECT_EQ(state.progress.segmentX, 368) << c.name;
        EXPECT_EQ(state.progress.segmentZ, c.segmentZ) << c.name;
        // Entries 0 and 2 are the first two heights plus 80. Entries 1 and 3 are the third height
        // plus 80, tilted by half the difference of the first two: with 4, 300 and 668 the half is
        // 148, and 748 becomes 600 and 896.
        EXPECT_EQ(signedOf(state.bodyHeights), c.body) << c.name;
    }
}

// The hop needs two things: flag 0x04 in the entry for the opponent's skill, and a random byte
// whose low nibble is 0. Without the flag the generator must not step at all, since an extra draw
// would shift every later random decision.
TEST(OpponentSuspensionTest, SkilledOpponentHopsOnARandomDraw) {
    struct Case {
        std::string name;
        std::uint8_t flags;
        std::uint32_t random;
        std::uint32_t randomAfter;
        std::int16_t speed, height;
    };
    // The byte used is the top one of the new state. A hop gives the third wheel the speed 160,
    // and its height follows in the same step: 160 damped is 148, halved 74.
    const Case cases[] = {
        // State 36 steps to 0x40014D33: output 0x40, low nibble 0.
        {"hop", 0x04, 36, 0x40014D33, 160, 74},
        // State 0 steps to 0x3C6EF35F: output 0x3C.
        {"draw without a hop", 0x04, 0, 0x3C6EF35F, 0, 0},
        {"no hop flag, no draw", 0x00, 36, 36, 0, 0},
    };
    for (const Case& c : cases) {
        OpponentTrackData track = test::opponentTrack();
        track.skillFlags[5] = c.flags;
        OpponentState state;
        // With zero load change the third wheel's speed and height come from the hop alone, so
        // both stay 0 in the rows without one.
        state.previousCompressions = {40, 40, 40};  // at rest: no load change, spring terms 0
        state.randomState = c.random;
        OpponentInputs inputs;
        inputs.skill = 5;
        opponent::stepOpponentSuspension(inputs, track, state);
        EXPECT_EQ(state.randomState, c.randomAfter) << c.name;
        EXPECT_EQ(static_cast<std::int16_t>(state.verticalSpeeds[2]), c.speed) << c.name;
        EXPECT_EQ(static_cast<std::int16_t>(state.heights[2]), c.height) << c.name;
    }
}

// The high byte s of the speed gives a loss taken from the throttle itself and a drag taken only
// from the acceleration. That is why the throttle is expected at 436 after 500 - 64, with the drag
// of 128 not showing in it. The acceleration is damped before it is added to the speed.
TEST(OpponentSpeedTest, DragThrottleLossAndSlope) {
    struct Case {
        std::string name;
        std::uint16_t speed;
        std::int16_t throttle;
        std::uint8_t ground, link, alongside, lead;
        Three track;
        std::uint16_t speedAfter;
        std::int16_t throttleAfter;
        std::uint8_t b1BB18, b1BB19, b1BB1A, b1BB1B;
    };
    // Drag is c s >> 6 with c = 2s; the alongside row lowers c by 20, so 108 x 64 >> 6 = 108. For
    // the slope, m is the mean of the first two track heights and r is m less the third; r / 8 + r
    // / 2 is added with its sign. In the capped row r = 1200 is held at 510, which adds 63 + 255
    // to 308: 626, damped 581. In the air the loss and the slope drop out, but the drag stays.
    const Case cases[] = {
        // s = 64, c = 128, c s = 8192: drag 128; a = 500 - 64 - 128 = 308, damp 286.
        {"drag and throttle loss",
         0x4000,
         500,
         0x80,
         0,
         0,
         0,
         {0, 0, 0},
         0x411E,
         436,
         0,
         0x80,
         128,
         0},
        // s = 127, c = 254, c s = 0x7E02: drag 504; a = 373 - 504 = -131, damp -122.
        {"fast", 0x7F00, 500, 0x80, 0, 0, 0, {0, 0, 0}, 0x7E86, 373, 1, 248, 254, 0x02},
        {"alongside and behind",
         0x4000,
         500,
         0x80,
         0,
         0x80,
         0x80,
         {0, 0, 0},
         0x4130,
         436,
         0,
         108,
         108,
         0},
        {"curve costs 2s + 35",
         0x4000,
         500,
         0x80,
         0x80,
         0,
         0,
         {0, 0, 0},
         0x40C2,
         337,
         0,
         0x80,
         128,
         0},
        // m = 200, r = 200: 25 + 100 more.
        {"uphill", 0x4000, 500, 0x80, 0, 0, 0, {300, 100, 0}, 0x4192, 436, 0, 0x80, 128, 0},
        {"downhill", 0x4000, 500, 0x80, 0, 0, 0, {300, 100, 400}, 0x40AA, 436, 0, 0x80, 128, 0},
        {"slope capped at 510",
         0x4000,
         500,
         0x80,
         0,
         0,
         0,
         {300, 100, -1000},
         0x4245,
         436,
         0,
         0x80,
         128,
         0},
        {"no drag from 0x8000",
         0x8000,
         500,
         0x80,
         0,
         0,
         0,
         {0, 0, 0},
         0x81D0,
         500,
         0,
         0,
         0x11,
         0x22},
        {"never negative", 0x0010, -2000, 0x80, 0, 0, 0, {0, 0, 0}, 0, -2000, 0, 0, 0, 0},
        {"airborne: no loss, no slope",
         0x4000,
         500,
         0x00,
         0,
         0,
         0,
         {300, 100, 0},
         0x4159,
         500,
         0,
         0x80,
         128,
         0},
    };
    for (const Case& c : cases) {
        OpponentState state;
        state.opponentSpeed = c.speed;
        state.opponentThrottle = static_cast<std::uint16_t>(c.throttle);
        state.opponentGroundFlag = c.ground;
        state.progress.geometry.linkByte = c.link;
        state.alongside = c.alongside;
        state.leadByte = c.lead;
        // Recognisable start values tell a written byte from an untouched one. From speed 0x8000
        // up, b1BB18 and b1BB19 are still cleared, while the factor and work bytes keep 0x11 and
        // 0x22.
        state.b1BB18 = 0x55;
        state.b1BB19 = 0x66;
        state.progress.factorByte = 0x11;
        state.progress.workByte = 0x22;
        for (std::size_t i = 0; i < 3; ++i) {
            state.trackHeights[i] = static_cast<std::uint16_t>(c.track[i]);
        }
        opponent::updateOpponentSpeed(state);
        EXPECT_EQ(state.opponentSpeed, c.speedAfter) << c.name;
        EXPECT_EQ(static_cast<std::int16_t>(state.opponentThrottle), c.throttleAfter) << c.name;
        // These two bytes together are the drag word, high byte first: 504 is 0x01F8, so 1 and
        // 248. The factor byte holds c and the work byte the low byte of c s, 0x02 out of 0x7E02.
        EXPECT_EQ(state.b1BB18, c.b1BB18) << c.name;
        EXPECT_EQ(state.b1BB19, c.b1BB19) << c.name;
        EXPECT_EQ(state.progress.quadrantByte, c.b1BB19) << c.name;
        EXPECT_EQ(state.progress.factorByte, c.b1BB1A) << c.name;
        EXPECT_EQ(state.progress.workByte, c.b1BB1B) << c.name;
    }
}

// One step turns speed into distance, adds it to the position within the segment, and moves to the
// next segment when the end is reached. The remainder is carried over, so no distance is lost at a
// boundary.
TEST(OpponentProgressTest, AdvancesThroughTheSegments) {
    struct Case {
        std::string name;
        std::uint16_t speed, progress;
        std::uint8_t fraction, segment;
        std::uint16_t progressAfter;
        std::uint8_t fractionAfter, segmentAfter;
    };
    // A segment here is 0x300 long. Reaching the end exactly already counts as leaving it: 0x0289
    // + 0x77 = 0x300 gives 0 on segment 2. Past the end, 0x02F0 + 0x77 = 0x367 leaves 0x67, and
    // segment 3 is followed by 0. The fraction counts in 256ths: 0x50 + 216 = 296 leaves 40 and
    // turns the 33 into 34.
    const Case cases[] = {
        // q = 0x4000 x 0x40 x 128 >> 15 = 4096, damped 3808 = 119 x 32.
        {"plain", 0x4000, 0x0100, 0, 1, 0x0177, 0, 1},
        // q = 1165, damped 1083 = 33 x 32 + 27: the fraction gains 216 and carries.
        {"fraction carries", 0x1234, 0x0100, 0x50, 1, 0x0122, 40, 1},
        {"exactly the segment end", 0x4000, 0x0289, 0, 1, 0x0000, 0, 2},
        {"last segment wraps", 0x4000, 0x02F0, 0, 3, 0x0067, 0, 0},
    };
    const OpponentTrackData track = test::opponentTrack();
    for (const Case& c : cases) {
        OpponentState state;
        // The geometry must match the segment number, because the step takes the segment's scale
        // and length from the state. The scale is seen again in the factor byte, 0x40, at the end.
        state.progress.geometry = loadSegmentGeometry(track.progress.tables, c.segment);
        state.opponentSpeed = c.speed;
        state.opponentProgress = c.progress;
        state.progressFraction = c.fraction;
        state.opponentSegment = c.segment;
        opponent::advanceOpponentProgress(track, state);
        EXPECT_EQ(state.opponentProgress, c.progressAfter) << c.name;
        EXPECT_EQ(state.progressFraction, c.fractionAfter) << c.name;
        EXPECT_EQ(state.opponentSegment, c.segmentAfter) << c.name;
        EXPECT_EQ(state.progress.factorByte, 0x40) << c.name;
    }
}

// An opponent at rest on segment 1: track and body heights 0, every wheel just loaded.
OpponentState resting() {
    // Compression 40 equals the straight base, so the spring rate and the loads start at 0 and the
    // suspension adds nothing of its own to a test.
    OpponentState state;
    state.opponentSegment = 1;
    state.previousCompressions = {40, 40, 40};
    return state;
}

// The two throttle bytes form the word 0x0140 = 320, the base throttle of the cases below. Skill
// 28 is chosen to equal the random draw in the manoeuvre test, so it only just allows a start.
OpponentInputs playing() {
    OpponentInputs inputs;
    inputs.play = 1;
    inputs.skill = 28;
    inputs.throttleHigh = 0x01;
    inputs.throttleLow = 0x40;
    return inputs;
}

// Play off, or hold on during play, must end the step before anything is read from the tables or
// written to the state. The non-zero speed would move the car if the step went on, and the odd
// heights would be changed by the suspension.
TEST(OpponentStepTest, StandsStillUnlessPlaying) {
    const OpponentTrackData track = test::opponentTrack();
    for (const auto& [play, hold] : {std::pair{0, 0}, std::pair{1, 1}}) {
        OpponentInputs inputs = playing();
        inputs.play = static_cast<std::uint8_t>(play);
        inputs.hold = static_cast<std::uint8_t>(hold);
        inputs.skill = 40;  // not even checked
        OpponentState state = resting();
        state.opponentSpeed = 0x4000;
        state.heights = {7, 8, 9, 10};
        stepOpponent(inputs, track, state);
        EXPECT_EQ(state.opponentSpeed, 0x4000);
        EXPECT_EQ(state.opponentProgress, 0);
        EXPECT_EQ(state.heights, (std::array<std::uint16_t, 4>{7, 8, 9, 10}));
        EXPECT_EQ(state.previousCompressions, (std::array<std::uint16_t, 3>{40, 40, 40}));
    }
}

TEST(OpponentStepTest, Manoeuvres) {
    // The first line is the input, from mode to lead byte; the memory goes into and is read back
    // from manoeuvreTimer. The second line is expected afterwards.
    struct Case {
        std::string name;
        std::uint8_t mode, control, skill, countdown, phase, memory, target, lead;
        std::uint8_t countdownAfter, phaseAfter, left, right, override_;
        std::uint32_t randomAfter;
    };
    // A pattern entry is signed: a negative one steers right by its size, a positive one left.
    // While paused, the count stays at 5, so p = (8 + 5) & 15 = 13 and entry 2 overrides. A start
    // needs an unflagged segment, no player lead and a draw not above the skill. The first two are
    // tested before the draw, so those rows keep random state 0. A refused draw has already
    // rewritten the phase, from 3 to 8.
    const Case cases[] = {
        // n = 4, p = (8 + 4) & 15 = 12: pattern -5 steers right; pattern[1] overrides.
        {"count-down steers by the pattern", 0, 0x00, 28, 5, 8, 0, 0x10, 0, 4, 8, 0, 5, 0x33, 0},
        {"paused count-down", 0, 0x80, 28, 5, 8, 0, 0x10, 0, 5, 8, 7, 0, 0x44, 0},
        // The draw 0x3C & 0x1F = 28 is within the skill.
        {"manoeuvre starts", 0, 0x00, 28, 0, 3, 0xC0, 0x10, 0, 16, 16, 0, 0, 0, 0x3C6EF35F},
        {"skill too low to start", 0, 0x00, 27, 0, 3, 0x80, 0x10, 0, 0, 8, 0, 0, 0, 0x3C6EF35F},
        {"no start on a flagged segment", 0, 0x00, 28, 0, 3, 0xC0, 0x90, 0, 0, 3, 0, 0, 0, 0},
        {"no start while the player leads", 0, 0x00, 28, 0, 3, 0xC0, 0x10, 0x80, 0, 3, 0, 0, 0, 0},
        {"no manoeuvres in another mode", 1, 0x00, 28, 5, 8, 0, 0x10, 0, 5, 8, 9, 9, 9, 0},
    };
    for (const Case& c : cases) {
        OpponentTrackData track = test::opponentTrack();
        // 0xFB is -5 as a signed byte. The entries used by the running and the paused row all
        // differ, so a wrong index cannot give the expected result.
        track.manoeuvrePattern[12] = 0xFB;
        track.manoeuvrePattern[1] = 0x33;
        track.manoeuvrePattern[13] = 7;
        track.manoeuvrePattern[2] = 0x44;
        track.segmentSpeed[1] = c.target;
        track.speedCap = 0x7F;
        OpponentInputs inputs = playing();
        inputs.mode = c.mode;
        inputs.playerControl = c.control;
        inputs.skill = c.skill;
        OpponentState state = resting();
        state.manoeuvreCountdown = c.countdown;
        state.manoeuvrePhase = c.phase;
        state.manoeuvreTimer = c.memory;
        state.leadByte = c.lead;
        // The 9s show whether the step wrote these bytes: in mode 0 each is replaced, if only by
        // 0, while the other mode leaves all three alone.
        state.steerLeft = state.steerRight = state.manoeuvreOverride = 9;
        stepOpponent(inputs, track, state);
        EXPECT_EQ(state.manoeuvreCountdown, c.countdownAfter) << c.name;
        EXPECT_EQ(state.manoeuvrePhase, c.phaseAfter) << c.name;
        EXPECT_EQ(state.steerLeft, c.left) << c.name;
        EXPECT_EQ(state.steerRight, c.right) << c.name;
        EXPECT_EQ(state.manoeuvreOverride, c.override_) << c.name;
        EXPECT_EQ(state.randomState, c.randomAfter) << c.name;
        // On a plain straight segment the remembered shape is 0.
        EXPECT_EQ(state.manoeuvreTimer, c.mode == 0 ? 0 : c.memory) << c.name;
    }
}

// The throttle is chosen by comparing the speed's high byte with the segment's target, after the
// target's top bit is removed and the cap applied. With e = 320, on target gives e, clearly slow
// gives 2e, a little fast gives -e and clearly fast -2e.
TEST(OpponentStepTest, ThrottleAgainstTheSegmentTarget) {
    struct Case {
        std::string name;
        std::uint16_t speed;
        std::uint8_t target, braking, countdown;
        std::int16_t throttle;  // after the speed step took its share (s when not negative)
        std::uint8_t brakingAfter, targetAfter;
    };
    // Two below the target still gives e, as in 0x3E against 0x40, while 16 below gives 2e. The
    // difference is taken as a byte, so 0xFF against 0x01 is 254, which wraps to a small excess
    // and gives only -e. Far over, the throttle is -2e either way, but the braking state ends at
    // 128 for a flagged target and at 0 for a plain one.
    const Case cases[] = {
        {"on target", 0x4000, 0x40, 0, 0, 320 - 64, 128, 0x40},
        {"a little fast", 0x4500, 0x40, 0, 0, -320, 128, 0x40},
        {"fast", 0x5000, 0x40, 0, 0, -640, 128, 0x40},
        // s = 0x90 lies 136 above t = 8.
        {"far over, flagged target", 0x9000, 0x88, 0, 0, -640, 128, 0x08},
        {"far over", 0x9000, 0x08, 0, 0, -640, 0, 0x08},
        {"wrapped far over", 0xFF00, 0x01, 0, 0, -320, 128, 0x01},
        {"slow, flagged target", 0x3000, 0xC0, 0x80, 0, 640 - 48, 0x80, 0x40},
        {"slow", 0x3000, 0x40, 0x00, 0, 640 - 48, 0x00, 0x40},
        {"slow after braking", 0x3000, 0x40, 0x80, 0, 640 - 48, 0x00, 0x40},
        {"nearly there after braking", 0x3E00, 0x40, 0xC0, 0, 320 - 62, 0xC0, 0x40},
        {"capped target", 0x5000, 0x60, 0, 0, 320 - 80, 128, 0x50},
        // The manoeuvre takes 25 off the low throttle byte: 0x0127.
        {"manoeuvre eases off", 0x4000, 0x40, 0, 3, 0x0127 - 64, 128, 0x40},
    };
    for (const Case& c : cases) {
        OpponentTrackData track = test::opponentTrack();
        track.segmentSpeed[1] = c.target;
        track.speedCap = 0x50;
        OpponentInputs inputs = playing();
        // Leaving out the manoeuvres also keeps the count-down of 3 in the last row from running;
        // it is there only to trigger the easing, 0x40 - 25 = 0x27 in the low byte.
        inputs.mode = 1;  // no manoeuvres
        OpponentState state = resting();
        state.opponentSpeed = c.speed;
        state.throttleState = c.braking;
        state.manoeuvreCountdown = c.countdown;
        stepOpponent(inputs, track, state);
        EXPECT_EQ(static_cast<std::int16_t>(state.opponentThrottle), c.throttle) << c.name;
        EXPECT_EQ(state.throttleState, c.brakingAfter) << c.name;
        EXPECT_EQ(state.targetSpeed, c.targetAfter) << c.name;
    }

    // In the air there is no throttle.
    OpponentState state = resting();
    // At 300 the three wheels hang clear of the track, so the ground flag drops. The old throttle
    // of 100 must be replaced by 0, not kept from the tick before.
    state.heights = {300, 300, 300, 0};
    state.opponentThrottle = 100;
    stepOpponent(playing(), test::opponentTrack(), state);
    EXPECT_EQ(state.opponentGroundFlag, 0);
    EXPECT_EQ(state.opponentThrottle, 0);
}

// The synthetic disk's league throttles hold the opponent at its segment's target (0x50) against
// the drag: on the target it keeps the target's high byte, from 16 below it climbs without
// passing it. A throttle far above the drag throws the speed past the target every tick.
TEST(OpponentStepTest, TheLeaguesThrottleHoldsTheTargetSpeed) {
    struct Case {
        std::string name;
        bool super;
        std::uint16_t speed, speedAfter;
    };
    // From 16 below the target the step uses twice the league's throttle e, on the target e
    // itself. The speed loss and the drag are then taken off as in the speed test, and the rest is
    // damped.
    const Case cases[] = {
        // e = 0x0140: (320 - 80) - (160 x 80 >> 6) = 40, damp 37.
        {"Normal, on target", false, 0x5000, 0x5000 + 37},
        // 2e - 64 - (128 x 64 >> 6) = 448, damp 416.
        {"Normal, below", false, 0x4000, 0x4000 + 416},
        // e = 0x0160: 352 - 80 - 200 = 72, damp 66.
        {"Super, on target", true, 0x5000, 0x5000 + 66},
        // 704 - 64 - 128 = 512, damp 476.
        {"Super, below", true, 0x4000, 0x4000 + 476},
    };
    for (const Case& c : cases) {
        OpponentTrackData track = test::opponentTrack();
        track.segmentSpeed[1] = 0x50;
        track.speedCap = 0x7F;
        OpponentInputs inputs = playing();
        inputs.mode = 1;  // no manoeuvres
        // The settings hold the low byte first and the high byte right after it, giving 0x0140 for
        // the normal league and 0x0160 for the super one.
        inputs.throttleLow = syn::leagueSettingsByte(c.super, syn::kThrottleLowByte);
        inputs.throttleHigh = syn::leagueSettingsByte(c.super, syn::kThrottleLowByte + 1);
        OpponentState state = resting();
        state.opponentSpeed = c.speed;
        stepOpponent(inputs, track, state);
        EXPECT_EQ(state.opponentSpeed, c.speedAfter) << c.name;
    }
}

TEST(OpponentStepTest, RefusesDataOutsideItsTables) {
    // Both entry points must refuse with the same exception type and the same text. The state is
    // passed by value because the steps take it by reference, so the caller's object stays
    // unchanged.
    const auto expectRefusal = [](const OpponentInputs& inputs, const OpponentTrackData& track,
                                  OpponentState state, const std::string& name) {
        EXPECT_EQ(
            fixtures::thrownMessage<std::out_of_range>([&] { stepOpponent(inputs, track, state); }),
            "Opponent driving data outside original valid domain")
            << name;
        EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                      [&] { stepOpponentDriving(inputs, track, state); }),
                  "Opponent driving data outside original valid domain")
            << name;
    };
    const OpponentTrackData track = test::opponentTrack();
    // The inputs must be playing: a standing opponent returns before the checks, and no exception
    // would come.
    OpponentInputs inputs = playing();
    inputs.skill = 32;
    expectRefusal(inputs, track, resting(), "skill 32");
    OpponentTrackData empty = track;
    empty.progress.tables.segmentCount = 0;
    expectRefusal(playing(), empty, resting(), "empty track");
    // Valid segments run from 0 to count - 1, so with four segments 4 is the first one refused.
    OpponentState outside = resting();
    outside.opponentSegment = 4;
    expectRefusal(playing(), track, outside, "segment past the count");
}

}  // namespace
}  // namespace tvn

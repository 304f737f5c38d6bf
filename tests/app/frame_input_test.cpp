/*
 * Follows input from keys and pads to the record one game step receives. Tables check the mapping
 * from virtual keys to raw codes and from pad states to menu bits. PadPoller is driven with
 * hand-written nanosecond times and a fake reader, so nothing sleeps. ShellKeyboard is fed key
 * events first and then asked for a FrameInput, which combines its held keys and typed queue with
 * a pad and a context. The last tests cover its memory of keys held at a change, where the order
 * of down, release and up calls decides what counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/amiga_raw_key.h"
#include "app/pad_poller.h"
#include "app/shell_keyboard.h"
#include "app/virtual_keys.h"

namespace tvn::app {
namespace {

// A virtual key alone does not settle the raw code. The scan code tells the two generic Shifts
// apart, and the extended flag does so for Enter and Alt. An empty raw means the key has no code.
struct RawKeyCase {
    std::string name;
    std::uint32_t virtualKey;
    std::uint32_t scanCode;
    bool extended;
    std::optional<std::uint8_t> raw;
};

class RawKeys : public ::testing::TestWithParam<RawKeyCase> {};

TEST_P(RawKeys, GiveTheOriginalKeyboardCode) {
    const RawKeyCase& c = GetParam();
    EXPECT_EQ(amigaRawKeyFromVirtualKey(c.virtualKey, c.scanCode, c.extended), c.raw);
}

// An empty optional, which is not the same as code 0x00: the Backquote row expects 0x00 as a real
// code.
constexpr std::optional<std::uint8_t> kNone;

// The two Enter rows share virtual key and scan code 0x1C and differ in the extended flag: false
// gives 0x44, true gives 0x43. Digits follow the keyboard row, so 1 to 9 give 0x01 to 0x09 and 0
// comes after them as 0x0A. GoogleTest builds test names from the name field, so each must be
// unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    AmigaRawKeyFromVirtualKey, RawKeys,
    ::testing::Values(
        RawKeyCase{"Return", vk::kEnter, 0x1C, false, 0x44},
        RawKeyCase{"NumericPadEnter", vk::kEnter, 0x1C, true, 0x43},
        RawKeyCase{"GenericShiftLeft", vk::kShift, 0x2A, false, 0x60},
        RawKeyCase{"GenericShiftRightByScanCode", vk::kShift, 0x36, false, 0x61},
        RawKeyCase{"RightShift", vk::kRightShift, 0, false, 0x61},
        RawKeyCase{"GenericAltLeft", vk::kAlt, 0x38, false, 0x64},
        RawKeyCase{"GenericAltRightByExtendedFlag", vk::kAlt, 0x38, true, 0x65},
        RawKeyCase{"RightControlIsTheOneControl", vk::kRightControl, 0, true, 0x63},
        RawKeyCase{"Escape", vk::kEscape, 0, false, 0x45},
        RawKeyCase{"Space", vk::kSpace, 0, false, 0x40}, RawKeyCase{"Up", vk::kUp, 0, true, 0x4C},
        RawKeyCase{"Down", vk::kDown, 0, true, 0x4D}, RawKeyCase{"Left", vk::kLeft, 0, true, 0x4F},
        RawKeyCase{"Right", vk::kRight, 0, true, 0x4E},
        RawKeyCase{"Digit1", vk::digit(1), 0, false, 0x01},
        RawKeyCase{"Digit9", vk::digit(9), 0, false, 0x09},
        RawKeyCase{"Digit0AfterNine", vk::digit(0), 0, false, 0x0A},
        RawKeyCase{"Q", vk::letter('Q'), 0, false, 0x10},
        RawKeyCase{"P", vk::letter('P'), 0, false, 0x19},
        RawKeyCase{"A", vk::letter('A'), 0, false, 0x20},
        RawKeyCase{"L", vk::letter('L'), 0, false, 0x28},
        RawKeyCase{"Z", vk::letter('Z'), 0, false, 0x31},
        RawKeyCase{"M", vk::letter('M'), 0, false, 0x37},
        RawKeyCase{"Numpad0", vk::numpad(0), 0, false, 0x0F},
        RawKeyCase{"Numpad1", vk::numpad(1), 0, false, 0x1D},
        RawKeyCase{"Numpad5", vk::numpad(5), 0, false, 0x2E},
        RawKeyCase{"Numpad9", vk::numpad(9), 0, false, 0x3F},
        RawKeyCase{"NumpadDecimal", vk::kDecimal, 0, false, 0x3C},
        RawKeyCase{"F1", vk::kF1, 0, false, 0x50}, RawKeyCase{"F10", vk::kF10, 0, false, 0x59},
        RawKeyCase{"Backquote", vk::kOemBackquote, 0, false, 0x00},
        RawKeyCase{"Backslash", vk::kOemBackslash, 0, false, 0x0D},
        RawKeyCase{"Quote", vk::kOemQuote, 0, false, 0x2A},
        RawKeyCase{"Oem102", vk::kOem102, 0, false, 0x30},
        RawKeyCase{"F11HasNoCode", vk::kF11, 0, false, kNone},
        RawKeyCase{"InsertHasNoCode", 0x2D, 0, true, kNone},
        RawKeyCase{"AKeyAboveTheTableHasNoCode", 0x1FF, 0, false, kNone}),
    [](const ::testing::TestParamInfo<RawKeyCase>& info) { return info.param.name; });

// Builds a plugged-in pad. Setting connected matters, because a pad with connected at 0 reads as
// no buttons whatever its other fields hold. The triggers keep their defaults, so tests that need
// them set them afterwards.
PadState padWith(std::uint16_t buttons, std::int16_t x = 0, std::int16_t y = 0) {
    PadState pad;
    pad.connected = 1;
    pad.buttons = buttons;
    pad.leftStickX = x;
    pad.leftStickY = y;
    return pad;
}

// The stick threshold is exclusive: 16000 gives nothing and 16001 gives a direction. Positive y is
// up and positive x is right. Start, Back and the right shoulder give no menu bits.
TEST(PadMenuButtons, ReadTheDpadTheStickBeyondItsThresholdAndTheFaceButtons) {
    struct Row {
        PadState pad;
        std::uint8_t bits;
    };
    const Row rows[] = {
        {PadState{}, 0},
        {[] {
             // The buttons stay set, so the expected 0 can come from connected alone.
             PadState unplugged = padWith(kPadA | kPadDpadUp);
             unplugged.connected = 0;
             return unplugged;
         }(),
         0},
        {padWith(kPadDpadUp), kMenuUp},
        {padWith(kPadDpadDown | kPadDpadRight), kMenuDown | kMenuRight},
        {padWith(0, 0, 16000), 0},
        {padWith(0, 0, 16001), kMenuUp},
        {padWith(0, 0, -16001), kMenuDown},
        {padWith(0, -16001, 0), kMenuLeft},
        {padWith(0, 16001, 0), kMenuRight},
        {padWith(kPadA | kPadB), kMenuConfirm | kMenuBack},
        {padWith(kPadStart | kPadBack | kPadRightShoulder), 0},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(padMenuButtons(rows[i].pad), rows[i].bits) << "row " << i;
    }
    // This narrower reading leaves out kMenuBack: A and B together give just the confirm bit,
    // where padMenuButtons gives both.
    EXPECT_EQ(padDirectionAndConfirmButtons(padWith(kPadA | kPadB)), kMenuConfirm);
}

// Pads that answer at chosen indices, counting the reads.
struct FakePads {
    // An empty slot acts as an unplugged pad. The index is not checked, so a poller may ask for 0
    // to 3 and nothing beyond.
    std::optional<PadState> slots[4];
    int reads = 0;
    // The reader captures this, so the FakePads object must outlive it. The count goes up before
    // the slot is looked at, so a read of an empty slot counts too.
    PadReader reader() {
        return [this](std::uint32_t index) {
            ++reads;
            return slots[index];
        };
    }
};

// One poller lives through the whole test, and each poll depends on the state left by the one
// before, so the calls cannot be reordered.
TEST(PadPoller, FindsAPadGivesNoPressesForButtonsHeldThenAndRescansOnceASecond) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    FakePads pads;
    PadPoller poller;
    pads.slots[2] = padWith(kPadStart);

    // Found at the first poll with Start held: no press for it.
    PadPoll poll = poller.poll(5, pads.reader());
    // Slots 0 and 1 are empty, so the scan goes on to index 2.
    EXPECT_EQ(poller.padIndex(), 2u);
    EXPECT_EQ(poll.state.connected, 1);
    EXPECT_EQ(poll.startPressed, 0);

    // Released and pressed again: one press, then held without a repeat.
    pads.slots[2] = padWith(0);
    // This poll has to see Start up. Without it the next poll would compare held with held and
    // report no press.
    poller.poll(10, pads.reader());
    pads.slots[2] = padWith(kPadStart | kPadBack, 1200, -300);
    poll = poller.poll(20, pads.reader());
    EXPECT_EQ(poll.startPressed, 1);
    EXPECT_EQ(poll.backPressed, 1);
    EXPECT_EQ(poll.state.leftStickX, 1200);
    EXPECT_EQ(poll.state.leftStickY, -300);
    // The slot is unchanged since time 20, so Start counts as still held.
    EXPECT_EQ(poller.poll(30, pads.reader()).startPressed, 0);

    // Pulled: one disconnection, an idle state, no scan for a second.
    pads.slots[2].reset();
    // The failed read at time 40 starts the one-second wait, so the next scan is due at 40 +
    // kSecond.
    poll = poller.poll(40, pads.reader());
    EXPECT_EQ(poll.disconnected, 1);
    EXPECT_EQ(poll.state.connected, 0);
    EXPECT_EQ(poller.padIndex(), PadPoller::kNoPad);
    // A pad answers at index 0 from here on, so zero reads in the next poll show that the wait
    // holds the scan back, not a lack of pads.
    pads.slots[0] = padWith(kPadA);
    pads.reads = 0;
    poll = poller.poll(40 + kSecond - 1, pads.reader());
    EXPECT_EQ(pads.reads, 0);
    // The disconnection was reported by the poll that noticed it and is not repeated.
    EXPECT_EQ(poll.disconnected, 0);
    EXPECT_EQ(poll.state.connected, 0);

    // A second later the lowest answering index is taken.
    pads.slots[3] = padWith(0);
    poll = poller.poll(40 + kSecond, pads.reader());
    EXPECT_EQ(poller.padIndex(), 0u);
    // Index 0 answers at once, so the scan stops after one read and never reaches the pad at index
    // 3.
    EXPECT_EQ(pads.reads, 1);
    EXPECT_EQ(poll.state.buttons, kPadA);
}

// The first scan reads all four indices. One nanosecond short of a second adds no reads, and the
// full second adds four more, which makes 8.
TEST(PadPoller, AScanThatFindsNothingWaitsASecondForTheNext) {
    FakePads pads;
    PadPoller poller;
    poller.poll(0, pads.reader());
    EXPECT_EQ(pads.reads, 4);
    poller.poll(999'999'999, pads.reader());
    EXPECT_EQ(pads.reads, 4);
    poller.poll(1'000'000'000, pads.reader());
    EXPECT_EQ(pads.reads, 8);
}

// One way of building a step's input: keys held, the pad, the context; what it must give.
struct FrameInputCase {
    std::string name;
    std::vector<std::uint32_t> keys;
    PadState pad;
    InputContext context;
    std::uint8_t menuButtons;
    // One bit per choice, counted from bit 0: digit 1 sets bit 0 and numeric pad 3 sets bit 2,
    // giving 0b101. Digit 5 sets nothing.
    std::uint8_t directChoices;
    std::uint8_t back;
    std::uint32_t raceControls;
};

class FrameInputs : public ::testing::TestWithParam<FrameInputCase> {};

// Each row starts with a new keyboard, presses its keys, then builds the input once from the row's
// context and pad.
TEST_P(FrameInputs, MapKeysAndPadToTheStepsInput) {
    const FrameInputCase& c = GetParam();
    ShellKeyboard keyboard;
    for (const std::uint32_t key : c.keys) {
        keyboard.recordKeyDown(key, false);
    }
    // Queued in every row, so each context is also checked to pass typed keys through, whether or
    // not text is being typed.
    keyboard.queueTypedKey({0x20, 1});
    const FrameInput input = keyboard.buildFrameInput(c.context, c.pad);
    EXPECT_EQ(input.menuButtons, c.menuButtons);
    EXPECT_EQ(input.directChoices, c.directChoices);
    EXPECT_EQ(input.back, c.back);
    EXPECT_EQ(input.raceControls, c.raceControls);
    EXPECT_EQ(input.typedKeys, (std::vector<TypedKey>{{0x20, 1}}));
    // The driving scheme and the leave request are copied from the context; neither keys nor pad
    // change them.
    EXPECT_EQ(input.drivingControls, static_cast<std::uint32_t>(c.context.controls));
    EXPECT_EQ(input.leaveRace, c.context.leaveRace ? 1 : 0);
}

constexpr InputContext kPlaying{};
// Differs from normal play in its driving scheme, under which the triggers count as driving input.
constexpr InputContext kModern{false, NavigationMode::Responsive, DrivingControls::Modern, false};
// While typing with responsive navigation, arrows and Enter still move through the menus, but
// letters, Space and digits belong to the text.
constexpr InputContext kTypingResponsive{true, NavigationMode::Responsive,
                                         DrivingControls::Original, false};
// While typing with original navigation, held keys give no menu bits and the pad alone navigates.
// The last member is the leave request, so this context also covers leaveRace arriving as 1.
constexpr InputContext kTypingOriginal{true, NavigationMode::Original, DrivingControls::Original,
                                       true};

// Most held keys have two readings at once, one for menus and one for driving: Space is both
// confirm and fire, D is both right bits. Enter confirms without driving. In both typing rows the
// race controls are 0, even with Up held.
INSTANTIATE_TEST_SUITE_P(
    BuildFrameInput, FrameInputs,
    ::testing::Values(
        FrameInputCase{"NothingHeld", {}, PadState{}, kPlaying, 0, 0, 0, 0},
        FrameInputCase{"ArrowsAndLettersDriveAndNavigate",
                       {vk::kUp, vk::letter('D'), vk::kSpace},
                       PadState{},
                       kPlaying,
                       kMenuUp | kMenuRight | kMenuConfirm,
                       0,
                       0,
                       kControlUp | kControlRight | kControlFire},
        FrameInputCase{"EnterConfirmsWithoutDriving",
                       {vk::kEnter, vk::letter('S')},
                       PadState{},
                       kPlaying,
                       kMenuConfirm | kMenuDown,
                       0,
                       0,
                       kControlDown},
        FrameInputCase{"DigitsAndNumericPadChooseDirectly",
                       {vk::digit(1), vk::numpad(3), vk::digit(5)},
                       PadState{},
                       kPlaying,
                       0,
                       0b101,
                       0,
                       0},
        FrameInputCase{"EscapeAndPadBAreBack", {vk::kEscape}, padWith(kPadB), kPlaying, 0, 0, 1, 0},
        FrameInputCase{"PadNavigatesAndDrivesUnderTheOriginalScheme",
                       {},
                       padWith(kPadA | kPadDpadLeft, 0, 20000),
                       kPlaying,
                       kMenuConfirm | kMenuLeft | kMenuUp,
                       0,
                       0,
                       kControlUp | kControlLeft | kControlFire},
        FrameInputCase{"ModernSchemeDrivesWithTheTriggers",
                       {},
                       [] {
                           // The stick at 20000 is past the menu threshold, so kMenuUp is expected
                           // under the Modern scheme as well. With the right trigger at 200, the
                           // race controls hold kControlUp and nothing else.
                           PadState pad = padWith(0, 0, 20000);
                           pad.rightTrigger = 200;
                           return pad;
                       }(),
                       kModern,
                       kMenuUp,
                       0,
                       0,
                       kControlUp},
        FrameInputCase{"TypingLeavesLettersToTheText",
                       {vk::letter('W'), vk::kSpace, vk::digit(1), vk::kUp, vk::kEnter},
                       padWith(kPadB | kPadDpadDown),
                       kTypingResponsive,
                       kMenuUp | kMenuConfirm | kMenuDown,
                       0,
                       1,
                       0},
        FrameInputCase{"TypingInOriginalNavigationReadsOnlyThePad",
                       {vk::kUp, vk::kEnter},
                       padWith(kPadA),
                       kTypingOriginal,
                       kMenuConfirm,
                       0,
                       0,
                       0}),
    [](const ::testing::TestParamInfo<FrameInputCase>& info) { return info.param.name; });

// Pad B raises back, as the table shows, while the pad's Back button raises padBack alone and adds
// no menu bit.
TEST(ShellKeyboard, PadBackIsItsOwnFlag) {
    ShellKeyboard keyboard;
    const FrameInput input = keyboard.buildFrameInput(kPlaying, padWith(kPadBack));
    EXPECT_EQ(input.padBack, 1);
    EXPECT_EQ(input.back, 0);
    EXPECT_EQ(input.menuButtons, 0);
}

TEST(ShellKeyboard, AKeyHeldAtAChangeIsIgnoredUntilReleasedWhileOthersWork) {
    ShellKeyboard keyboard;
    keyboard.recordKeyDown(vk::kSpace, true);
    keyboard.queueTypedKey({0x40, 1});
    // The return value holds the menu bits of what was held at the call, here Space as confirm.
    // The same call empties the typed queue and marks the held keys as ignored until they come up.
    const std::uint8_t held = keyboard.releaseKeys(PadState{}, false);
    EXPECT_EQ(held, kMenuConfirm);
    EXPECT_TRUE(keyboard.typedKeys().empty());
    EXPECT_FALSE(keyboard.isDown(vk::kSpace));

    // The key's repeats are dropped; another key counts at once.
    EXPECT_FALSE(keyboard.recordKeyDown(vk::kSpace, true));
    // The return value tells whether the press counted. The block is kept per key, so Left is
    // accepted while Space is still refused.
    EXPECT_TRUE(keyboard.recordKeyDown(vk::kLeft, true));
    FrameInput input = keyboard.buildFrameInput(kPlaying, PadState{});
    EXPECT_EQ(input.raceControls, kControlLeft);

    // Released once, it counts again.
    keyboard.recordKeyUp(vk::kSpace);
    EXPECT_TRUE(keyboard.recordKeyDown(vk::kSpace, true));
    input = keyboard.buildFrameInput(kPlaying, PadState{});
    EXPECT_EQ(input.raceControls, kControlLeft | kControlFire);
}

// Here the second argument of releaseKeys is true, which starts a wait for the whole keyboard and
// pad instead of a block on single keys.
TEST(ShellKeyboard, WaitForReleaseBlocksGameInputUntilKeysAndPadAreIdle) {
    ShellKeyboard keyboard;
    keyboard.recordKeyDown(vk::kEnter, false);
    keyboard.releaseKeys(PadState{}, true);
    ASSERT_TRUE(keyboard.waitingForRelease());

    // While waiting, only the setting and the leave request pass.
    keyboard.recordKeyDown(vk::kLeft, false);
    keyboard.queueTypedKey({0x4F, 1});
    const InputContext leaving{false, NavigationMode::Original, DrivingControls::Modern, true};
    FrameInput input = keyboard.buildFrameInput(leaving, padWith(kPadA));
    // The Left key, the pad's A and the typed key all come out as nothing: five zeros and an empty
    // list. The two 1s are the Modern setting and the leave request.
    EXPECT_EQ(input, (FrameInput{0, 0, 0, 0, 0, {}, 1, 1}));

    // Enter still held: no end. Enter up but the pad's trigger held (a driving input of the
    // Modern scheme only): no end. Everything idle: the wait ends.
    keyboard.endWaitWhenIdle(PadState{});
    EXPECT_TRUE(keyboard.waitingForRelease());
    keyboard.recordKeyUp(vk::kEnter);
    PadState trigger = padWith(0);
    trigger.leftTrigger = 255;
    keyboard.endWaitWhenIdle(trigger);
    EXPECT_TRUE(keyboard.waitingForRelease());
    keyboard.endWaitWhenIdle(padWith(0));
    EXPECT_FALSE(keyboard.waitingForRelease());
}

// The keys the system reports held when the window comes back (every virtual key is asked): a
// click holds the left mouse button, and a held Shift is reported as Shift and as left Shift. No
// key message ever releases a mouse button or names left Shift, so had they been held, the next
// wait for release (a Leave Race, the game menu in a race) would never end.
TEST(ShellKeyboard, KeysNoKeyMessageReleasesAreNotWaitedFor) {
    ShellKeyboard keyboard;
    // holdUntilReleased takes keys found held without a key-down message. All three go in, but
    // generic Shift is the one that may remain.
    for (const std::uint32_t key : {vk::kLeftButton, vk::kShift, vk::kLeftShift}) {
        keyboard.holdUntilReleased(key);
    }
    keyboard.releaseKeys(PadState{}, true);
    keyboard.endWaitWhenIdle(PadState{});
    EXPECT_TRUE(keyboard.waitingForRelease()) << "Shift itself is still held";
    // One key-up for generic Shift is enough to end the wait, which shows that neither the mouse
    // button nor left Shift was kept as held.
    keyboard.recordKeyUp(vk::kShift);
    keyboard.endWaitWhenIdle(PadState{});
    EXPECT_FALSE(keyboard.waitingForRelease());
    EXPECT_EQ(keyboard.buildFrameInput(kPlaying, PadState{}).menuButtons, 0);
    // Down is accepted straight after the wait and reaches the menu bits, so no block outlives it.
    EXPECT_TRUE(keyboard.recordKeyDown(vk::kDown, true));
    EXPECT_EQ(keyboard.buildFrameInput(kPlaying, PadState{}).menuButtons, kMenuDown);
}

}  // namespace
}  // namespace tvn::app

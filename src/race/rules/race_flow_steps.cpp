/*
 * Decides from an input snapshot and the mutable flow state whether the race goes on, pauses,
 * restarts the car or ends. The outcome comes back as a kind with a list of command words, while
 * other effects are written straight into the state, so a caller has to carry both onward. Pausing
 * and restarting after a fall are spread over several calls through bytes kept in the state. The
 * remaining functions flip the display buffers and prepare the values for a car restart.
 */
#include "race/rules/race_flow_steps.h"

#include <stdexcept>

#include "common/image_map/car_addresses.h"
#include "race/track/fixed_point_trig.h"

namespace tvn {

namespace {

constexpr std::uint8_t kShown = 0x80;
// Sets bits 7 and 6 together. In race_timing.cpp, finishFlags gets bit 7 when the opponent wins
// and bit 6 while the opponent owns the best lap, so quitting early gives up both.
constexpr std::uint8_t kFinishedByQuit = 0xC0;
constexpr std::uint32_t kBufferDistance = 32'000;
constexpr std::uint8_t kSixFieldHold = 6;

// A full list throws instead of dropping a command. The longest list built here is
// decideOuterAction's four words, against room for eleven.
void push(RaceFlowCommands& result, std::uint16_t word) {
    if (result.commandCount >= result.commands.size()) {
        throw std::logic_error("Race flow command list is full");
    }
    result.commands[result.commandCount++] = word;
}

void showMessage(RaceFlowState& state, std::uint8_t entries, std::uint8_t firstEntry) {
    state.messageShown = kShown;
    state.messageEntries = entries;
    state.messageFirstEntry = firstEntry;
}

// A race left before it was complete counts as lost by the player.
void markUnfinished(const RaceFlowInput& input, RaceFlowState& state) {
    if (input.raceComplete == 0) {
        state.finishFlags = kFinishedByQuit;
    }
}

}  // namespace

// Ends the race once bit 7 is set in both finishDone and bufferPhase, the banner countdown is
// idle, and the car is either on the ground or has a running crash counter. As flipDisplayBuffers
// toggles bufferPhase, a finished race may wait for the next flip before it ends here.
RaceFlowCommands decideOuterAction(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    const bool finishShown = ((state.bufferPhase & state.finishDone) & 0x80) != 0;
    if (!finishShown || input.bannerCountdown != 0 ||
        (input.crashCounter == 0 && input.onGround == 0)) {
        return result;
    }
    result.kind = kFlowRaceOver;
    if (input.raceComplete == 0) {
        state.bannerCode = 11;
        push(result, 0x0B00);
        state.finishFlags = kFinishedByQuit;
    }
    push(result, 0x0001);
    showMessage(state, 4, 60);
    // The argument 0x3C is 60, the same first entry that showMessage has just stored; the two must
    // stay equal.
    push(result, 0x3C02);
    state.engineStep = 0xFFF8;
    // Byte 0x1BC62 is the high byte of the word there; its low byte is left alone.
    state.driveWord &= 0x00FF;
    // The count travels in the high byte: 5 holes left give the word 0x0503.
    if (input.holeCountdown == 0x45 && input.holesLeft != 0) {
        push(result, static_cast<std::uint16_t>((input.holesLeft << 8) | 0x03));
    }
    return result;
}

RaceFlowCommands frameBoundaryCommands(RaceFlowState& state) {
    RaceFlowCommands result;
    result.kind = kFlowRaceOver;
    state.pairWordLow = 0x80;
    state.pairWordHigh = 0x80;
    push(result, 0x0005);
    push(result, 0x0004);
    push(result, 0x0006);
    return result;
}

// Works in two calls: the first sees the key and sets bit 7 of pauseWordLow, the next finds that
// bit, clears it and pauses without looking at the key again.
RaceFlowCommands stepPauseToggle(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    if ((state.pauseWordLow & 0x80) != 0) {
        state.pauseWordLow = 0x00;
        state.pauseWordHigh = 0x80;
        state.pairWordHigh = 0x80;
        push(result, 0x0004);
        state.engineStep = 0;
        // Must come before showMessage, which overwrites these three bytes with the pause message.
        state.spare = {state.messageShown, state.messageEntries, state.messageFirstEntry};
        push(result, 0x0001);
        showMessage(state, 2, 76);
        push(result, 0x0007);
        result.kind = kFlowPause;
    } else if (input.pauseKey != 0) {
        state.pauseWordLow = 0x80;
    }
    return result;
}

// The quit key is ignored while the car is in the air or off the track, unless the crash counter
// is running. A fall that has reached the ground runs down fallTimer instead: 1 becomes 0, and the
// following call would give 0xFF, so the timer stays at 0 and the restart is issued.
RaceFlowCommands stepRestartRequest(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    const std::uint8_t off = input.offTrack;
    const bool falling = (off & 0x80) != 0;
    if (input.crashCounter == 0 && falling && input.onGround != 0) {
        const std::uint8_t h = input.heightHighByte;
        // True for a signed height word below 0x0200, negative heights included.
        if ((h & 0x80) != 0 || h < 2) {
            state.fallByte = off;
        }
        // The fall timer stops at 0 (or wherever its decrement would set bit 7); the restart
        // comes on the tick it would have gone below, once the finish countdown is idle.
        const auto next = static_cast<std::uint8_t>(state.fallTimer - 1);
        if ((next & 0x80) == 0) {
            state.fallTimer = next;
        } else if (state.finishCountdown == 0) {
            result.kind = kFlowRestart;
            push(result, 0x0004);
            result.restartSegment = input.lastRoadSegment;
        }
        return result;
    }
    if (input.crashCounter == 0 && (falling || input.onGround == 0)) {
        return result;
    }
    if (input.quitKey != 0) {
        markUnfinished(input, state);
        result.kind = kFlowQuit;
        push(result, 0x0005);
    }
    return result;
}

RaceFlowCommands raceExitStep(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    result.kind = kFlowRaceOver;
    state.dmaconWord = 0x0020;
    result.exitWord = input.exitWord;
    push(result, 0x000A);
    state.opponentMode = 0;
    push(result, 0x0004);
    // With bit 7 of raceFlags clear, the holes count goes back to raceHolesLeft, dropping what the
    // race did to it.
    if ((input.raceFlags & 0x80) == 0) {
        state.holesLeft = input.raceHolesLeft;
    }
    state.pairWordHigh = 0x80;
    // Replaces bits 16 to 23 of the random state with the last output byte: state 0x12345678 and
    // output 0xAB save 0x12AB5678.
    state.savedSeed = (input.randomState & 0xFF00FFFFu) | (std::uint32_t{input.randomOutput} << 16);
    return result;
}

RaceFlowCommands raceQuitStep(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    markUnfinished(input, state);
    result.kind = kFlowQuit;
    push(result, 0x0005);
    return result;
}

// A flip starts a hold of 6, and further calls return false until something outside this function
// has brought it back to 0.
bool flipDisplayBuffers(RaceFlowState& state) {
    if (state.sixFieldHold != 0) {
        return false;
    }
    const std::uint32_t a = state.displayedScreenPointer;
    state.bufferToggle ^= 1;
    state.bufferPhase ^= 0x80;
    state.sixFieldHold = kSixFieldHold;
    // Both layouts come from the same unchanged base. With a = 100000, a set phase gives hidden
    // 132000, object 100000 and view origin 100644; a clear phase gives 100000, 132000 and 132644.
    if ((state.bufferPhase & 0x80) != 0) {
        state.hiddenScreenPointer = a + kBufferDistance;
        state.objectScreenPointer = a;
        state.bufferPhaseCopy = 0x80;
        state.viewOriginPointer = a + 644;
        state.secondScreenPointer = a + kBufferDistance;
    } else {
        state.hiddenScreenPointer = a;
        state.objectScreenPointer = a + kBufferDistance;
        state.bufferPhaseCopy = 0;
        state.viewOriginPointer = a + kBufferDistance + 644;
        state.secondScreenPointer = a;
    }
    state.secondScreenMarker = 0x80;
    return true;
}

void resetCarAtRestart(bool atSpeed, const MotionCoefficients& coefficients,
                       RestartCarState& state) {
    constexpr std::size_t kM1 = 2;  // w 0x1C234
    constexpr std::size_t kM2 = 3;  // w 0x1C236
    // w 0x1BD1A .. w 0x1BD1E in the motion block's words, which start at w 0x1BCE4.
    constexpr std::size_t kWheelWords = (car_address::kPreviousLoad - car_address::kPitch) / 2;

    // Taken before the ground heights are reset to 4096 below, since worldY and restHeight depend
    // on the old value. For b = 4096, a restart at speed gives worldY 0x200000 + 0x180000 =
    // 0x380000 and restHeight 1024.
    const std::uint32_t b = state.groundHeight2;
    state.motion.worldY = 0x100000;
    if (atSpeed) {
        state.motion.worldY = b * 512u + 0x180000u;
        state.crashCounter = 230;
    }
    state.restHeight = static_cast<std::uint16_t>(b >> 2);

    // Move the car 0x5000 along its lateral axis to the side of the road it went over (the
    // start's cleared fall side moves it the positive way): it hangs from the crane beside the
    // road, and the crane's sequence swings it back over the road as it lowers it.
    const std::int16_t d =
        (state.fallSide & 0x80) != 0 ? std::int16_t{-0x5000} : std::int16_t{0x5000};
    const auto m1 = static_cast<std::int16_t>(coefficients[kM1]);
    const auto m2 = static_cast<std::int16_t>(coefficients[kM2]);
    const auto minusM1 = static_cast<std::int16_t>(static_cast<std::uint16_t>(-m1));
    // The product is scaled as a signed 32-bit value and then added modulo 2^32, so a negative one
    // moves the car back: -10240 becomes -655360.
    state.motion.worldX += static_cast<std::uint32_t>(std::int32_t{mulQ15(m2, d)} * 64);
    state.motion.worldZ += static_cast<std::uint32_t>(std::int32_t{mulQ15(minusM1, d)} * 64);

    state.b1BB1A = 160;
    state.b1BBBB = state.fallSide;
    state.groundHeight0 = state.groundHeight1 = state.groundHeight2 = 4096;
    state.wheelHeight0 = state.wheelHeight1 = state.wheelHeight2 = 4096;
    // Clears words 27 to 29 of the motion block: (0x1BD1A - 0x1BCE4) / 2 = 27.
    for (std::size_t k = 0; k < 3; ++k) {
        state.motion.words[kWheelWords + k] = 0;
    }
}

void setRestartChainWord(RestartCarState& state) {
    state.startChain = 0x08B0;
}

std::array<std::uint32_t, 16> hideAllParticles() {
    std::array<std::uint32_t, 16> words{};
    // Each long packs two particle words of 0x00D4, which is 212.
    words.fill(0x00D400D4);
    return words;
}

}  // namespace tvn

#include "race/rules/race_flow_steps.h"

#include <stdexcept>

#include "race/track/fixed_point_trig.h"

namespace tvn {

namespace {

constexpr std::uint8_t kShown = 0x80;
constexpr std::uint8_t kFinishedByQuit = 0xC0;
constexpr std::uint32_t kBufferDistance = 32'000;
constexpr std::uint8_t kSixFieldHold = 6;

void push(RaceFlowCommands& result, std::uint16_t word) {
    if (result.commandCount >= result.commands.size()) {
        throw std::logic_error("Race flow command list is full");
    }
    result.commands[result.commandCount++] = word;
}

void showMessage(RaceFlowState& state, std::uint8_t entries, std::uint8_t firstEntry) {
    state.b1BB8E = kShown;
    state.b5E65A = entries;
    state.b5E65B = firstEntry;
}

// A race left before it was complete counts as lost by the player.
void markUnfinished(const RaceFlowInput& input, RaceFlowState& state) {
    if (input.b1BBAF == 0) {
        state.b1BBB4 = kFinishedByQuit;
    }
}

}  // namespace

RaceFlowCommands decideOuterAction(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    const bool finishShown = ((state.b1BBC8 & state.b1BB6F) & 0x80) != 0;
    if (!finishShown || input.b1BBCC != 0 || (input.b1BBDF == 0 && input.b1BB7E == 0)) {
        return result;
    }
    result.kind = kFlowRaceOver;
    if (input.b1BBAF == 0) {
        state.b1BB8C = 11;
        push(result, 0x0B00);
        state.b1BBB4 = kFinishedByQuit;
    }
    push(result, 0x0001);
    showMessage(state, 4, 60);
    push(result, 0x3C02);
    state.w1BBF4 = 0xFFF8;
    // Byte 0x1BC62 is the high byte of the word there; its low byte is left alone.
    state.w1BC62 &= 0x00FF;
    if (input.b1BB73 == 0x45 && input.b1C9CF != 0) {
        push(result, static_cast<std::uint16_t>((input.b1C9CF << 8) | 0x03));
    }
    return result;
}

RaceFlowCommands frameBoundaryCommands(RaceFlowState& state) {
    RaceFlowCommands result;
    result.kind = kFlowRaceOver;
    state.b1BB63 = 0x80;
    state.b57C5B = 0x80;
    push(result, 0x0005);
    push(result, 0x0004);
    push(result, 0x0006);
    return result;
}

RaceFlowCommands stepPauseToggle(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    if ((state.b1BBA4 & 0x80) != 0) {
        state.b1BBA4 = 0x00;
        state.b1BBB9 = 0x80;
        state.b57C5B = 0x80;
        push(result, 0x0004);
        state.w1BBF4 = 0;
        state.spare = {state.b1BB8E, state.b5E65A, state.b5E65B};
        push(result, 0x0001);
        showMessage(state, 2, 76);
        push(result, 0x0007);
        result.kind = kFlowPause;
    } else if (input.pauseKey != 0) {
        state.b1BBA4 = 0x80;
    }
    return result;
}

RaceFlowCommands stepRestartRequest(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    const std::uint8_t off = input.b1BB9C;
    const bool falling = (off & 0x80) != 0;
    if (input.b1BBDF == 0 && falling && input.b1BB7E != 0) {
        const std::uint8_t h = input.b1BCD0;
        if ((h & 0x80) != 0 || h < 2) {
            state.b1BB75 = off;
        }
        // The fall timer stops at 0 (or wherever its decrement would set bit 7); the restart
        // comes on the tick it would have gone below, once the finish countdown is idle.
        const auto next = static_cast<std::uint8_t>(state.b1BB41 - 1);
        if ((next & 0x80) == 0) {
            state.b1BB41 = next;
        } else if (state.b1BB6C == 0) {
            result.kind = kFlowRestart;
            push(result, 0x0004);
            result.restartSegment = input.b1BB9B;
        }
        return result;
    }
    if (input.b1BBDF == 0 && (falling || input.b1BB7E == 0)) {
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
    state.w69EDE = 0x0020;
    result.exitWord = input.w23C32;
    push(result, 0x000A);
    state.b5D724 = 0;
    push(result, 0x0004);
    if ((input.b1CA22 & 0x80) == 0) {
        state.b1C9CF = input.b1BBB5;
    }
    state.b57C5B = 0x80;
    state.l636B8 = (input.l625A2 & 0xFF00FFFFu) | (std::uint32_t{input.b625A6} << 16);
    return result;
}

RaceFlowCommands raceQuitStep(const RaceFlowInput& input, RaceFlowState& state) {
    RaceFlowCommands result;
    markUnfinished(input, state);
    result.kind = kFlowQuit;
    push(result, 0x0005);
    return result;
}

bool flipDisplayBuffers(RaceFlowState& state) {
    if (state.b616D8 != 0) {
        return false;
    }
    const std::uint32_t a = state.l6A584;
    state.b5DABE ^= 1;
    state.b1BBC8 ^= 0x80;
    state.b616D8 = kSixFieldHold;
    if ((state.b1BBC8 & 0x80) != 0) {
        state.l6A588 = a + kBufferDistance;
        state.l6A58C = a;
        state.b1BCC8 = 0x80;
        state.l6A590 = a + 644;
        state.l1B812 = a + kBufferDistance;
    } else {
        state.l6A588 = a;
        state.l6A58C = a + kBufferDistance;
        state.b1BCC8 = 0;
        state.l6A590 = a + kBufferDistance + 644;
        state.l1B812 = a;
    }
    state.b1B816 = 0x80;
    return true;
}

void resetCarAtRestart(bool atSpeed, const MotionCoefficients& coefficients,
                       RestartCarState& state) {
    constexpr std::size_t kM1 = 2;  // w 0x1C234
    constexpr std::size_t kM2 = 3;  // w 0x1C236
    // w 0x1BD1A .. w 0x1BD1E in the motion block's words, which start at w 0x1BCE4.
    constexpr std::size_t kWheelWords = (0x1BD1A - 0x1BCE4) / 2;

    const std::uint32_t b = state.l1BCAC;
    state.motion.worldY = 0x100000;
    if (atSpeed) {
        state.motion.worldY = b * 512u + 0x180000u;
        state.b1BBDF = 230;
    }
    state.w1BC60 = static_cast<std::uint16_t>(b >> 2);

    // Move the car 0x5000 to the side it did not fall over, along the car's lateral axis.
    const std::int16_t d =
        (state.b1BBE1 & 0x80) != 0 ? std::int16_t{-0x5000} : std::int16_t{0x5000};
    const auto m1 = static_cast<std::int16_t>(coefficients[kM1]);
    const auto m2 = static_cast<std::int16_t>(coefficients[kM2]);
    const auto minusM1 = static_cast<std::int16_t>(static_cast<std::uint16_t>(-m1));
    state.motion.worldX += static_cast<std::uint32_t>(std::int32_t{mulQ15(m2, d)} * 64);
    state.motion.worldZ += static_cast<std::uint32_t>(std::int32_t{mulQ15(minusM1, d)} * 64);

    state.b1BB1A = 160;
    state.b1BBBB = state.b1BBE1;
    state.l1BCA4 = state.l1BCA8 = state.l1BCAC = 4096;
    state.l1BC94 = state.l1BC98 = state.l1BC9C = 4096;
    for (std::size_t k = 0; k < 3; ++k) {
        state.motion.words[kWheelWords + k] = 0;
    }
}

void setRestartChainWord(RestartCarState& state) {
    state.startChain = 0x08B0;
}

std::array<std::uint32_t, 16> hideAllParticles() {
    std::array<std::uint32_t, 16> words{};
    words.fill(0x00D400D4);
    return words;
}

}  // namespace tvn

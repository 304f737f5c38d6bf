/*
 * Supports the menu tests with a one-line text of the image's menu bytes and two helpers that hold
 * an input over many frames. Both helpers stop at the first frame that reports something, so a
 * caller can inspect the state right after it.
 */
#include "session/menu_test_support.h"

#include <cstdio>

namespace tvn::test {

std::string menuBytes(const ChipRamImage& image) {
    char text[120];
    std::snprintf(text, sizeof text,
                  "page %d menu %d rows %d row %d chosen %d style %d track %d/%02X",
                  image.readByte(0x57C62), image.readByte(0x1BB8B), image.readByte(0x1BB8D),
                  image.readByte(0x1BBD6), image.readByte(0x1BBCA), image.readByte(0x5EB75),
                  image.readByte(0x1CA33), image.readByte(0x1CA21));
    return text;
}

NativeMenuAction holdFor(NativeMenuController& controller, const NativeMenuInput& input,
                         double seconds) {
    constexpr double kFrame = 0.02;
    // The 1e-9 absorbs rounding in the summed t, which could otherwise add a frame: 0.1 s gives
    // exactly five calls.
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) {
        const NativeMenuAction action = controller.advanceCompetitionMenu(input, kFrame);
        if (action != NativeMenuAction::None) {
            return action;
        }
    }
    return NativeMenuAction::None;
}

OpeningStepResult holdFor(OpeningFlow& opening, const NativeMenuInput& input, double seconds) {
    constexpr double kFrame = 0.02;
    for (double t = 0.0; t < seconds - 1e-9; t += kFrame) {
        const OpeningStepResult result = opening.advance(input, kFrame);
        if (result != OpeningStepResult::Nothing) {
            return result;
        }
    }
    return OpeningStepResult::Nothing;
}

}  // namespace tvn::test

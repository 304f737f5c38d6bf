#pragma once

#include <memory>

#include "game_session/native_game.h"

namespace tvn {

// The members the session tests set up and look at directly.
struct NativeGameAccess {
    static const NavigationRepeat& frontEndRepeat(const NativeGame& game) {
        return game.frontEndRepeat_;
    }
    static std::string& noticeText(NativeGame& game) { return game.noticeText_; }
    static double& noticeSeconds(NativeGame& game) { return game.noticeSeconds_; }
    static std::uint32_t& transitionStep(NativeGame& game) { return game.transitionStep_; }
    static PaletteFade& paletteFade(NativeGame& game) { return game.paletteFade_; }
    static double& transitionSeconds(NativeGame& game) { return game.transitionSeconds_; }
    static std::uint32_t seenRaceBits(const NativeGame& game) { return game.seenRaceBits_; }
    static std::uint32_t currentRaceBits(const NativeGame& game) { return game.currentRaceBits_; }
    static std::uint8_t quitLatch(const NativeGame& game) { return game.quitLatch_; }
    static std::unique_ptr<runtime::HallStore>& hallStore(NativeGame& game) {
        return game.hallStore_;
    }
    static const FireWait& raceEndFireWait(const NativeGame& game) { return game.raceEndFireWait_; }
    // The menu controller as a checkpoint would bring it back, at `phase`.
    static void setControllerPhase(NativeGame& game, NativeMenuPhase phase,
                                   bool competition = false) {
        NativeMenuContinuation continuation;
        continuation.phase = static_cast<std::uint32_t>(phase);
        continuation.competition = competition ? 1 : 0;
        game.menuController_ =
            std::make_unique<NativeMenuController>(*game.gameData_.image, continuation);
    }
};

}  // namespace tvn

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "game_session/native_game.h"
#include "game_session/native_game_state.h"

namespace tvn {

// The members the session tests set up and look at directly.
struct NativeGameAccess {
    static const NavigationRepeat& frontEndRepeat(const NativeGame& game) {
        return game.state().frontEndRepeat_;
    }
    static std::string& noticeText(NativeGame& game) { return game.state().notices_.text; }
    static double& noticeSeconds(NativeGame& game) { return game.state().notices_.seconds; }
    static std::unique_ptr<runtime::HallStore>& hallStore(NativeGame& game) {
        return game.state().hallStore_;
    }
    // How many front-end pages the session has drawn from a request, and the request of the page
    // it shows now (none for a page drawn from the session's own objects).
    static std::uint64_t frontEndPageDrawings(const NativeGame& game) {
        return game.state().frontEndPages_.drawings();
    }
    static std::optional<FrontEndPageRequest> frontEndPageRequest(const NativeGame& game) {
        const NativeGame::State::FrontEndPageChoice choice = game.state().chooseFrontEndPage();
        if (const auto* request = std::get_if<FrontEndPageRequest>(&choice)) {
            return *request;
        }
        return std::nullopt;
    }
    // The menu controller as a checkpoint would bring it back, at `phase`.
    static void setControllerPhase(NativeGame& game, NativeMenuPhase phase,
                                   bool competition = false) {
        NativeMenuContinuation continuation;
        continuation.phase = static_cast<std::uint32_t>(phase);
        continuation.competition = competition ? 1 : 0;
        game.state().menuController_ =
            std::make_unique<NativeMenuController>(*game.state().gameData_.image, continuation);
    }
};

}  // namespace tvn

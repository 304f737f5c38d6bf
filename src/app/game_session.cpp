#include "app/game_session.h"

#include <stdexcept>

namespace tvn::app {

std::unique_ptr<GameSession> startGameSession(const GameSessionStart&) {
    throw std::logic_error("This build has no game session");
}

}  // namespace tvn::app

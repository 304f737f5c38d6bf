#include "records/ghost/personal_best_key.h"

#include <stdexcept>
#include <tuple>

#include "storage/saved_game_selections.h"

namespace tvn::runtime {

void PersonalBestKey::validate() const {
    if (!isLowercaseHexIdentity(owner) || track > 7) {
        throw std::invalid_argument("Invalid Enhanced record");
    }
}

bool operator<(const PersonalBestKey& a, const PersonalBestKey& b) {
    // std::string compares its bytes as unsigned characters, the shorter of two equal
    // beginnings first.
    return std::tie(a.owner, a.track, a.league) < std::tie(b.owner, b.track, b.league);
}

}  // namespace tvn::runtime

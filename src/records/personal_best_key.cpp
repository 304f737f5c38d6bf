#include "records/personal_best_key.h"

#include <stdexcept>
#include <tuple>

namespace tvn::runtime {

bool isCareerIdentityText(const std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

void PersonalBestKey::validate() const {
    if (!isCareerIdentityText(owner) || track > 7) {
        throw std::invalid_argument("Invalid Enhanced record");
    }
}

bool operator<(const PersonalBestKey& a, const PersonalBestKey& b) {
    // std::string compares its bytes as unsigned characters, the shorter of two equal
    // beginnings first.
    return std::tie(a.owner, a.track, a.league) < std::tie(b.owner, b.track, b.league);
}

}  // namespace tvn::runtime

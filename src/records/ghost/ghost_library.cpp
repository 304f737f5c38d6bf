/*
 * Holds one shared, immutable lap per key; replacing or erasing it drops only the map's pointer,
 * so a lap handed out by find lives on with its holder.
 */
#include "records/ghost/ghost_library.h"

namespace tvn::runtime {

bool GhostLibrary::offer(GhostLap lap) {
    const PersonalBestKey key = lap.key();
    const auto held = laps_.find(key);
    if (held != laps_.end() && held->second->hundredths <= lap.hundredths) {
        return false;
    }
    // The key is a separate value taken before lap is moved from.
    laps_[key] = std::make_shared<const GhostLap>(std::move(lap));
    return true;
}

std::shared_ptr<const GhostLap> GhostLibrary::find(const PersonalBestKey& key) const {
    const auto held = laps_.find(key);
    return held == laps_.end() ? nullptr : held->second;
}

void GhostLibrary::erase(const PersonalBestKey& key) {
    laps_.erase(key);
}

void GhostLibrary::eraseOwner(const std::string& owner) {
    std::erase_if(laps_, [&owner](const auto& entry) { return entry.first.owner == owner; });
}

}  // namespace tvn::runtime

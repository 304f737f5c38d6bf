#pragma once

#include <map>
#include <memory>
#include <string>

#include "records/ghost/ghost_lap.h"
#include "records/ghost/personal_best_key.h"

namespace tvn::runtime {

// The session's Original personal-best ghosts, one per career, track and league; only a
// strictly faster lap (in hundredths) replaces the one held.
class GhostLibrary {
public:
    // True when the lap was kept; a lap no faster than the held one is dropped.
    bool offer(GhostLap lap);
    std::shared_ptr<const GhostLap> find(const PersonalBestKey& key) const;
    void erase(const PersonalBestKey& key);
    // Every lap whose owner is byte for byte `owner`.
    void eraseOwner(const std::string& owner);

private:
    std::map<PersonalBestKey, std::shared_ptr<const GhostLap>> laps_;
};

}  // namespace tvn::runtime

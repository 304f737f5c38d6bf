#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_session/frame_result.h"
#include "game_session/native_game.h"
#include "game_session/native_game_overlay_state.h"
#include "live/live_session.h"
#include "session/native_save_menu.h"

// The outcome census of a run: how often each thing the game can make happen did happen (a
// race won, a car contact, a hole punched into the cockpit, a promotion, a league loaded from the
// save disk, each sound started), read after every frame from the session's public state and
// its images, so that a rule that never fires in play shows as a zero.
namespace tvn::explorer {

// Every outcome the census counts, in the order its table lists them.
const std::vector<std::string>& outcomeNames();
bool isOutcomeName(const std::string& name);

// The highest values a run's races reached (not counts): the speed words of both cars.
struct RacePeaks {
    std::int32_t playerSpeed = 0;         // w 0x1BD30, signed
    std::int32_t playerBoostedSpeed = 0;  // the same while boost doubled the thrust
    std::int32_t opponentSpeed = 0;       // w 0x1BBEE, unsigned

    void take(const RacePeaks& other);
};

using OutcomeCounts = std::map<std::string, std::uint64_t>;

// Adds `more` into `into`, outcome by outcome.
void addOutcomes(OutcomeCounts& into, const OutcomeCounts& more);

class OutcomeCensus {
public:
    // After every frame, with what it reported.
    void observe(const NativeGame& game, const FrameResult& frame);
    // A file the run's stores wrote that was not there before (its path within the data
    // folder): Hall entries are counted by the ghost files the Hall stores write for them.
    void noteNewFile(const std::filesystem::path& path);

    // Every outcome, those that did not happen with 0.
    OutcomeCounts counts() const;
    const RacePeaks& peaks() const { return peaks_; }
    std::uint64_t count(const std::string& outcome) const;

private:
    // What a race's image held after the tick before, to tell what the next tick changed.
    struct RaceSnapshot {
        std::uint8_t opponentLaps = 0;
        std::uint8_t raceComplete = 0;
        std::uint8_t collision = 0;
        std::uint32_t wheelDamage = 0;
        std::uint8_t holeCountdown = 0;
        std::uint8_t thrustBlock = 0;
        std::array<std::uint8_t, 3> lapRecord{};
        std::array<std::uint8_t, 3> raceRecord{};
        std::uint32_t restarts = 0;
        std::uint32_t outerAction = 0;
        std::uint32_t originalBests = 0;
        std::uint32_t enhancedBests = 0;
    };
    // What the front end's image held after the frame before.
    struct FrontEndSnapshot {
        bool valid = false;
        bool overlay = false;  // an overlay page, which may restore a saved game's image
        bool raceShown = false;
        std::uint8_t transferDirection = 0;
        std::uint8_t division = 0;
        std::uint8_t league = 0;
        std::uint8_t localRoundsPlayed = 0;
        bool saveMenuOpen = false;
        std::vector<std::uint8_t> saveDirectory;
        std::vector<std::uint8_t> recordTables;
    };

    void observeRace(const NativeGame& game, const FrameResult& frame);
    void observeFrontEnd(const NativeGame& game);
    void countSoundStarts(const NativeGame& game, const AudioTickEvent& event);
    void add(const char* outcome, std::uint64_t times = 1) { counts_[outcome] += times; }

    OutcomeCounts counts_;
    RacePeaks peaks_;
    const void* raceScene_ = nullptr;  // the scene the race snapshot belongs to
    std::uint32_t raceTicks_ = 0;
    bool raceEnded_ = false;
    bool ghostSeen_ = false;
    RaceSnapshot race_;
    FrontEndSnapshot frontEnd_;
};

}  // namespace tvn::explorer

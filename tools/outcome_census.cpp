#include "outcome_census.h"

#include <algorithm>

#include "audio/sound_starts.h"
#include "common/image_map/car_addresses.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/opponent_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/save_menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_session/native_game_state.h"

namespace tvn::explorer {

namespace {

// The race clocks that hold the track's records while a race runs.
constexpr std::uint32_t kLapRecordClock = 14;
constexpr std::uint32_t kRaceRecordClock = 15;
// The winner code of a finished race with an opponent.
constexpr std::uint8_t kPlayerWon = 7;
constexpr std::uint8_t kOpponentWon = 11;
// The hole count-down starts at this value on the tick a hole is punched.
constexpr std::uint8_t kHolePunched = 69;
// The season end's direction byte (its league record is neither encoded nor decoded then), and
// the last transfer's direction after a decoding.
constexpr std::uint8_t kSeasonEndMark = 1;
constexpr std::uint8_t kDecoded = 128;
// The end-of-season page byte when the player won the division.
constexpr std::uint8_t kPlayerWonDivision = 11;
constexpr std::uint8_t kSuperLeague = 11;
constexpr std::uint8_t kCompetitionRace = 0x80;
// The save menu's directions and transfer kinds.
constexpr std::uint8_t kSaving = 1;
constexpr std::uint8_t kLeagueKind = 0;
constexpr std::uint8_t kHallKind = 64;
// Two record tables of 16 entries of 16 bytes, one after the other.
constexpr std::uint32_t kRecordTablesBytes = 512;
constexpr std::uint32_t kRecordEntryBytes = 16;
constexpr std::uint32_t kSoundCount = 8;
constexpr std::size_t kVolumeWrite = 5;  // of a start's ten writes; cue 3 replaces its low byte

const std::vector<std::string> kOutcomeNames = [] {
    std::vector<std::string> names = {
        "races",
        "races with an opponent",
        "race won",
        "race lost",
        "dead heat",
        "race ended incomplete",
        "race left",
        "restart",
        "opponent lap",
        "car contact",
        "damage",
        "damage hole",
        "wreck",
        "lap record",
        "race record",
        "personal best (original)",
        "personal best (enhanced)",
        "ghost race",
        "hall ghost race",
        "super league round",
        "season ended",
        "season won",
        "promotion",
        "relegation",
        "championship ended",
        "league saved",
        "league loaded",
        "championship saved",
        "championship loaded",
        "hall tables saved",
        "hall tables loaded",
        "hall table entry",
        "hall entry (original)",
        "hall entry (enhanced)",
    };
    for (std::uint32_t sound = 0; sound < kSoundCount; ++sound) {
        names.push_back("sound " + std::to_string(sound));
    }
    return names;
}();

std::array<std::uint8_t, 3> clockOf(const ChipRamImage& image, std::uint32_t clock) {
    return {image.readByte(race_address::kClockMinutes + clock),
            image.readByte(race_address::kClockSeconds + clock),
            image.readByte(race_address::kClockHundredths + clock)};
}

std::uint32_t wheelDamageOf(const ChipRamImage& image) {
    std::uint32_t sum = 0;
    for (std::uint32_t wheel = 0; wheel < 3; ++wheel) {
        sum += image.readByte(cockpit_address::kWheelDamage0 + wheel);
    }
    return sum;
}

std::vector<std::uint8_t> bytesOf(const ChipRamImage& image, std::uint32_t address,
                                  std::uint32_t length) {
    const auto view = image.view(address, length);
    return {view.begin(), view.end()};
}

// Whether `writes` from `at` are the ten writes that start `expected`, its volume aside.
bool startsSound(const std::vector<CustomChipWrite>& writes, std::size_t at,
                 const CustomChipWriteList& expected) {
    if (writes.size() - at < expected.size()) {
        return false;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CustomChipWrite& write = writes[at + i];
        if (write.address != expected[i].address ||
            (i != kVolumeWrite && write.value != expected[i].value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<std::string>& outcomeNames() {
    return kOutcomeNames;
}

bool isOutcomeName(const std::string& name) {
    return std::find(kOutcomeNames.begin(), kOutcomeNames.end(), name) != kOutcomeNames.end();
}

void RacePeaks::take(const RacePeaks& other) {
    playerSpeed = std::max(playerSpeed, other.playerSpeed);
    playerBoostedSpeed = std::max(playerBoostedSpeed, other.playerBoostedSpeed);
    opponentSpeed = std::max(opponentSpeed, other.opponentSpeed);
}

void addOutcomes(OutcomeCounts& into, const OutcomeCounts& more) {
    for (const auto& [name, count] : more) {
        into[name] += count;
    }
}

void OutcomeCensus::observe(const NativeGame& game, const FrameResult& frame) {
    observeRace(game, frame);
    observeFrontEnd(game);
}

void OutcomeCensus::noteNewFile(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension == ".tvn-hghost") {
        add("hall entry (original)");
    } else if (extension == ".tvn-eghost") {
        add("hall entry (enhanced)");
    }
}

OutcomeCounts OutcomeCensus::counts() const {
    OutcomeCounts all;
    for (const std::string& name : kOutcomeNames) {
        all[name] = count(name);
    }
    return all;
}

std::uint64_t OutcomeCensus::count(const std::string& outcome) const {
    const auto found = counts_.find(outcome);
    return found == counts_.end() ? 0 : found->second;
}

// Each tick is compared with the one before it: at 60 frames a second a frame runs at most one
// race tick, so the scene's image after the frame is the image after that tick.
void OutcomeCensus::observeRace(const NativeGame& game, const FrameResult& frame) {
    const NativeRaceScene* scene = game.liveSession().scene();
    if (scene == nullptr) {
        raceScene_ = nullptr;
        return;
    }
    const ChipRamImage& image = scene->state.image;
    if (scene != raceScene_ || scene->tickCount < raceTicks_) {
        // A new race: what it started from is the first "before".
        const ChipRamImage& start = scene->startImage;
        raceScene_ = scene;
        raceEnded_ = false;
        ghostSeen_ = false;
        race_ = RaceSnapshot{};
        race_.opponentLaps = start.readByte(race_address::kOpponentLapCounter);
        race_.raceComplete = start.readByte(race_address::kRaceComplete);
        race_.collision = start.readByte(car_address::kCollision);
        race_.wheelDamage = wheelDamageOf(start);
        race_.holeCountdown = start.readByte(cockpit_address::kHoleCountdown);
        race_.thrustBlock = start.readByte(cockpit_address::kThrustBlock);
        race_.lapRecord = clockOf(start, kLapRecordClock);
        race_.raceRecord = clockOf(start, kRaceRecordClock);
        add("races");
        if (game.state().hallChallenge()) {
            add("hall ghost race");  // a Practice race against a row of the Hall browser
        }
        if ((start.readByte(race_address::kRaceFlags) & kCompetitionRace) != 0) {
            add("races with an opponent");
            if (start.readByte(season_address::kLeague) == kSuperLeague) {
                add("super league round");
            }
        }
    }
    raceTicks_ = scene->tickCount;
    for (const AudioTickEvent& event : frame.events) {
        countSoundStarts(game, event);
        if (event.restarts > race_.restarts) {
            add("restart", event.restarts - race_.restarts);
        }
        race_.restarts = event.restarts;
        race_.outerAction = event.outerAction;
    }
    if (frame.events.empty()) {
        return;
    }
    const bool opponent = (image.readByte(race_address::kRaceFlags) & kCompetitionRace) != 0;

    const std::uint8_t opponentLaps = image.readByte(race_address::kOpponentLapCounter);
    // The first crossing starts the opponent's timing; each one after it ends a lap.
    if (opponentLaps > race_.opponentLaps && opponentLaps >= 2) {
        add("opponent lap", opponentLaps - std::max<std::uint8_t>(race_.opponentLaps, 1));
    }
    race_.opponentLaps = opponentLaps;

    // The contact sets the collision byte and the player's next step clears it: a contact
    // lasting several ticks counts once.
    const std::uint8_t collision = image.readByte(car_address::kCollision);
    if (collision != 0 && race_.collision == 0) {
        add("car contact");
    }
    race_.collision = collision;

    const std::uint32_t wheelDamage = wheelDamageOf(image);
    if (wheelDamage > race_.wheelDamage) {
        add("damage");
    }
    race_.wheelDamage = wheelDamage;

    const std::uint8_t holeCountdown = image.readByte(cockpit_address::kHoleCountdown);
    if (holeCountdown == kHolePunched && race_.holeCountdown != kHolePunched) {
        add("damage hole");
    }
    race_.holeCountdown = holeCountdown;

    // A full damage strip wrecks the car: from then on it has no thrust.
    const std::uint8_t thrustBlock = image.readByte(cockpit_address::kThrustBlock);
    if (thrustBlock != 0 && race_.thrustBlock == 0) {
        add("wreck");
    }
    race_.thrustBlock = thrustBlock;

    const auto lapRecord = clockOf(image, kLapRecordClock);
    if (lapRecord != race_.lapRecord) {
        add("lap record");
    }
    race_.lapRecord = lapRecord;
    const auto raceRecord = clockOf(image, kRaceRecordClock);
    if (raceRecord != race_.raceRecord) {
        add("race record");
    }
    race_.raceRecord = raceRecord;

    const std::uint8_t raceComplete = image.readByte(race_address::kRaceComplete);
    if (raceComplete != 0 && race_.raceComplete == 0 && opponent &&
        image.readByte(race_address::kPlayerLapCounter) == opponentLaps) {
        add("dead heat");  // both cars completed the race on the same tick
    }
    race_.raceComplete = raceComplete;

    if (const auto counters = game.liveSession().lapRecorderContext()) {
        if (counters->originalBestsStored > race_.originalBests) {
            add("personal best (original)", counters->originalBestsStored - race_.originalBests);
        }
        if (counters->enhancedBestsStored > race_.enhancedBests) {
            add("personal best (enhanced)", counters->enhancedBestsStored - race_.enhancedBests);
        }
        race_.originalBests = counters->originalBestsStored;
        race_.enhancedBests = counters->enhancedBestsStored;
    }

    if (!ghostSeen_ && game.isPersonalBestRaceActive() &&
        game.liveSession().ghostPoseAt(1.0, false).valid) {
        ghostSeen_ = true;
        add("ghost race");
    }

    const std::int16_t speed = static_cast<std::int16_t>(image.readWord(car_address::kSpeed));
    peaks_.playerSpeed = std::max<std::int32_t>(peaks_.playerSpeed, speed);
    if (image.readByte(input_address::kBoostActive) != 0) {
        peaks_.playerBoostedSpeed = std::max<std::int32_t>(peaks_.playerBoostedSpeed, speed);
    }
    if (opponent) {
        peaks_.opponentSpeed = std::max<std::int32_t>(
            peaks_.opponentSpeed, image.readWord(opponent_address::kOpponentSpeed));
    }

    if (!raceEnded_ && isTerminalOuterAction(static_cast<std::uint8_t>(race_.outerAction))) {
        raceEnded_ = true;
        if (race_.outerAction == kOuterQuit) {
            add("race left");
        } else if (raceComplete == 0) {
            add("race ended incomplete");
        } else if (opponent) {
            const std::uint8_t winner = image.readByte(race_address::kWinnerCode);
            if (winner == kPlayerWon) {
                add("race won");
            } else if (winner == kOpponentWon) {
                add("race lost");
            }
        }
    }
}

void OutcomeCensus::countSoundStarts(const NativeGame& game, const AudioTickEvent& event) {
    if (event.writes.empty()) {
        return;
    }
    const SoundEffectTable& table = game.liveSession().scene()->state.playerStepTables.soundEffects;
    std::array<CustomChipWriteList, kSoundCount> starts{};
    std::array<bool, kSoundCount> startable{};
    for (std::uint32_t sound = 0; sound < kSoundCount; ++sound) {
        SoundWords words{};
        try {
            starts[sound] = buildSampleStartWrites(sound, table, words);
            startable[sound] = true;
        } catch (const std::out_of_range&) {
            // An entry whose channel no sound chip has cannot have been started.
        }
    }
    for (std::size_t at = 0; at < event.writes.size();) {
        std::size_t length = 1;
        // Two entries with the same writes would be told apart by nothing; the first counts.
        for (std::uint32_t sound = 0; sound < kSoundCount; ++sound) {
            if (startable[sound] && startsSound(event.writes, at, starts[sound])) {
                add(kOutcomeNames[kOutcomeNames.size() - kSoundCount + sound].c_str());
                length = starts[sound].size();
                break;
            }
        }
        at += length;
    }
}

void OutcomeCensus::observeFrontEnd(const NativeGame& game) {
    const ChipRamImage& image = game.image();
    const bool raceShown =
        game.liveSession().scene() != nullptr && game.frontEndPhase() == NativeMenuPhase::Race;
    FrontEndSnapshot now;
    now.valid = true;
    now.overlay =
        game.careers().page != 0 || game.multiplayer().pageOpen() || game.hallBrowser().open;
    now.raceShown = raceShown;
    now.transferDirection = image.readByte(season_address::kTransferDirection);
    now.division = image.readByte(season_address::kDivision);
    now.league = image.readByte(season_address::kLeague);
    now.localRoundsPlayed = image.readByte(season_address::kSeasonReset);
    now.saveMenuOpen = game.saveMenu() != nullptr;
    now.saveDirectory =
        bytesOf(image, save_menu_address::kDirectory, save_menu_address::kBlockBytes);
    now.recordTables = bytesOf(image, season_address::kLapRecordTable, kRecordTablesBytes);
    const FrontEndSnapshot& before = frontEnd_;
    // A saved game restored from an overlay page replaces the image whole: only frames that
    // follow one the front end itself stepped are compared. A race's image copied back holds
    // working bytes of the race where the season keeps its own: the season's steps run at the
    // menus, never in the frame a race returns.
    const bool stepped = before.valid && !before.overlay && !now.overlay;
    if (stepped && !before.raceShown) {
        if (now.transferDirection == kSeasonEndMark && before.transferDirection != kSeasonEndMark) {
            add("season ended");
            if (image.readByte(menu_address::kEndOfSeasonPage) == kPlayerWonDivision) {
                add("season won");
            }
            if (now.league > before.league || now.division > before.division) {
                add("promotion");
            } else if (now.division < before.division && now.league == before.league) {
                add("relegation");
            }
        }
        const std::uint8_t localPlayers = image.readByte(track_address::kAdditionalLocalPlayers);
        if (localPlayers != 0 && now.localRoundsPlayed < before.localRoundsPlayed) {
            add("championship ended");  // the fourth round's end resets the season
        }
    }
    if (stepped) {
        if (before.saveMenuOpen && !now.saveMenuOpen) {
            const std::uint8_t kind = image.readByte(save_menu_address::kTransferKind);
            const bool saving = image.readByte(season_address::kSaveMenuDirection) == kSaving;
            // A save writes the slot's name into the directory; a load decodes what it read.
            const bool transferred = saving ? now.saveDirectory != before.saveDirectory
                                            : now.transferDirection == kDecoded;
            if (transferred) {
                const char* what = kind == kLeagueKind ? (saving ? "league saved" : "league loaded")
                                   : kind == kHallKind
                                       ? (saving ? "hall tables saved" : "hall tables loaded")
                                       : (saving ? "championship saved" : "championship loaded");
                add(what);
            }
        }
        for (std::uint32_t entry = 0; entry < kRecordTablesBytes; entry += kRecordEntryBytes) {
            if (!std::equal(now.recordTables.begin() + entry,
                            now.recordTables.begin() + entry + kRecordEntryBytes,
                            before.recordTables.begin() + entry)) {
                add("hall table entry");
            }
        }
    }
    frontEnd_ = std::move(now);
}

}  // namespace tvn::explorer

/*
 * Checks that a multiplayer state agrees with itself: the continuation, the image bytes and the
 * session values must all describe the same moment of the game. The checks run in a fixed order
 * because later ones lean on earlier ones: the player count is bounded before the first player's
 * number is derived from it, and the championship check relies on a division already known to be
 * at most 3. The first broken rule throws and names the failure. Nothing in the state is changed.
 */
#include "game_files/native_multiplayer_checkpoint.h"

#include <algorithm>
#include <array>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/refuse.h"
#include "records/hall/hall_name.h"

namespace tvn::runtime {

namespace {

namespace season = season_address;

// The phases a multiplayer game is saved in: the main menu and the championship's pages.
bool isMultiplayerPhase(std::uint32_t phase) {
    switch (phase) {
        case 0:
        case 5:
        case 6:
        case 7:
        case 8:
        case 12:
        case 17:
        case 18:
            return true;
        default:
            return false;
    }
}

// The page code each saved phase leaves; after a fixture's standings and at the half end it is
// the standings page or the round page.
bool pageCodeMatches(std::uint32_t phase, std::uint8_t code) {
    switch (phase) {
        case 8:
        case 18:
            return code == menu_address::kStandingsPage || code == menu_address::kRoundPage;
        case 0:
            return code == menu_address::kMainMenuPage;
        case 12:
            return code == menu_address::kRecordsPage;
        case 7:
            return code == menu_address::kSecondRacePage;
        case 17:
            return code == menu_address::kStandingsPage;
        case 5:
        case 6:
            return code == menu_address::kRoundPage;
        // No phase that passes isMultiplayerPhase gets here; a phase added there needs a case here
        // too, or its states are refused.
        default:
            return false;
    }
}

// Twelve driver numbers, each at most 11 and none twice.
bool isRosterEntry(std::uint8_t driver, std::array<bool, season::kDrivers>& seen) {
    // The range test comes first so that the lookup stays inside the array. The caller passes one
    // array per list, and twelve accepted entries mean that each driver occurs exactly once.
    if (driver >= season::kDrivers || seen[driver]) {
        return false;
    }
    seen[driver] = true;
    return true;
}

bool isNormalisedNotice(const EnhancedRecordNotice& notice) {
    if (notice.milliseconds > kMaxNoticeMilliseconds) {
        return false;
    }
    // A refused name arrives as an exception and becomes false, so validate can answer with its
    // own message; the career check lets that exception pass on.
    try {
        return normaliseHallName(notice.driverName) == notice.driverName;
    } catch (const std::invalid_argument&) {
        return false;  // a name the Hall rules refuse is no stored name either
    }
}

void checkState(const ChipRamImage& m) {
    // Counts the players beyond the first, so 1 to 7 stands for two to eight players. A career
    // image must hold 0 here, so no image satisfies both checks.
    const std::uint8_t g = m.readByte(track_address::kAdditionalLocalPlayers);
    const bool bounded =
        g >= 1 && g <= 7 && m.readByte(season::kLinkMode) == 0 &&
        m.readByte(season::kDivision) <= 3 && isLeague(m.readByte(season::kLeague)) &&
        m.readByte(track_address::kTrackId) <= 7 &&
        m.readByte(menu_address::kPracticeDivisionIndex) <= 3 &&
        m.readByte(track_address::kSelectedRow) <= 3 &&
        m.readByte(season::kHolesLeft) <= season::kFullHoles &&
        m.readByte(season::kSeasonReset) <= 3 && m.readByte(season::kPaceCarWalk) <= 2 &&
        m.readByte(race_address::kRaceBestLapPlayer) <= 11 &&
        m.readByte(race_address::kRaceBestTotalPlayer) <= 11 &&
        m.readByte(season::kDivisionRaceWinner) <= 11 &&
        m.readByte(season::kDivisionRaceFastestLap) <= 11;
    if (!bounded) {
        refuse("Invalid multiplayer state");
    }
}

void checkDrivers(const ChipRamImage& m, std::uint32_t firstPlayer) {
    // The two lists hold the same drivers in their own orders, so each needs its own record of the
    // numbers seen.
    std::array<bool, season::kDrivers> ladder{};
    std::array<bool, season::kDrivers> standings{};
    for (std::uint32_t i = 0; i < season::kDrivers; ++i) {
        const std::uint8_t ladderDriver = m.readByte(season::kLadder + i);
        const std::uint8_t standingsDriver = m.readByte(season::kStandings + i);
        if (!isRosterEntry(ladderDriver, ladder) || !isRosterEntry(standingsDriver, standings) ||
            m.readByte(season::kDriverHolesLeft + i) > season::kFullHoles) {
            refuse("Invalid multiplayer roster or damage");
        }
        // The slots below the first player take part only in the roster and damage checks above.
        if (i < firstPlayer) {
            continue;
        }
        // The players occupy the last slots of both lists. With g = 2 the first player is 9, so
        // slots 9, 10 and 11 must hold drivers 9, 10 and 11 in some order, which leaves 0 to 8 for
        // the lower slots.
        if (ladderDriver < firstPlayer || standingsDriver < firstPlayer) {
            refuse("Multiplayer standings contain an inactive driver");
        }
        // Names lie kDriverEntryBytes apart, and only the kNameBytes at the start of each step are
        // examined. The index is the driver's own number, not the driver found in the ladder slot.
        const auto name =
            m.view(race_address::kPlayerNames + season::kDriverEntryBytes * i, season::kNameBytes);
        if (std::ranges::any_of(name, [](std::uint8_t c) { return c < 0x20 || c > 0x7E; })) {
            refuse("Invalid multiplayer driver name");
        }
        if (std::ranges::all_of(name, [](std::uint8_t c) { return c == ' '; })) {
            refuse("Unnamed multiplayer driver");
        }
    }
}

void checkChampionship(const NativeMultiplayerCheckpoint& s, std::uint32_t g,
                       std::uint32_t firstPlayer) {
    const ChipRamImage& m = *s.image;
    const NativeMenuContinuation& c = s.continuation;
    const std::uint32_t half = m.readByte(season::kHalf);
    const std::uint32_t round = m.readByte(season::kRound);
    const std::uint32_t driver = m.readByte(race_startup_address::kLocalPlayer);
    // Division and league are kept both in the continuation and in the image, and the two copies
    // must agree.
    if (c.division != m.readByte(season::kDivision) || c.league != m.readByte(season::kLeague) ||
        (m.readByte(race_address::kRaceFlags) & 0x80) == 0) {
        refuse("Multiplayer championship context differs");
    }
    // There is one round per player, and the rounds played may reach twice that number. With g = 2
    // the round count is 3, the round is 0 to 2 and at most 6 rounds are played.
    if (m.readByte(season::kRoundCount) != g + 1 || round >= g + 1 || half > 1 ||
        m.readByte(season::kRoundsPlayed) > 2 * g + 2) {
        refuse("Invalid multiplayer round configuration");
    }
    const std::uint8_t first = m.readByte(season::kDivisionFirst);
    const std::uint8_t end = m.readByte(season::kDivisionEnd);
    // Two driver ranges are accepted: from the first player up to kDrivers, or 0 and 0 once a
    // track is loaded. The second is refused without a loaded track.
    const bool playersProcessed = first == firstPlayer && end == season::kDrivers;
    const bool prepared = s.trackLoaded && first == 0 && end == 0;
    if ((!playersProcessed && !prepared) || driver < firstPlayer || driver > 11) {
        refuse("Invalid multiplayer active driver configuration");
    }
    // Each division owns two neighbouring slots, the first half using the higher one: division 2
    // gives slot 5 in half 0 and slot 4 in half 1. With division at most 3 and half at most 1 the
    // slot stays within 0 to 7.
    const std::uint32_t slot = 2 * c.division + 1 - half;
    // League 11 swaps the two slots of a division for the variant only: slot 5 reads variant entry
    // 4, while the track itself still comes from entry 5.
    const std::uint32_t variantSlot = c.league == 11 ? (slot ^ 1) : slot;
    if (m.readByte(season::kPaceCars) > 11 || m.readByte(season::kPaceCars + 1) > 11 ||
        m.readByte(track_address::kTrackId) != m.readByte(menu_address::kPracticeTracks + slot) ||
        m.readByte(menu_address::kTrackVariant) !=
            m.readByte(menu_address::kDivisionTrackVariants + variantSlot)) {
        refuse("Multiplayer track configuration differs");
    }
    // Phase 18 is always a track end, and phase 8 is one only when the flag is set. The comparison
    // below therefore refuses phase 18 without the flag and any other phase with it.
    const bool trackEnd = c.phase == 18 || (c.phase == 8 && c.halfEndPending != 0);
    const std::uint8_t marker = trackEnd ? 0x80 : 0;
    // The two markers overlap only in phase 18: phase 17 sets this one alone, and phase 8 at a
    // track end sets only the half-end marker.
    const std::uint8_t championshipMarker = (c.phase == 17 || c.phase == 18) ? 0x80 : 0;
    if ((c.halfEndPending != 0) != trackEnd || m.readByte(menu_address::kHalfEndMarker) != marker ||
        m.readByte(menu_address::kChampionshipMarker) != championshipMarker) {
        refuse("Invalid multiplayer report stage");
    }
    // Drivers take their turns from 11 downwards: round 0 belongs to driver 11 and, with g = 2,
    // round 2 to driver 9, the first player. The opponent's number equals the half, 0 or 1. At a
    // track end these bytes are not compared.
    if (!trackEnd && (driver != 11 - round || m.readByte(season::kFixtureFirstDriver) != driver ||
                      m.readByte(season::kFixtureSecondDriver) != half ||
                      m.readByte(race_startup_address::kOpponent) != half)) {
        refuse("Invalid multiplayer turn");
    }
}

}  // namespace

void NativeMultiplayerCheckpoint::validate() const {
    const NativeMenuContinuation& c = continuation;
    // The last test ties competition to phase: it is zero in phase 0 and nonzero in every other
    // phase.
    if (!image || !isMultiplayerPhase(c.phase) || c.division > 3 || !isLeague(c.league) ||
        loadedTrack > 7 || !isLeague(loadedLeague) || (c.competition != 0) != (c.phase != 0)) {
        refuse("Invalid multiplayer continuation");
    }
    const ChipRamImage& m = *image;
    checkState(m);
    const std::uint32_t g = m.readByte(track_address::kAdditionalLocalPlayers);
    // Depends on checkState having run: the subtraction is unsigned, so a count of 12 would wrap
    // to 4,294,967,295. With 1 to 7 the result lies between 10 and 4.
    const std::uint32_t firstPlayer = 11 - g;
    checkDrivers(m, firstPlayer);
    for (const std::int32_t row : {c.mainMenuRow, c.practiceDivisionRow, c.diskMenuRow}) {
        if (row < -1 || row > 3) {
            refuse("Invalid multiplayer selection");
        }
    }
    for (const std::int32_t row : c.practiceTrackRow) {
        if (row < -1 || row > 2) {
            refuse("Invalid multiplayer track selection");
        }
    }
    const auto trackMap = m.view(menu_address::kPracticeTracks, 8);
    // Only the range is checked, so the same track may stand in several entries.
    if (std::ranges::any_of(trackMap, [](std::uint8_t track) { return track > 7; })) {
        refuse("Invalid multiplayer track map");
    }
    if (c.phase == 0 && (m.readByte(menu_address::kRowCountMinusTwo) > 2 ||
                         m.readByte(track_address::kMenuIdentity) != 0)) {
        refuse("Invalid multiplayer main menu");
    }
    if (!pageCodeMatches(c.phase, m.readByte(menu_address::kPageCode))) {
        refuse("Multiplayer page and report state differ");
    }
    // Competition is nonzero exactly when the phase is, so the other branch is the main menu,
    // where no track end can be pending.
    if (c.competition != 0) {
        checkChampionship(*this, g, firstPlayer);
    } else if (c.halfEndPending != 0) {
        refuse("Track-end flag outside multiplayer championship");
    }
    if (trackLoaded) {
        const std::uint8_t segments = m.readByte(track_address::kSegmentCount);
        // A loaded track belongs to phase 5 alone, and the session's track and league must match
        // the image. The spawn segment is an index, so it must lie below the segment count.
        if (c.phase != 5 || loadedTrack != m.readByte(track_address::kTrackId) ||
            loadedLeague != m.readByte(season::kLeague) || segments == 0 ||
            m.readByte(track_address::kSpawnSegment) >= segments) {
            refuse("Invalid prepared multiplayer matchup");
        }
    }
    if (pendingFinish) {
        if (c.phase != 6 || finishCanvas.size() != kFinishCanvasPixels) {
            refuse("Invalid multiplayer finish display");
        }
        // Colours are 0xRRGGBB, so the top byte of each pixel must be zero.
        if (std::ranges::any_of(finishCanvas,
                                [](std::uint32_t pixel) { return pixel > 0xFFFFFF; })) {
            refuse("Invalid multiplayer finish colour");
        }
    } else if (!finishCanvas.empty()) {
        refuse("Invalid multiplayer finish display");
    }
    // A finish reading needs the pending finish it belongs to, and neither of its times may be
    // negative.
    if (enhancedFinish &&
        (!pendingFinish || enhancedFinish->first.time < 0 || enhancedFinish->second.time < 0)) {
        refuse("Invalid multiplayer finish timing");
    }
    if (recordNotices) {
        // Both phases are nonzero, so the continuation check has already made sure that a
        // competition is running.
        if (c.phase != 6 && c.phase != 12) {
            refuse("Invalid multiplayer record notice stage");
        }
        for (const auto* notice : {&recordNotices->first, &recordNotices->second}) {
            if (*notice && !isNormalisedNotice(**notice)) {
                refuse("Invalid multiplayer record notice");
            }
        }
    }
}

}  // namespace tvn::runtime

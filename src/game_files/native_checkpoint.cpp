/*
 * Compares native game states by value and checks that a career state keeps its rules. The check
 * moves from the continuation and session values to the bytes of the image, then to the menu rows,
 * the suspended season and the record notices. The first broken rule ends it with an exception, so
 * the order decides which message a state with several faults gives.
 */
#include "game_files/native_checkpoint.h"

#include <array>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "common/refuse.h"
#include "records/hall/hall_name.h"

namespace tvn::runtime {

namespace {

// The phases a career is saved in: the main menu and the competition pages between races.
bool isCareerPhase(std::uint32_t phase) {
    return phase == 0 || (phase >= 5 && phase <= 12);
}

// The value -1 is accepted beside the rows 0 to highest: with highest 3, the values -1, 0, 1, 2
// and 3 pass.
bool isRow(std::int32_t row, std::int32_t highest) {
    return row >= -1 && row <= highest;
}

}  // namespace

bool operator==(const NativeGameState& a, const NativeGameState& b) {
    // Compares the bytes behind the pointers; comparing the unique_ptr values would make two
    // separately loaded copies of one state differ.
    const bool sameImage = a.image && b.image ? *a.image == *b.image : !a.image && !b.image;
    // A field added to NativeGameState must be added here by hand, because the defaulted
    // comparisons of the derived states rely on this operator for the shared part.
    return sameImage && a.continuation == b.continuation && a.trackLoaded == b.trackLoaded &&
           a.pendingFinish == b.pendingFinish && a.loadedTrack == b.loadedTrack &&
           a.loadedLeague == b.loadedLeague && a.finishCanvas == b.finishCanvas &&
           a.enhancedFinish == b.enhancedFinish && a.recordNotices == b.recordNotices;
}

void NativeCheckpoint::validate() const {
    const NativeMenuContinuation& c = continuation;
    // The null test stands first because everything after this block reads through the image. A
    // pending finish needs phase 6 and a full canvas of 320 x 200 = 64,000 pixels.
    if (!image || !isCareerPhase(c.phase) || c.division > 3 || !isLeague(c.league) ||
        loadedTrack > 7 || !isLeague(loadedLeague) ||
        (pendingFinish && (c.phase != 6 || finishCanvas.size() != kFinishCanvasPixels))) {
        refuse("Invalid career continuation");
    }
    const ChipRamImage& m = *image;
    // A career image is single-player: no additional local players, no link.
    if (m.readByte(track_address::kAdditionalLocalPlayers) != 0 ||
        m.readByte(season_address::kLinkMode) != 0 || m.readByte(season_address::kDivision) > 3 ||
        !isLeague(m.readByte(season_address::kLeague)) || m.readByte(track_address::kTrackId) > 7 ||
        m.readByte(menu_address::kPracticeDivisionIndex) > 3 ||
        m.readByte(track_address::kSelectedRow) > 3) {
        refuse("Invalid career state");
    }
    std::array<bool, season_address::kDrivers> seen{};
    for (std::uint32_t i = 0; i < season_address::kDrivers; ++i) {
        const std::uint8_t driver = m.readByte(season_address::kLadder + i);
        // The range test must precede the lookup, which it keeps inside the array. As each number
        // may occur once, a full pass proves that the ladder holds every driver.
        if (driver >= season_address::kDrivers || seen[driver]) {
            refuse("Invalid career drivers");
        }
        seen[driver] = true;
        // The same index also walks the first kDrivers bytes of the player name, which must be
        // printable ASCII; spaces pass.
        const std::uint8_t letter = m.readByte(season_address::kPlayerName + i);
        if (letter < 0x20 || letter > 0x7E) {
            refuse("Invalid career drivers");
        }
    }
    if (m.readByte(season_address::kHolesLeft) > season_address::kFullHoles ||
        m.readByte(season_address::kRound) > 5) {
        refuse("Invalid career damage or round");
    }
    for (const std::int32_t row : {c.mainMenuRow, c.practiceDivisionRow, c.diskMenuRow}) {
        if (!isRow(row, 3)) {
            refuse("Invalid career selection");
        }
    }
    for (const std::int32_t row : c.practiceTrackRow) {
        if (!isRow(row, 3)) {
            refuse("Invalid career selection");
        }
    }
    // Row 3 passed the loop above and is refused here with the track message, while 4 or -2 has
    // already failed with the general one.
    for (const std::int32_t row : c.practiceTrackRow) {
        if (row > 2) {
            refuse("Invalid career track selection");
        }
    }
    // Only a career at its main menu, with no competition and no finish waiting, may carry a
    // suspended season. Its bytes are not decoded here.
    if (!suspendedSeason.empty() && (c.phase != 0 || c.competition != 0 || pendingFinish)) {
        refuse("Invalid suspended-season owner");
    }
    if (recordNotices) {
        if (c.competition == 0 || (c.phase != 6 && c.phase != 12)) {
            refuse("Invalid Enhanced record notice owner");
        }
        for (const auto* notice : {&recordNotices->first, &recordNotices->second}) {
            if (!*notice) {
                continue;
            }
            // A name the Hall name rules refuse fails with their own message.
            if (normaliseHallName((*notice)->driverName) != (*notice)->driverName ||
                (*notice)->milliseconds > kMaxNoticeMilliseconds) {
                refuse("Invalid Enhanced record notice");
            }
        }
    }
}

}  // namespace tvn::runtime

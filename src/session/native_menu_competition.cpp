/*
 * Carries a competition from the main menu's choice through the pages around each race to its end.
 * startCompetitionRound opens it, competitionPageStep makes one page change for an accepted fire
 * press, and resumeAfterRace takes over when a race is done, recording the results before the
 * first result page. The path forks on localPlayers(): a season looks for the player's next
 * fixture, while a local championship goes fixture by fixture and closes a half round when none is
 * left. halfEndPending_ tells the two kinds of visit to the standings page apart.
 */
#include "common/image_map/font_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/local_championship.h"
#include "session/native_menu_controller.h"
#include "session/record_tracks.h"
#include "session/season_end.h"
#include "session/season_rounds.h"

// The competition side of the menu controller: a season or a local championship from the
// Competition choice through the pages after each race to the end of the season.
namespace tvn {

namespace {

namespace ma = menu_address;
namespace sa = season_address;

using Phase = NativeMenuPhase;
using Action = NativeMenuAction;

constexpr std::uint8_t kCompetitionChoice = 0x80;
constexpr std::uint8_t kRaceTheRound = 128;
constexpr std::uint8_t kHalfEnd = 128;

bool f1KeyDown(const ChipRamImage& image) {
    return image.readByte(input_address::kRawKeyMatrix + keyboard_address::kF1Key) != 0;
}

}  // namespace

// Does nothing outside a local championship, so competition_ must be set before the call.
// halfEndPending_ must be up to date too, since it is copied to the image here.
void NativeMenuController::writeMarkers(std::uint8_t championshipMarker) {
    if (competition_ == 0 || !localPlayers()) {
        return;
    }
    image_.writeByte(font_address::kYAdjustment, 0);
    image_.writeByte(ma::kChampionshipMarker, championshipMarker);
    image_.writeByte(ma::kHalfEndMarker, halfEndPending_ != 0 ? kHalfEnd : 0);
}

void NativeMenuController::rearmPage(std::uint8_t championshipMarker) {
    fireWait_.rearm();
    writeMarkers(championshipMarker);
}

// The player's next fixture, or the season's end when the remaining rounds hold none.
void NativeMenuController::setSeasonPageAfterFixtureSearch() {
    if (findPlayerFixture(image_)) {
        setPage(Phase::RoundPage, ma::kRoundPage);
    } else {
        applySeasonStandings(image_);
        setPage(Phase::SeasonStepsPage, ma::kStandingsPage);
    }
}

NativeMenuAction NativeMenuController::startCompetitionRound() {
    // Bit 7 of this byte makes enterMainMenu offer row 2, the competition, by default next time.
    image_.writeByte(race_address::kLastChoice, kCompetitionChoice);
    image_.writeByte(ma::kPracticeTrackChosen, 0);
    competition_ = 1;
    halfEndPending_ = 0;
    // Both are read before the season code runs; resumeAfterRace later writes division_ to the
    // image as the division processed.
    division_ = image_.readByte(sa::kDivision);
    league_ = image_.readByte(season_address::kLeague);
    if (localPlayers()) {
        startLocalChampionshipRound(image_);
        prepareLocalFixtureRace(image_);
        setPage(Phase::RoundPage, ma::kRoundPage);
    } else {
        startSeason(image_);
        setSeasonPageAfterFixtureSearch();
    }
    rearmPage(0);
    return Action::PageChanged;
}

// Picks the competition up at a round page without starting a new season and without reading the
// division and league again. A season with no player fixture left goes to its final standings
// instead.
NativeMenuAction NativeMenuController::continueSeason() {
    if (competition_ != 0 && localPlayers()) {
        prepareLocalFixtureRace(image_);
        setPage(Phase::RoundPage, ma::kRoundPage);
    } else {
        setSeasonPageAfterFixtureSearch();
    }
    rearmPage(0);
    return Action::PageChanged;
}

NativeMenuAction NativeMenuController::competitionPageStep() {
    switch (phase()) {
        case Phase::RoundPage:
            if (!f1KeyDown(image_)) {
                image_.writeByte(ma::kRoundRaced, kRaceTheRound);
                setPage(Phase::TrackPreview, ma::kPreviewPage);
                // Outside responsive mode the preview waits until these buttons have been
                // released, so the fire press that left this page does not also start the race.
                releaseLatch_ = kMenuButtons;
                return Action::ShowTrackPreview;
            }
            // F1 held on the round page gives up the player's remaining fixtures.
            image_.writeByte(ma::kRoundRaced, 0);
            if (!localPlayers()) {
                forfeitSeason(image_);
                applySeasonStandings(image_);
                setPage(Phase::SeasonStepsPage, ma::kStandingsPage);
                rearmPage(0);
                return Action::PageChanged;
            }
            // Giving up here joins the path taken when the local fixtures run out: the half-end
            // page, then the standings page, which closes the half round.
            completeLocalRound(image_);
            awardLocalRecordHolders(image_);
            halfEndPending_ = 1;
            setPhase(Phase::LocalHalfEndPage);
            rearmPage(kHalfEnd);
            return Action::PageChanged;
        case Phase::FirstRacePage: {
            // A decision held in the controller outranks the image's record flags. Either way the
            // flags are cleared before the second race page: below when the records page is
            // skipped, otherwise on leaving that page.
            const bool wanted = recordsPageDecided_ != 0
                                    ? recordsPageWanted_ != 0
                                    : image_.readByte(race_address::kRecordFlags) != 0;
            if (wanted) {
                setPage(Phase::RecordsPage, ma::kRecordsPage);
            } else {
                image_.writeByte(race_address::kRecordFlags, 0);
                setPage(Phase::SecondRacePage, ma::kSecondRacePage);
            }
            rearmPage(0);
            return Action::PageThroughBlack;
        }
        case Phase::RecordsPage:
            image_.writeByte(race_address::kRecordFlags, 0);
            setPage(Phase::SecondRacePage, ma::kSecondRacePage);
            rearmPage(0);
            return Action::PageChanged;
        case Phase::SecondRacePage:
            setPage(Phase::StandingsPage, ma::kStandingsPage);
            rearmPage(0);
            return Action::PageChanged;
        case Phase::StandingsPage:
            // This is the visit that follows the half-end page; a visit straight after a race goes
            // on to the local standings. The marker is cleared by hand because enterMainMenu
            // writes no markers.
            if (localPlayers() && halfEndPending_ != 0) {
                halfEndPending_ = 0;
                image_.writeByte(ma::kHalfEndMarker, 0);
                if (finishLocalHalfRound(image_) == LocalHalfEnd::SecondHalfFollows) {
                    return continueSeason();
                }
                enterMainMenu(true);
                return Action::PageChanged;
            }
            if (localPlayers()) {
                setPage(Phase::LocalStandingsPage, ma::kStandingsPage);
                rearmPage(kHalfEnd);
                return Action::PageChanged;
            }
            advanceSeasonRound(image_);
            setSeasonPageAfterFixtureSearch();
            rearmPage(0);
            return Action::PageChanged;
        case Phase::SeasonStepsPage:
            // Bit 7 skips the first end-of-season page: 0x80 goes straight to the last one, 0x00
            // shows both.
            setPhase((image_.readByte(ma::kEndOfSeasonPage) & 0x80) != 0
                         ? Phase::LastEndOfSeasonPage
                         : Phase::EndOfSeasonPage);
            rearmPage(0);
            return Action::PageThroughBlack;
        case Phase::EndOfSeasonPage:
            setPhase(Phase::LastEndOfSeasonPage);
            rearmPage(0);
            return Action::PageThroughBlack;
        case Phase::LastEndOfSeasonPage:
            resetSeason(image_);
            enterMainMenu(true);
            return Action::PageThroughBlack;
        case Phase::LocalStandingsPage:
            if (nextLocalFixture(image_)) {
                return continueSeason();
            }
            awardLocalRecordHolders(image_);
            // Set before rearmPage, so that writeMarkers puts 128 and not 0 in the half-end
            // marker.
            halfEndPending_ = 1;
            setPage(Phase::LocalHalfEndPage, ma::kStandingsPage);
            rearmPage(kHalfEnd);
            return Action::PageChanged;
        case Phase::LocalHalfEndPage:
            setPhase(Phase::StandingsPage);
            rearmPage(0);
            return Action::PageChanged;
        default:
            return Action::None;
    }
}

// This leads out of the Race phase, in which advance and goBack do nothing.
void NativeMenuController::resumeAfterRace() {
    if (competition_ == 0) {
        // The main menu is entered first even when a practice menu replaces it at once, because
        // this call resets the page code and the forfeit bit.
        enterMainMenu(true);
        if (image_.readByte(ma::kPracticeTrackChosen) != 0) {
            enterPracticeMenus();
        }
        return;
    }
    exchangeRecordTrack(image_, RecordExchange::Store);
    if (localPlayers()) {
        // Pairs with the swap made with `true` when the preview started the race, and comes before
        // the fixture is recorded.
        swapLocalDriverCar(image_, false);
        recordLocalFixture(image_);
        image_.writeByte(sa::kDivisionProcessed, static_cast<std::uint8_t>(division_));
        selectLocalFixtureDriver(image_);
    } else {
        runSeasonRound(image_);
        image_.writeByte(sa::kDivisionProcessed, static_cast<std::uint8_t>(division_));
        prepareSeasonPairing(image_);
    }
    setPage(Phase::FirstRacePage, ma::kRoundPage);
    rearmPage(0);
}

}  // namespace tvn

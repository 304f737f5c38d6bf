// The session's picture: which page or race picture the shell paints this frame, and the
// front-end page the menus, the opening and the save menu show.
#include <string>
#include <variant>

#include "common/image_map/font_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "common/image_map/season_addresses.h"
#include "game_session/front_end_page_request.h"
#include "game_session/native_game_state.h"
#include "overlays/hall_browser_page.h"
#include "picture/menu_pictures.h"
#include "records/enhanced/enhanced_clock_drawing.h"
#include "session/competition_pages.h"
#include "session/multiplayer_pages.h"
#include "session/name_entry_page.h"
#include "session/native_menu_pages.h"
#include "session/transition_picture.h"

namespace tvn {

namespace {

// The in-race message table's entries: the four lines of a finished race, and the two lines
// shown under the shell's game menu.
constexpr std::uint32_t kFinishedRaceMessages = 60;
// Counted from entry 60, this takes entries 60 to 63. renderFinishedRace passes both numbers on.
constexpr std::uint32_t kFinishedRaceMessageCount = 4;
constexpr std::uint32_t kGameMenuMessages = 76;
constexpr std::uint32_t kGameMenuMessageCount = 2;
constexpr std::uint32_t kLadderPage = 11;
// Passed as the league where a ladder request is built without asking the menu controller; the
// other competition request passes the controller's own league.
constexpr std::int32_t kImageLeague = -1;
// The fraction of a tick a race picture lies between its two newest frames.
constexpr double kTickSeconds = 0.12;

// An absent notice becomes an absent line, so the page request can say "no record" without a
// made-up driver or time.
std::optional<EnhancedRecordLine> recordLine(
    const std::optional<runtime::EnhancedRecordNotice>& notice) {
    if (!notice) {
        return std::nullopt;
    }
    return EnhancedRecordLine{notice->driverName, static_cast<std::int64_t>(notice->milliseconds)};
}

}  // namespace

// The first test that matches wins, so the order of the tests is the order in which pages cover
// each other: career overlay, multiplayer overlay, interstitial pages, save menu, Hall, opening,
// then the menus. The method only chooses. A page request is served later by frontEndPages_, and a
// SessionPage by drawSessionPage.
NativeGame::State::FrontEndPageChoice NativeGame::State::chooseFrontEndPage() const {
    const ChipRamImage& img = image();
    if (careers_.page != 0) {
        return SessionPage::CareerOverlay;
    }
    if (multiplayer_.pageOpen()) {
        return SessionPage::MultiplayerOverlay;
    }
    // Read from the image because the interstitial, opening and no-controller branches below need
    // a division before a menu controller is known to exist.
    const std::uint32_t division = img.readByte(season_address::kDivision);
    if (interstitial_ == Interstitial::LadderPage) {
        return CompetitionPageRequest{kLadderPage, division, kImageLeague};
    }
    if (interstitial_ == Interstitial::LocalStandings) {
        return LocalPlayersPageRequest{};
    }
    if (saveMenuBridge_.isOpen()) {
        return SessionPage::SaveMenu;
    }
    const auto phase = frontEndPhase();
    if (phase == NativeMenuPhase::HallOfFame) {
        // The browser and the original Hall page share one phase; the open flag alone decides
        // between them.
        if (hallBrowser_.open) {
            return SessionPage::HallBrowser;
        }
        return OriginalHallOfFamePageRequest{};
    }
    if (isOpeningActive()) {
        switch (openingBridge_.flow()->phase()) {
            case OpeningPhase::NameEntry:
                // Without a name entry object the switch is left, and the flow's row menu is
                // requested below instead.
                if (openingBridge_.nameEntry() != nullptr) {
                    return SessionPage::NameEntry;
                }
                break;
            case OpeningPhase::LadderPage:
                return CompetitionPageRequest{kLadderPage, division, kImageLeague};
            case OpeningPhase::OpeningStandings:
                return LocalPlayersPageRequest{};
            default:
                break;
        }
        return RowMenuPageRequest{openingBridge_.flow()->menuView()};
    }
    // The code below dereferences the controller, so this return has to stay ahead of it.
    if (!menuController_) {
        return DivisionPageRequest{division};
    }
    const NativeMenuController& controller = *menuController_;
    // In another timing category the records phase is not handled here and goes on to the tests
    // below.
    if (phase == NativeMenuPhase::RecordsPage &&
        effectiveTimingCategory() == TimingCategory::Enhanced) {
        // Without a present result both lines stay empty, and only the division is passed on.
        const bool shown = enhancedRecords_.present;
        return EnhancedRecordsPageRequest{
            controller.division(), shown ? recordLine(enhancedRecords_.bestLap) : std::nullopt,
            shown ? recordLine(enhancedRecords_.bestRace) : std::nullopt};
    }
    // A phase that has no multiplayer page kind falls through to the single-player choices below.
    if (controller.competition() && additionalLocalPlayers() != 0) {
        if (const auto kind = multiplayerPageKindOf(phase)) {
            return MultiplayerPageRequest{*kind, static_cast<std::int32_t>(controller.division()),
                                          static_cast<std::int32_t>(controller.league())};
        }
    }
    const auto phaseNumber = static_cast<std::uint32_t>(phase);
    // This relies on the numeric order of the phases: from RoundPage upwards the phase number
    // itself is the page number of the request. DiskMenu is the exception and is shown as a row
    // menu, so a phase added after RoundPage becomes a competition page unless it is excluded here
    // too.
    if (phaseNumber >= static_cast<std::uint32_t>(NativeMenuPhase::RoundPage) &&
        phase != NativeMenuPhase::DiskMenu) {
        return CompetitionPageRequest{phaseNumber, controller.division(),
                                      static_cast<std::int32_t>(controller.league())};
    }
    const bool careerMenu = saveStore_ && careers_.careerOpen && additionalLocalPlayers() == 0;
    if (phase == NativeMenuPhase::MainMenu && careerMenu) {
        // Divisions count down on screen: a stored 0 gives "Division 4" and a stored 3 gives
        // "Division 1". The third row's label follows whether a suspended season is held.
        return CareerMenuPageRequest{
            "Division " + std::to_string(4 - static_cast<std::int32_t>(division)),
            {"Hall of Fame", "Practise",
             careers_.suspendedSeason.empty() ? "Start Season" : "Resume Season"},
            controller.menuView().selectedRow};
    }
    NativeMenuView view = controller.menuView();
    if (saveStore_ && phase == NativeMenuPhase::MainMenu) {
        // Bit 0 is added to the local view, so rows the controller has already disabled stay
        // disabled and the controller itself is not changed.
        view.disabledRows |= 1;  // the Hall of Fame needs a single-player career
    }
    return RowMenuPageRequest{view};
}

// The result is a reference to a picture that a later call may overwrite. A caller that needs the
// page after changing the session has to copy it first.
const runtime::NativeMenuImage& NativeGame::State::composeFrontEndPage() {
    const FrontEndPageChoice choice = chooseFrontEndPage();
    if (const auto* request = std::get_if<FrontEndPageRequest>(&choice)) {
        return frontEndPages_.page(image(), *request);
    }
    return drawSessionPage(std::get<SessionPage>(choice));
}

// The pages drawn from the session's own objects are drawn at every call.
const runtime::NativeMenuImage& NativeGame::State::drawSessionPage(SessionPage page) {
    // The pages share sessionPage_, so the reference returned earlier shows the new page after the
    // next call. The save menu and name entry objects are used without a test here, because
    // chooseFrontEndPage picks those pages only while the save menu is open or the name entry
    // exists.
    switch (page) {
        case SessionPage::CareerOverlay:
            sessionPage_ = careerPages_.buildPage();
            break;
        case SessionPage::MultiplayerOverlay:
            sessionPage_ = multiplayerGames_.buildPage();
            break;
        case SessionPage::SaveMenu:
            sessionPage_ = saveMenuBridge_.menu()->composePage();
            break;
        case SessionPage::HallBrowser:
            sessionPage_ = drawHallBrowserPage(image(), hallBrowser_.model);
            break;
        case SessionPage::NameEntry:
            sessionPage_ = openingBridge_.nameEntry()->page();
            break;
    }
    return sessionPage_;
}

// Picks the frame's picture by priority: an overlay page, a held finish picture, a running fade,
// the track preview, the race, and last the front-end page. The returned canvas is either canvas_
// or one owned by the object that drew it.
const PresentationCanvas& NativeGame::State::displayCanvas(bool interpolate, bool menuOpen,
                                                           std::uint32_t view) {
    // Cleared for every frame and set again only in the ghost branch, so a warning cannot outlast
    // the race picture it belongs to.
    notices_.bridgeWarning = false;
    view_ = view;
    // Tested before the fade, so an open overlay stays visible while a fade is running beneath it.
    if (careers_.page != 0 || multiplayer_.pageOpen()) {
        convertMenuImageToColours(
            careers_.page != 0 ? careerPages_.buildPage() : multiplayerGames_.buildPage(), canvas_);
        return canvas_;
    }
    if (careers_.pendingFinish != 0) {
        // The clock is drawn on a copy. The stored finish canvas stays free of it, which matters
        // because checkpoints save that canvas and the enhanced reading separately.
        canvas_ = careers_.finishCanvas;
        if (effectiveTimingCategory() == TimingCategory::Enhanced) {
            const PaletteColours colours =
                coloursOfPalette(readImagePalette(image(), presentation_address::kCockpitPalette));
            const auto font = image().view(font_address::kGlyphs, font_address::kCockpitFontBytes);
            // A finish without a stored reading is drawn from a default-made one.
            runtime::drawEnhancedFinishClock(
                canvas_, runtime::CockpitFont(font.data(), runtime::kCockpitFontBytes), colours,
                careers_.enhancedFinish.value_or(runtime::EnhancedClockReading{}));
        }
        return canvas_;
    }
    // A fade shows its own kept canvas through its current colours, so no page is composed while
    // it runs.
    if (fade_.running()) {
        paintThroughPalette(fade_.palette().colours(), fade_.canvas(), canvas_);
        return canvas_;
    }
    const auto phase = frontEndPhase();
    if (phase == NativeMenuPhase::TrackPreview) {
        // Against a Hall ghost the preview carries the rival banner, which composeRivalBanner
        // builds from the same preview pixels.
        if (hallChallenge_) {
            convertMenuImageToColours(hall_.composeRivalBanner(), canvas_);
            return canvas_;
        }
        return trackPreviewColours(trackPreview_.holder());
    }
    if (phase == NativeMenuPhase::Race) {
        // Turns carried seconds into a share of a tick: 0.03 s carried gives 0.03 / 0.12 = 0.25.
        const double position = race_.carriedSeconds() / kTickSeconds;
        const PresentationView v = presentationViewOfNumber(view);
        // Tested before the ghost and the game menu, so a finished race shows its four result
        // lines even when menuOpen is set.
        if (liveSession_.isRaceOver()) {
            return renderFinishedRace(position, interpolate, v);
        }
        const bool withGhost = ghostDisplay_ && isPersonalBestRaceActive();
        if (withGhost) {
            // Without interpolation the pose is asked for at 1.0, a whole tick, whatever time is
            // carried.
            const runtime::GhostPoseReading ghost =
                liveSession_.ghostPoseAt(interpolate ? position : 1.0, interpolate);
            // The ghost hides while its recorded bridge differs from the race's.
            notices_.bridgeWarning = ghost.valid && ghost.hidden && !ghost.finished;
        }
        if (menuOpen) {
            return liveSession_.renderWithNativeOverlay(kGameMenuMessages, kGameMenuMessageCount,
                                                        position, interpolate, v, withGhost);
        }
        return withGhost ? liveSession_.renderWithGhost(position, interpolate, v)
                         : liveSession_.renderLiveFrame(position, interpolate, v);
    }
    // A kept page is shown in the colours kept with it.
    const FrontEndPageChoice choice = chooseFrontEndPage();
    if (const auto* request = std::get_if<FrontEndPageRequest>(&choice)) {
        // The returned page is not needed, but the call must come first: it makes the colours read
        // on the next line belong to this request.
        frontEndPages_.page(image(), *request);
        return frontEndPages_.colours();
    }
    convertMenuImageToColours(drawSessionPage(std::get<SessionPage>(choice)), canvas_);
    return canvas_;
}

// The last argument leaves the ghost out of the finished race; the game menu's overlay call passes
// withGhost in that place.
const PresentationCanvas& NativeGame::State::renderFinishedRace(double position, bool interpolate,
                                                                PresentationView view) {
    return liveSession_.renderWithNativeOverlay(kFinishedRaceMessages, kFinishedRaceMessageCount,
                                                position, interpolate, view, false);
}

}  // namespace tvn

// The transition sequencer: the front end never cuts from one picture to the next but fades
// out, changes the page (or starts or leaves a race) and fades in again. Each step waits for
// the running fade or its timer, does its work and starts the next fade.
#include <algorithm>
#include <stdexcept>

#include "common/image_map/competition_addresses.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "common/image_map/preview_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_files/personal_best_files.h"
#include "game_session/native_game_state.h"
#include "picture/planar_image.h"
#include "records/ghost/ghost_lap_file.h"
#include "records/ghost/ghost_track_identity.h"
#include "session/league_record.h"
#include "session/native_menu_pages.h"
#include "session/native_race_start.h"
#include "session/new_game_state.h"
#include "session/record_tracks.h"
#include "session/season_end.h"

namespace tvn {

namespace {

namespace pi = prepared_image_address;

// The fade of a finishing step: 32 steps of ten seconds complete any fade or timer.
constexpr double kFinishStepSeconds = 10.0;
// Bounds the loop in finishNavigationTransition to 32 × 10 = 320 seconds of fade time, so a chain
// that never settles ends in an exception instead of a hang.
constexpr int kFinishStepLimit = 32;
constexpr std::uint32_t kRaceScreenBlackFrames = 3;
constexpr std::uint8_t kFrontEndRunning = 128;
constexpr std::uint8_t kNewGamePageCode = 64;

// The race's background picture into both screens, as the image build leaves it.
void drawRaceScreen(ChipRamImage& image) {
    // The view covers the largest size the packed picture may have. It is decoded once and the
    // same result is copied to both screens, so they start out identical.
    const auto stream = image.view(pi::kScreenPicture, pi::kScreenPictureMaxBytes);
    const std::vector<std::uint8_t> picture = decodePlanarRle(
        stream.data(), stream.size(), pi::kPictureWidth, pi::kPictureHeight, pi::kPicturePlanes);
    image.copyIn(pi::kScreen1, picture);
    image.copyIn(pi::kScreen2, picture);
}

}  // namespace

// A continuing game opens on the local players' standings when there are several of them, and on
// the ladder page otherwise; either waits for fire.
void NativeGame::State::enterGameStartInterstitial(const runtime::NativeMenuImage& page) {
    // The wait starts afresh for either page, so that fire pressed before the page appeared does
    // not dismiss it.
    interstitialFireWait_.rearm();
    // The standings are shown without a fade, so the page passed in is used only for the ladder.
    if (additionalLocalPlayers() != 0) {
        buildOpeningStandings(image());
        interstitial_ = Interstitial::LocalStandings;
        return;
    }
    // Set while the old page is still fading: LadderFadeOut composes its next page from this
    // state. Fire cannot leave the page yet, because a running fade is handled before the
    // interstitial.
    interstitial_ = Interstitial::LadderPage;
    fade_.showPage(page);
    fade_.fadeToColourOf(competition_address::kPortraitColours);
    fade_.setStep(TransitionStep::LadderFadeOut);
}

// The timed steps wait out their seconds; every other step waits for the fade, then takes the
// step that follows it.
void NativeGame::State::stepNavigationTransition(double elapsedSeconds, FrameResult& result) {
    // False means that the current fade or timer still has time to run, so nothing changes in this
    // frame.
    if (!fade_.advance(elapsedSeconds)) {
        return;
    }
    // These two steps follow a timer and are handled here. The others end a fade and go on to
    // stepAfterFade.
    if (fade_.step() == TransitionStep::SaveMenuBlack) {
        saveMenuBridge_.openOverFade();
    } else if (fade_.step() == TransitionStep::RaceScreenBlack) {
        fade_.fadeInTo(presentation_address::kCockpitPalette);
        fade_.setStep(TransitionStep::RaceFadeIn);
    } else {
        stepAfterFade(result);
    }
}

// The track preview, or the rival's banner of a Hall challenge, fading in.
void NativeGame::State::fadeInTrackPreview() {
    // The preview must be prepared first, because the pixels below are read from its holder.
    prepareTrackPreview();
    if (hallChallenge_) {
        fade_.showPage(hall_.composeRivalBanner());
    } else {
        const auto& pixels = trackPreviewPixels(trackPreview_.holder());
        fade_.showPixels(pixels);
    }
    fade_.fadeInTo(preview_address::kPalette);
    fade_.setStep(TransitionStep::PreviewFadeIn);
}

// The faded-out race left for the menus past it, or for the Hall browser after a challenge.
void NativeGame::State::returnFromRace(FrameResult& result) {
    // The race is closed only now, behind the finished fade; leaveRace merely started that fade
    // and still needed the live scene for its last picture.
    liveSession_.exitRace(image());
    result.raceEnded = 1;
    if (hallChallenge_) {
        hall_.resume(FrameInput{});  // sets the step and the palette itself
    } else {
        menuController_->resumeAfterRace();
        fade_.fadeInToPage(composeFrontEndPage());
        fade_.setStep(TransitionStep::MenusAfterRaceFadeIn);
    }
}

// Does the work that belongs behind a finished fade and starts the next one. A typical chain is
// BlackPageFadeOut, which composes the new page, then BlackPageFadeIn, which falls to the default
// case and ends at None.
void NativeGame::State::stepAfterFade(FrameResult& result) {
    ChipRamImage& img = image();
    // Reads the division at the moment of the call, so changes made to the image earlier in a case
    // show up on the page.
    const auto divisionPage = [&](bool withTitle) {
        return composeDivisionPage(img, img.readByte(season_address::kDivision), withTitle);
    };
    switch (fade_.step()) {
        case TransitionStep::PreviewFadeOut:
            fadeInTrackPreview();
            break;
        case TransitionStep::RaceFadeOut:
            // The race must exist before its first canvas can be rendered. The canvas then waits
            // three frames under RaceScreenBlack before the cockpit palette fades in.
            beginRace();
            fade_.showCanvas(
                liveSession_.renderPaletteCanvas(false, presentationViewOfNumber(view_)));
            fade_.startTimer(originalFramesToSeconds(kRaceScreenBlackFrames, 0));
            fade_.setStep(TransitionStep::RaceScreenBlack);
            break;
        case TransitionStep::RaceFadeIn:
            // Reported at the end of the fade-in, not when beginRace ran. With the step at None,
            // the next front-end step can reach the race.
            result.raceStarted = 1;
            fade_.setStep(TransitionStep::None);
            break;
        case TransitionStep::RaceEndFadeOut:
            returnFromRace(result);
            break;
        case TransitionStep::BlackPageFadeOut:
            fade_.fadeInToPage(composeFrontEndPage());
            fade_.setStep(TransitionStep::BlackPageFadeIn);
            break;
        case TransitionStep::DivisionPageFadeOut:
            // The opening uses this step as well, while it is still active; once the menus have
            // taken over, the division page follows instead.
            fade_.fadeInToPage(isOpeningActive() ? composeFrontEndPage() : divisionPage(true));
            fade_.setStep(TransitionStep::DivisionPageFadeIn);
            break;
        case TransitionStep::HallOfFameFadeOut:
            // An open browser needs no tables loaded into the image, so the track preview can
            // stay.
            if (!hallBrowser_.open) {
                loadHallOfFameTables(img);
                // The record tables lie over the loaded track's segment types and base heights.
                trackPreview_.reset();
            }
            fade_.fadeInToPage(composeFrontEndPage());
            fade_.setStep(TransitionStep::HallOfFameFadeIn);
            break;
        case TransitionStep::MenuFadeOut: {
            // Written before the page is composed, so that the image is already in menu mode by
            // then.
            img.writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
            // A single player with an open career returns to the composed front-end page; the
            // others get the division page with its title.
            const bool careerMenu =
                saveStore_ && careers_.careerOpen && additionalLocalPlayers() == 0;
            fade_.showPage(careerMenu ? composeFrontEndPage() : divisionPage(true));
            fade_.fadeInTo(menu_address::kPalette);
            fade_.setStep(TransitionStep::MenuFadeIn);
            break;
        }
        case TransitionStep::LadderFadeOut:
            fade_.showPage(composeFrontEndPage());
            fade_.fadeInTo(competition_address::kPortraitColours);
            fade_.setStep(TransitionStep::LadderFadeIn);
            break;
        case TransitionStep::ContinuedGameFadeOut:
        case TransitionStep::NewGameFadeOut:
            img.writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
            // Both cases share this code, and the step still holds the finished fade. It must be
            // read before setStep replaces it: only a continued game gets the title.
            fade_.showPage(divisionPage(fade_.step() == TransitionStep::ContinuedGameFadeOut));
            fade_.fadeInTo(menu_address::kPalette);
            // A continued game goes on to its interstitial after the fade-in, while a new game
            // simply ends there.
            fade_.setStep(fade_.step() == TransitionStep::ContinuedGameFadeOut
                              ? TransitionStep::ContinuedGameFadeIn
                              : TransitionStep::DivisionPageFadeIn);
            break;
        case TransitionStep::ContinuedGameFadeIn: {
            const runtime::NativeMenuImage page = divisionPage(true);
            // Cleared first, because enterGameStartInterstitial may set LadderFadeOut. In the
            // opposite order that step would be wiped out.
            fade_.setStep(TransitionStep::None);
            enterGameStartInterstitial(page);
            break;
        }
        default:
            // Fade-in steps with nothing left to do arrive here and end the transition.
            fade_.setStep(TransitionStep::None);
            break;
    }
}

void NativeGame::State::finishNavigationTransition(FrameResult& result) {
    if (!fade_.running()) {
        return;
    }
    // One pass can start the next fade, so the loop follows the whole chain: RaceFadeOut,
    // RaceScreenBlack and RaceFadeIn take three passes when each ends within its ten seconds.
    for (int n = 0; n < kFinishStepLimit && fade_.running(); ++n) {
        stepNavigationTransition(kFinishStepSeconds, result);
    }
    if (fade_.running()) {
        throw std::logic_error("Navigation transition did not complete");
    }
}

// Sets up the race behind the black screen: saves and the multiplayer checkpoint first, while the
// image still holds the state before the race, then the race itself, then ghosts and records.
void NativeGame::State::beginRace() {
    ChipRamImage& img = image();
    if (saveStore_) {
        flushSaves(false);
    }
    const bool competition = menuController_ && menuController_->competition();
    // The checkpoint has to be captured before startNativeRace changes the image. It is stored
    // only for an open multiplayer game that is not on a practice run.
    if (preRaceMultiplayerCheckpointArmed_ && competition && additionalLocalPlayers() != 0) {
        capturePreRaceMultiplayerCheckpoint();
        if (multiplayerStore_ && multiplayer_.gameOpen && !multiplayer_.practiceRun) {
            multiplayer_.checkpoint = preRaceMultiplayerCheckpoint_;
            multiplayerStore_->saveGame(multiplayer_.openGame.identity, multiplayer_.openGame.name,
                                        multiplayer_.openGame.savedTime, multiplayer_.checkpoint,
                                        multiplayer_.openGame.folder);
            // The flush above ran before this checkpoint was handed to the store, so another one
            // is needed.
            flushSaves(false);
        }
    }
    trackPreview_.reset();
    drawRaceScreen(img);
    startNativeRace(img, NativeRaceStartServices{});
    liveSession_.beginLiveScene(img, gameData_.payload, recordingsFolder_);

    // Cleared before the ghost is read, since the notice about an unusable ghost is raised below
    // and has to survive.
    personalBests_.startRace();
    notices_.clear();

    if (careers_.careerOpen && saveStore_ && additionalLocalPlayers() == 0) {
        // The league part is reduced to 0 or 1: a league byte of 3 gives the same key as 1.
        const runtime::PersonalBestKey key{
            careers_.openCareer.identity, img.readByte(track_address::kTrackId),
            static_cast<std::uint8_t>(img.readByte(season_address::kLeague) != 0 ? 1 : 0)};
        const std::uint64_t trackId = runtime::ghostTrackIdentity(gameData_.payload);
        const runtime::SavedGameRead read = runtime::loadGhost(*saveStore_, key, trackId);
        personalBests_.countFor(key, read.state);
        std::optional<std::uint32_t> stored;
        using State = runtime::SavedGameFileState;
        // Only these two states yield a lap. Damaged and unsupported files raise a notice, and
        // other states pass silently with stored left empty.
        if (read.state == State::Valid || read.state == State::Recovered) {
            runtime::GhostLap lap = runtime::readGhostLapFor(read.payload, key, trackId);
            // Read before the lap is moved into the library.
            stored = lap.hundredths;
            ghostLibrary_.offer(std::move(lap));
        } else if (read.state == State::Damaged || read.state == State::Unsupported) {
            showNotice(savedGhostUnavailableNotice());
        }
        // A faster lap of this session, or a repair of a recovered file; a file written by a
        // newer version is never overwritten, its best stays for this session only.
        if (const auto held = ghostLibrary_.find(key);
            held && read.state != State::Unsupported &&
            (read.state != State::Valid || !stored || held->hundredths < *stored)) {
            // With a valid stored lap of 6512 hundredths, a held lap of 6480 is written and one of
            // 6512 is not. A recovered file is rewritten even when the times are equal.
            runtime::saveGhost(*saveStore_, *held);
        }
        // Stays null outside a Hall challenge that has an original, and is passed on like that.
        std::shared_ptr<const runtime::PinnedGhostTarget> rival;
        if (hallChallenge_ && hallChallenge_->original) {
            rival = hallChallenge_->original->ghost;
        }
        liveSession_.startLapRecording(
            ghostLibrary_,
            runtime::LapRecordingContext{key.owner, key.track, key.league != 0, competition,
                                         trackId},
            rival);
    }
    if (hallStore_) {
        records_.startHallCapture(menuController_ && menuController_->competition());
    }
    records_.startRace(image(), effectiveTimingCategory());
    passTimingToLiveSession();
    liveSession_.setPanelVariant(1);
    // Started last, when the live scene, the recording and the records are all in place.
    race_.start();
}

// Only begins the way out: it fades the last race picture to black, and returnFromRace does the
// rest when RaceEndFadeOut is over.
void NativeGame::State::leaveRace() {
    // The scene can be null, in which case the race counts as not finished.
    const bool finished = liveSession_.scene() != nullptr &&
                          liveSession_.scene()->state.outerAction == kOuterFinished;
    fade_.showCanvas(liveSession_.renderPaletteCanvas(finished, presentationViewOfNumber(view_)));
    fade_.palette().fadeToColour(0);
    fade_.setStep(TransitionStep::RaceEndFadeOut);
    // Time left over from this race must not be carried into the next one.
    race_.dropCarriedTime();
    resetNavigationInput(FrameInput{});
}

void NativeGame::State::prepareTrackPreview() {
    const bool competition = menuController_ && menuController_->competition();
    // Any one of these allows reuse; only a classic session with no save store and no armed
    // checkpoint passes false.
    const bool reuse = saveStore_ != nullptr || responsive() || preRaceMultiplayerCheckpointArmed_;
    trackPreview_.prepare(image(), competition, reuse,
                          image().readByte(menu_address::kPreviewViewIndex));
}

// Three ways lead on from here: a new game while F1 is held, a league continued from its record
// straight to the interstitial, or the division page first and the interstitial after its fade-in.
void NativeGame::State::applyGameStartChoice(const runtime::NativeMenuImage& page) {
    ChipRamImage& img = image();
    trackPreview_.reset();
    if (img.readByte(input_address::kRawKeyMatrix + keyboard_address::kF1Key) != 0) {
        // F1 held: a new game from the opening.
        resetSeason(img);
        // The driver table is restored from its copy before initialiseNewGameState works on the
        // image.
        img.copyIn(season_address::kDriverTable,
                   img.view(season_address::kDriverTableCopy, season_address::kDriverTableBytes));
        initialiseNewGameState(img);
        img.writeByte(season_address::kLinkMode, 0);
        img.writeByte(menu_address::kPageCode, kNewGamePageCode);
        // A mode that is already nonzero is kept as it is.
        if (img.readByte(season_address::kFrontEndMode) == 0) {
            img.writeByte(season_address::kFrontEndMode, kFrontEndRunning);
        }
        // The opening is built over the image as it stands, so the resets above have to come
        // first. The menu controller is dropped as well; the opening creates a new one when it
        // ends.
        openingBridge_.restartWithoutNames();
        menuController_.reset();
        resetNavigationInput(FrameInput{});
        // The caller composed this page before the resets, so the fade still starts from the old
        // picture.
        fade_.showPage(page);
        fade_.fadeToColourOf(menu_address::kPalette);
        fade_.setStep(TransitionStep::NewGameFadeOut);
        return;
    }
    if (continueLeagueFromRecord(img)) {
        enterGameStartInterstitial(page);
        return;
    }
    fade_.showPage(page);
    fade_.fadeToColourOf(menu_address::kPalette);
    fade_.setStep(TransitionStep::ContinuedGameFadeOut);
}

}  // namespace tvn

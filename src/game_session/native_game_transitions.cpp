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
constexpr int kFinishStepLimit = 32;
constexpr std::uint32_t kRaceScreenBlackFrames = 3;
constexpr std::uint8_t kFrontEndRunning = 128;
constexpr std::uint8_t kNewGamePageCode = 64;

// The race's background picture into both screens, as the image build leaves it.
void drawRaceScreen(ChipRamImage& image) {
    const auto stream = image.view(pi::kScreenPicture, pi::kScreenPictureMaxBytes);
    const std::vector<std::uint8_t> picture = decodePlanarRle(
        stream.data(), stream.size(), pi::kPictureWidth, pi::kPictureHeight, pi::kPicturePlanes);
    image.copyIn(pi::kScreen1, picture);
    image.copyIn(pi::kScreen2, picture);
}

}  // namespace

void NativeGame::State::fadeToColourOf(std::uint32_t paletteAddress) {
    paletteFade_.fadeToColour(readImagePalette(image(), paletteAddress)[0]);
}

void NativeGame::State::fadeInTo(std::uint32_t paletteAddress) {
    paletteFade_.fadeToPalette(readImagePalette(image(), paletteAddress));
}

void NativeGame::State::showPage(const runtime::NativeMenuImage& page) {
    transitionCanvas_.assign(page.pixels.begin(), page.pixels.end());
}

// A continuing game opens on the local players' standings when there are several of them, and on
// the ladder page otherwise; either waits for fire.
void NativeGame::State::enterGameStartInterstitial(const runtime::NativeMenuImage& page) {
    interstitialFireWait_.rearm();
    if (additionalLocalPlayers() != 0) {
        buildOpeningStandings(image());
        interstitial_ = Interstitial::LocalStandings;
        return;
    }
    interstitial_ = Interstitial::LadderPage;
    showPage(page);
    fadeToColourOf(competition_address::kPortraitColours);
    transitionStep_ = TransitionStep::LadderFadeOut;
}

// The new page is what the fade in shows.
void NativeGame::State::fadeInToPage(const runtime::NativeMenuImage& page) {
    showPage(page);
    paletteFade_.fadeToPalette(originalPaletteOfColours(page.colours));
}

// The timed steps wait out their seconds; every other step waits for the fade, then takes the
// step that follows it.
void NativeGame::State::stepNavigationTransition(double elapsedSeconds, FrameResult& result) {
    if (transitionStep_ == TransitionStep::SaveMenuBlack ||
        transitionStep_ == TransitionStep::RaceScreenBlack) {
        transitionSeconds_ -= elapsedSeconds;
        if (transitionSeconds_ > 0.0) {
            return;
        }
        if (transitionStep_ == TransitionStep::SaveMenuBlack) {
            openSaveMenuOverFadedPage();
        } else {
            fadeInTo(presentation_address::kCockpitPalette);
            transitionStep_ = TransitionStep::RaceFadeIn;
        }
        return;
    }
    paletteFade_.advance(elapsedSeconds);
    if (!paletteFade_.active()) {
        stepAfterFade(result);
    }
}

// The save menu opens over the page the fade left, in the fade's colours.
void NativeGame::State::openSaveMenuOverFadedPage() {
    runtime::NativeMenuImage page;
    for (std::size_t i = 0; i < page.pixels.size() && i < transitionCanvas_.size(); ++i) {
        page.pixels[i] = static_cast<std::uint8_t>(transitionCanvas_[i] & 0xFF);
    }
    page.colours = paletteFade_.colours();
    saveMenu_ = std::make_unique<NativeSaveMenu>(image(), saveMenuBridge_.saveKind == 1, page);
    saveMenu_->setNavigationMode(static_cast<std::uint32_t>(navigationMode_));
    transitionStep_ = TransitionStep::None;
}

// The track preview, or the rival's banner of a Hall challenge, fading in.
void NativeGame::State::fadeInTrackPreview() {
    prepareTrackPreview();
    if (hallChallenge_) {
        showPage(hall_.composeRivalBanner());
    } else {
        const auto& pixels = trackPreviewPixels(trackPreview_.holder());
        transitionCanvas_.assign(pixels.begin(), pixels.end());
    }
    fadeInTo(preview_address::kPalette);
    transitionStep_ = TransitionStep::PreviewFadeIn;
}

// The faded-out race left for the menus past it, or for the Hall browser after a challenge.
void NativeGame::State::returnFromRace(FrameResult& result) {
    liveSession_.exitRace(image());
    result.raceEnded = 1;
    if (hallChallenge_) {
        hall_.resume(FrameInput{});  // sets the step and the palette itself
    } else {
        menuController_->resumeAfterRace();
        fadeInToPage(composeFrontEndPage());
        transitionStep_ = TransitionStep::MenusAfterRaceFadeIn;
    }
}

void NativeGame::State::stepAfterFade(FrameResult& result) {
    ChipRamImage& img = image();
    const auto divisionPage = [&](bool withTitle) {
        return composeDivisionPage(img, img.readByte(season_address::kDivision), withTitle);
    };
    switch (transitionStep_) {
        case TransitionStep::PreviewFadeOut:
            fadeInTrackPreview();
            break;
        case TransitionStep::RaceFadeOut:
            beginRace();
            transitionCanvas_ =
                liveSession_.renderPaletteCanvas(false, presentationViewOfNumber(view_));
            transitionSeconds_ = originalFramesToSeconds(kRaceScreenBlackFrames, 0);
            transitionStep_ = TransitionStep::RaceScreenBlack;
            break;
        case TransitionStep::RaceFadeIn:
            result.raceStarted = 1;
            transitionStep_ = TransitionStep::None;
            break;
        case TransitionStep::RaceEndFadeOut:
            returnFromRace(result);
            break;
        case TransitionStep::BlackPageFadeOut:
            fadeInToPage(composeFrontEndPage());
            transitionStep_ = TransitionStep::BlackPageFadeIn;
            break;
        case TransitionStep::DivisionPageFadeOut:
            fadeInToPage(isOpeningActive() ? composeFrontEndPage() : divisionPage(true));
            transitionStep_ = TransitionStep::DivisionPageFadeIn;
            break;
        case TransitionStep::HallOfFameFadeOut:
            if (!hallBrowser_.open) {
                loadHallOfFameTables(img);
                // The record tables lie over the loaded track's segment types and base heights.
                trackPreview_.reset();
            }
            fadeInToPage(composeFrontEndPage());
            transitionStep_ = TransitionStep::HallOfFameFadeIn;
            break;
        case TransitionStep::MenuFadeOut: {
            img.writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
            const bool careerMenu =
                saveStore_ && careers_.careerOpen && additionalLocalPlayers() == 0;
            showPage(careerMenu ? composeFrontEndPage() : divisionPage(true));
            fadeInTo(menu_address::kPalette);
            transitionStep_ = TransitionStep::MenuFadeIn;
            break;
        }
        case TransitionStep::LadderFadeOut:
            showPage(composeFrontEndPage());
            fadeInTo(competition_address::kPortraitColours);
            transitionStep_ = TransitionStep::LadderFadeIn;
            break;
        case TransitionStep::ContinuedGameFadeOut:
        case TransitionStep::NewGameFadeOut:
            img.writeByte(season_address::kOpponentMode, menu_address::kMenuMode);
            showPage(divisionPage(transitionStep_ == TransitionStep::ContinuedGameFadeOut));
            fadeInTo(menu_address::kPalette);
            transitionStep_ = transitionStep_ == TransitionStep::ContinuedGameFadeOut
                                  ? TransitionStep::ContinuedGameFadeIn
                                  : TransitionStep::DivisionPageFadeIn;
            break;
        case TransitionStep::ContinuedGameFadeIn: {
            const runtime::NativeMenuImage page = divisionPage(true);
            transitionStep_ = TransitionStep::None;
            enterGameStartInterstitial(page);
            break;
        }
        default:
            transitionStep_ = TransitionStep::None;
            break;
    }
}

void NativeGame::State::finishNavigationTransition(FrameResult& result) {
    if (transitionStep_ == TransitionStep::None) {
        return;
    }
    for (int n = 0; n < kFinishStepLimit && transitionStep_ != TransitionStep::None; ++n) {
        stepNavigationTransition(kFinishStepSeconds, result);
    }
    if (transitionStep_ != TransitionStep::None) {
        throw std::logic_error("Navigation transition did not complete");
    }
}

void NativeGame::State::beginRace() {
    ChipRamImage& img = image();
    if (saveStore_) {
        flushSaves(false);
    }
    const bool competition = menuController_ && menuController_->competition();
    if (preRaceMultiplayerCheckpointArmed_ && competition && additionalLocalPlayers() != 0) {
        capturePreRaceMultiplayerCheckpoint();
        if (multiplayerStore_ && multiplayer_.gameOpen && !multiplayer_.practiceRun) {
            multiplayer_.checkpoint = preRaceMultiplayerCheckpoint_;
            multiplayerStore_->saveGame(multiplayer_.openGame.identity, multiplayer_.openGame.name,
                                        multiplayer_.openGame.savedTime, multiplayer_.checkpoint,
                                        multiplayer_.openGame.folder);
            flushSaves(false);
        }
    }
    trackPreview_.reset();
    drawRaceScreen(img);
    startNativeRace(img, NativeRaceStartServices{});
    liveSession_.beginLiveScene(img, gameData_.payload, recordingsFolder_);

    personalBests_.startRace();
    notices_.clear();

    if (careers_.careerOpen && saveStore_ && additionalLocalPlayers() == 0) {
        const runtime::PersonalBestKey key{
            careers_.openCareer.identity, img.readByte(track_address::kTrackId),
            static_cast<std::uint8_t>(img.readByte(season_address::kLeague) != 0 ? 1 : 0)};
        const std::uint64_t trackId = runtime::ghostTrackIdentity(gameData_.payload);
        const runtime::SavedGameRead read = runtime::loadGhost(*saveStore_, key, trackId);
        personalBests_.countFor(key, read.state);
        std::optional<std::uint32_t> stored;
        using State = runtime::SavedGameFileState;
        if (read.state == State::Valid || read.state == State::Recovered) {
            runtime::GhostLap lap = runtime::readGhostLapFor(read.payload, key, trackId);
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
            runtime::saveGhost(*saveStore_, *held);
        }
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
    liveAccumulator_ = 0.0;
    currentRaceBits_ = 0;
    seenRaceBits_ = 0;
    raceEndFireWait_.rearm();
    quitLatch_ = 0;
}

void NativeGame::State::leaveRace() {
    const bool finished = liveSession_.scene() != nullptr &&
                          liveSession_.scene()->state.outerAction == kOuterFinished;
    transitionCanvas_ = liveSession_.renderPaletteCanvas(finished, presentationViewOfNumber(view_));
    paletteFade_.fadeToColour(0);
    transitionStep_ = TransitionStep::RaceEndFadeOut;
    liveAccumulator_ = 0.0;
    resetNavigationInput(FrameInput{});
}

void NativeGame::State::prepareTrackPreview() {
    const bool competition = menuController_ && menuController_->competition();
    const bool reuse = saveStore_ != nullptr || responsive() || preRaceMultiplayerCheckpointArmed_;
    trackPreview_.prepare(image(), competition, reuse,
                          image().readByte(menu_address::kPreviewViewIndex));
}

void NativeGame::State::applyGameStartChoice(const runtime::NativeMenuImage& page) {
    ChipRamImage& img = image();
    trackPreview_.reset();
    if (img.readByte(input_address::kRawKeyMatrix + keyboard_address::kF1Key) != 0) {
        // F1 held: a new game from the opening.
        resetSeason(img);
        img.copyIn(season_address::kDriverTable,
                   img.view(season_address::kDriverTableCopy, season_address::kDriverTableBytes));
        initialiseNewGameState(img);
        img.writeByte(season_address::kLinkMode, 0);
        img.writeByte(menu_address::kPageCode, kNewGamePageCode);
        if (img.readByte(season_address::kFrontEndMode) == 0) {
            img.writeByte(season_address::kFrontEndMode, kFrontEndRunning);
        }
        opening_ = std::make_unique<OpeningFlow>(img, navigationMode_);
        typedNameLength_.fill(0);
        menuController_.reset();
        resetNavigationInput(FrameInput{});
        showPage(page);
        fadeToColourOf(menu_address::kPalette);
        transitionStep_ = TransitionStep::NewGameFadeOut;
        return;
    }
    if (continueLeagueFromRecord(img)) {
        enterGameStartInterstitial(page);
        return;
    }
    showPage(page);
    fadeToColourOf(menu_address::kPalette);
    transitionStep_ = TransitionStep::ContinuedGameFadeOut;
}

}  // namespace tvn

// The career lifecycle over the session: careers mode, a new career at the end of the opening,
// opening a saved career (from memory, from disk, from a backup), restoring its checkpoint and
// the suspended season.
#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "game_files/career_checkpoint.h"
#include "game_files/career_payload_validator.h"
#include "game_session/native_game_state.h"
#include "overlays/career_checkpoint_steps.h"
#include "overlays/career_overlay_page.h"
#include "picture/original_palette.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "records/ghost/ghost_track_identity.h"
#include "session/native_menu_pages.h"
#include "storage/career_record.h"

namespace tvn {

using namespace runtime;  // NOLINT: the careers overlay's pages and the stores

// Takes the palette straight from the image's menu palette, with no fade steps in between.
void NativeGame::State::setMenuPaletteAtOnce() {
    fade_.setPaletteOf(menu_address::kPalette);
}

// The flag, the picture and the clock belong together. While pendingFinish is not 0,
// saveCareerCheckpoint queues old bytes and the closed overlay swallows input.
void NativeGame::State::clearFrozenFinish() {
    careers_.pendingFinish = 0;
    careers_.finishCanvas.clear();
    careers_.enhancedFinish.reset();
}

std::optional<EnhancedRecordNotices> NativeGame::State::enhancedRecordNotices() const {
    if (!enhancedRecords_.present) {
        return std::nullopt;
    }
    return EnhancedRecordNotices{enhancedRecords_.bestLap, enhancedRecords_.bestRace};
}

void NativeGame::State::restoreEnhancedRecordNotices(
    const std::optional<EnhancedRecordNotices>& notices) {
    // The whole context is reset first, so a checkpoint without notices leaves none from an
    // earlier race.
    enhancedRecords_ = EnhancedRecordsContext{};
    if (notices) {
        enhancedRecords_.present = true;
        enhancedRecords_.bestLap = notices->first;
        enhancedRecords_.bestRace = notices->second;
    }
}

void NativeGame::State::enterCareersMode(const std::filesystem::path& dataRoot,
                                         const std::filesystem::path& originalHallFolder,
                                         const std::filesystem::path& enhancedHallFolder,
                                         const std::filesystem::path& settingsPath,
                                         platform::FileSystem& fileSystem) {
    // Allowed once per session and only at the player-count menu. Any other moment is a
    // std::logic_error and changes nothing.
    if (saveStore_ || overlayPageOpen() || !openingBridge_.inPhase(OpeningPhase::PlayerCountMenu)) {
        throw std::logic_error("Careers must start at the mode chooser");
    }
    *pristineImage_ = image();
    saveStore_ = std::make_unique<SaveStore>(recordFileServices(fileSystem), dataRoot,
                                             careerPayloadValidator(*pristineImage_), settingsPath);
    careers_.lastUsedFolder = saveStore_->lastCareerSelection();
    // One identity computed from the payload serves both Hall stores and the best book, so all
    // three agree on the tracks they belong to.
    const std::uint64_t trackIdentity = ghostTrackIdentity(gameData_.payload);
    hallStore_ = std::make_unique<HallStore>(
        originalHallFolder, HallCompatibility{trackIdentity, 1}, kMaxHallPendingBytes, fileSystem);
    hallStore_->retry();
    const EnhancedCompatibility enhanced{trackIdentity, 1, 1};
    enhancedBestBook_ = std::make_unique<EnhancedBestBook>(enhanced);
    enhancedHallStore_ = std::make_unique<EnhancedHallStore>(
        enhancedHallFolder, enhanced, kMaxEnhancedHallPendingBytes, fileSystem);
}

void NativeGame::State::beginNewCareer() {
    if (multiplayer_.gameOpen) {
        multiplayerGames_.dropOpenGame();
    }
    careers_.newCareerPending = true;
    // A snapshot left by a cancelled attempt brings its name back: with five letters typed then, 5
    // are kept. Without a snapshot the pristine image is used and 0 are kept.
    const std::uint32_t keptLength = careers_.chooserSnapshot ? careers_.snapshotNameLength : 0;
    restartOpeningAtNames(careers_.chooserSnapshot ? *careers_.chooserSnapshot : *pristineImage_,
                          false, keptLength);
}

// Drops what was built over the old image (menus, track preview, frozen finish, suspended season),
// then starts the opening past its player-count menu.
void NativeGame::State::restartOpeningAtNames(const ChipRamImage& from, bool severalPlayers,
                                              std::uint32_t keptNameLength) {
    image() = from;
    menuController_.reset();
    openingBridge_.restartWithoutNames(keptNameLength);
    clearFrozenFinish();
    trackPreview_.reset();
    careers_.suspendedSeason.clear();
    careers_.page = kCareerPageClosed;
    fade_.setStep(TransitionStep::None);
    setMenuPaletteAtOnce();
    // The player count is chosen here on the player's behalf. The division page is composed from
    // the image just put in place, so this has to follow the assignment above.
    openingBridge_.apply(
        openingBridge_.flow()->choosePlayerCount(severalPlayers),
        composeDivisionPage(image(), image().readByte(season_address::kDivision), true));
    // An empty input counts no button as held.
    resetNavigationInput(FrameInput{});
}

// Builds the entry and its first checkpoint from the image as the opening left it. Both wait in
// newCareer and newCheckpoint, and the career does not count as open until finishCareerCreation
// sees the writes land.
void NativeGame::State::createCareer() {
    menuController_->setMainMenuRowCount(kCareerMainMenuRows);
    SavedGameEntry entry = newCareerEntry(image(), newCareerIdentity(), careers_.saveClock.stamp());
    NativeCheckpoint checkpoint;
    checkpoint.image = std::make_unique<ChipRamImage>(image());
    checkpoint.continuation = menuController_->continuation();
    careers_.newCheckpoint = encodeCareerCheckpoint(*pristineImage_, checkpoint);
    // The store returns the folder, and the entry must carry it because finishCareerCreation
    // records its name as the last career.
    entry.folder = saveStore_->saveCareer(entry, careers_.newCheckpoint);
    careers_.newCareer = std::move(entry);
    finishCareerCreation();
}

// Blocks until the store is idle. Also run by RetryCreation, so it must work again from the same
// newCareer and newCheckpoint.
void NativeGame::State::finishCareerCreation() {
    setMenuPaletteAtOnce();
    bool saved = saveStore_->waitUntilIdle();
    if (saved) {
        // The last-career selection is written only after the career itself has landed, so it does
        // not name a career whose save failed. It is waited for too, as this write can fail as
        // well.
        saveStore_->saveLastCareer(careers_.newCareer->folderNameUtf8());
        saved = saveStore_->waitUntilIdle();
    }
    fade_.setStep(TransitionStep::None);
    // newCareer, newCheckpoint and newCareerPending stay as they are, ready for a retry or for
    // cancelNewCareer.
    if (!saved) {
        careerPages_.showPageFresh(kCareerPageCreationFailed);
        return;
    }
    careers_.openCareer = *careers_.newCareer;
    careers_.careerOpen = true;
    careers_.openCheckpoint = careers_.newCheckpoint;
    careers_.lastUsedFolder = careers_.openCareer.folderNameUtf8();
    careers_.newCareer.reset();
    careers_.newCheckpoint.clear();
    careers_.newCareerPending = false;
    careers_.chooserSnapshot.reset();
    careers_.page = kCareerPageClosed;
    resetNavigationInput(FrameInput{});
}

void NativeGame::State::cancelNewCareer() {
    careers_.chooserSnapshot = std::make_unique<ChipRamImage>(image());
    // Name entry is over by now, so the kept length comes from the name in the image and not from
    // the typing cursor.
    careers_.snapshotNameLength = static_cast<std::uint32_t>(playerZeroName(image()).size());
    if (careers_.newCareer) {
        saveStore_->cancelNewCareer(*careers_.newCareer);
        careers_.newCareer.reset();
    }
    careers_.newCheckpoint.clear();
    careers_.newCareerPending = false;
    // lastUsedFolder still names the earlier career, since only a finished creation or an opened
    // career changes it. The wait lets the queued work end before the list is rebuilt.
    saveStore_->saveLastCareer(careers_.lastUsedFolder);
    saveStore_->waitUntilIdle();
    careerPages_.refreshList();
    careerPages_.showPageFresh(kCareerPageChooser);
}

// Returns false with the reason on a notice page when reading, parsing or restoring throws; that
// notice leads back to the chooser.
bool NativeGame::State::openCareer(const std::string& folder) {
    try {
        SavedGameEntry entry;
        std::vector<std::uint8_t> bytes;
        bool recovered = false;
        // The career already open is taken from memory, whose checkpoint can be newer than a write
        // still queued or failed.
        if (careers_.careerOpen && !careers_.openCheckpoint.empty() &&
            careers_.openCareer.folderNameUtf8() == folder) {
            entry = careers_.openCareer;
            bytes = careers_.openCheckpoint;
        } else {
            const SavedGameRead read = saveStore_->loadCareer(folder);
            if (read.state == SavedGameFileState::Unsupported) {
                throw std::runtime_error("Unsupported career version");
            }
            if (read.state != SavedGameFileState::Valid &&
                read.state != SavedGameFileState::Recovered) {
                throw std::runtime_error("Career is unavailable");
            }
            recovered = read.state == SavedGameFileState::Recovered;
            entry = parseCareerRecord(read.payload, &bytes);
            // The folder comes from the store's listing, so later saves go to the place this
            // career was read from.
            for (const SavedGameEntry& listed : saveStore_->careerEntries()) {
                if (listed.folderNameUtf8() == folder) {
                    entry.folder = listed.folder;
                    break;
                }
            }
        }
        // With career A open, opening B erases the ghosts and bests of A here and those of B
        // below. Reopening A erases neither, and with no career open only B's are erased.
        const bool another = careers_.careerOpen && careers_.openCareer.identity != entry.identity;
        if (another) {
            ghostLibrary_.eraseOwner(careers_.openCareer.identity);
            enhancedBestBook_->eraseOwner(careers_.openCareer.identity);
        }
        if (!careers_.careerOpen || another) {
            ghostLibrary_.eraseOwner(entry.identity);
            enhancedBestBook_->eraseOwner(entry.identity);
        }
        saveStore_->setCurrentCareer(entry);
        restoreCareerCheckpoint(bytes);
        if (multiplayer_.gameOpen) {
            multiplayerGames_.dropOpenGame();
        }
        multiplayer_.page = MultiplayerOverlayPage::Closed;
        multiplayer_.practiceRun = false;
        entry.savedTime = careers_.saveClock.stamp();
        // Set before returnToCareerMainMenu, which throws without an open career and takes a
        // season in progress from openCheckpoint.
        careers_.openCareer = entry;
        careers_.careerOpen = true;
        careers_.openCheckpoint = bytes;
        careers_.lastUsedFolder = folder;
        returnToCareerMainMenu(false);
        saveStore_->saveLastCareer(folder);
        // Shown last, because returnToCareerMainMenu closes whatever page is up.
        if (recovered) {
            careers_.noticeText = "Career recovery copy restored";
            careers_.noticeReturnPage = kCareerPageClosed;
            careerPages_.showPageFresh(kCareerPageNotice);
        }
        return true;
    } catch (const std::exception& error) {
        careers_.noticeText = error.what();
        careers_.noticeReturnPage = kCareerPageChooser;
        careerPages_.showPageFresh(kCareerPageNotice);
        return false;
    }
}

// The session's image must already be the checkpoint's, as the new controller is built over it.
void NativeGame::State::restoreCareerMenus(runtime::NativeCheckpoint& checkpoint) {
    menuController_ = std::make_unique<NativeMenuController>(image(), checkpoint.continuation);
    menuController_->setMainMenuRowCount(kCareerMainMenuRows);
    menuController_->setNavigationMode(navigationMode_);
    careers_.suspendedSeason = std::move(checkpoint.suspendedSeason);
    trackPreview_.restoreLoadedTrack({checkpoint.trackLoaded, checkpoint.loadedTrack,
                                      checkpoint.loadedLeague,
                                      checkpoint.continuation.competition != 0});
}

// The bytes are decoded before anything is replaced, so a checkpoint that cannot be read leaves
// the session as it was.
void NativeGame::State::restoreCareerCheckpoint(std::span<const std::uint8_t> bytes) {
    NativeCheckpoint checkpoint = readCareerCheckpoint(*pristineImage_, bytes);
    image() = *checkpoint.image;
    openingBridge_.discard(false);
    saveMenuBridge_.discard(false);
    interstitial_ = Interstitial::None;
    restoreCareerMenus(checkpoint);
    careers_.pendingFinish = checkpoint.pendingFinish ? 1 : 0;
    careers_.finishCanvas = std::move(checkpoint.finishCanvas);
    careers_.enhancedFinish = checkpoint.enhancedFinish;
    restoreEnhancedRecordNotices(checkpoint.recordNotices);
    fade_.setStep(TransitionStep::None);
    setMenuPaletteAtOnce();
    careers_.page = kCareerPageClosed;
    careers_.newCareerPending = false;
    resetNavigationInput(FrameInput{});
}

// Leaves a season or a frozen finish by parking it as the suspended season, then saves a
// checkpoint at the main menu that carries it.
void NativeGame::State::returnToCareerMainMenu(bool save) {
    if (!careers_.careerOpen || !menuController_) {
        throw std::logic_error("No open single-player career");
    }
    if (menuController_->competition() || careers_.pendingFinish != 0) {
        // Brings openCheckpoint up to date first, since it is what gets parked. openCareer passes
        // false because its bytes were just loaded.
        if (save) {
            saveCareerCheckpoint(isRaceStopped());
        }
        // A copy is needed: the restore replaces suspendedSeason, and the save at the end replaces
        // openCheckpoint.
        const std::vector<std::uint8_t> season = careers_.openCheckpoint;
        restoreCareerCheckpoint(season);
        careers_.suspendedSeason = season;
    }
    openingBridge_.discard(false);
    menuController_ = std::make_unique<NativeMenuController>(image());
    menuController_->setMainMenuRowCount(kCareerMainMenuRows);
    menuController_->setNavigationMode(navigationMode_);
    // Must come before the final save. With pendingFinish still set, that save would queue the
    // season's old bytes and not the main menu.
    clearFrozenFinish();
    trackPreview_.reset();
    fade_.setStep(TransitionStep::None);
    setMenuPaletteAtOnce();
    careers_.page = kCareerPageClosed;
    resetNavigationInput(FrameInput{});
    saveCareerCheckpoint(false);
}

void NativeGame::State::resumeSuspendedSeason() {
    // Copied because the restore overwrites suspendedSeason with what the season's own checkpoint
    // held, while the bytes are still needed below.
    const std::vector<std::uint8_t> season = careers_.suspendedSeason;
    if (season.empty()) {
        throw std::logic_error("No suspended season");
    }
    restoreCareerCheckpoint(season);
    // The season's bytes become the career's checkpoint as they are, with no new capture, and are
    // queued for writing at once.
    careers_.openCheckpoint = season;
    saveStore_->retryFailed();
    saveStore_->saveCareer(careers_.openCareer, season);
}

// Forgets the career in memory only; it asks nothing of the store, so the saved files are not
// touched here.
void NativeGame::State::dropOpenCareer() {
    careers_.careerOpen = false;
    careers_.openCareer = runtime::SavedGameEntry{};
    careers_.openCheckpoint.clear();
    careers_.suspendedSeason.clear();
}

}  // namespace tvn

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_files/multiplayer_save_store.h"
#include "game_files/native_checkpoint.h"
#include "game_files/native_multiplayer_checkpoint.h"
#include "game_session/career_pages.h"
#include "game_session/enhanced_track_records.h"
#include "game_session/frame_input.h"
#include "game_session/frame_result.h"
#include "game_session/front_end_fade.h"
#include "game_session/front_end_page_cache.h"
#include "game_session/front_end_page_request.h"
#include "game_session/hall_browser_runner.h"
#include "game_session/multiplayer_games.h"
#include "game_session/native_game.h"
#include "game_session/native_game_overlay_state.h"
#include "game_session/notice_line.h"
#include "game_session/opening_bridge.h"
#include "game_session/personal_best_tracker.h"
#include "game_session/race_record_handoffs.h"
#include "game_session/race_runner.h"
#include "game_session/save_menu_bridge.h"
#include "game_session/session_codes.h"
#include "gamedata/chip_ram_build.h"
#include "live/live_session.h"
#include "overlays/career_page_input.h"
#include "overlays/multiplayer_overlay_input.h"
#include "overlays/multiplayer_overlay_pages.h"
#include "overlays/save_stores.h"
#include "picture/native_menu_image.h"
#include "picture/palette_fade.h"
#include "platform/file_system.h"
#include "records/enhanced/enhanced_best.h"
#include "records/enhanced/enhanced_submission.h"
#include "records/ghost/ghost_library.h"
#include "records/ghost/personal_best_key.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_attempt_recorder.h"
#include "records/hall/hall_store.h"
#include "render/presentation/presentation_canvas.h"
#include "session/local_player_names.h"
#include "session/name_entry_page.h"
#include "session/native_menu_controller.h"
#include "session/native_save_menu.h"
#include "session/navigation_repeat.h"
#include "session/opening_flow.h"
#include "session/original_menu_timing.h"
#include "session/personal_best_notices.h"
#include "session/save_slot_transfer.h"
#include "session/track_preview_cache.h"
#include "storage/native_save_file.h"
#include "storage/save_store.h"

namespace tvn {

// What a session holds and the steps its parts take over it: the image and its pristine copy,
// the native front end over the image, the live race, the picture and its palette, the personal
// bests and the notice line, and (attached by the overlays) the save and Hall stores. The
// NativeGame the shell holds owns one and passes its calls on.
//
// The members are declared in the order they are built; destruction runs in reverse, so the
// live race goes before the front end, the Hall stores drain and join before the save stores,
// and the save store's writer is the last thread joined.
class NativeGame::State {
public:
    // The constructors and the shell's calls come first: NativeGame (native_game.h) passes
    // them on and says what each does.
    State(NativeGameData data, std::wstring recordingsFolder, StartMode startMode,
          const std::filesystem::path& nativeSavePath);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    bool isOverlayPageOpen() const { return careers_.page != 0 || multiplayer_.pageOpen(); }
    TransitionStep transitionStep() const { return fade_.step(); }
    bool isTransitionRunning() const { return fade_.running(); }
    bool isOpeningActive() const;
    NativeMenuPhase frontEndPhase() const;
    bool isRacing() const;
    bool isRaceStopped() const;
    bool isMenuInputActive() const;
    void setNavigationMode(NavigationMode mode);
    void setTimingCategory(TimingCategory category);
    TimingCategory effectiveTimingCategory() const;
    void resetNavigationInput(const FrameInput& input);

    FrameResult tick(double elapsedSeconds, const FrameInput& input);
    const PresentationCanvas& displayCanvas(bool interpolate, bool menuOpen, std::uint32_t view);

    std::string personalBestNoticeText() const;
    bool personalBestNoticeIsWarning() const;
    bool isPersonalBestRaceActive() const;
    bool hasClearablePersonalBest() const;
    std::string personalBestMenuLabel() const;
    std::string personalBestMenuValue() const;
    bool clearPersonalBest();
    std::string saveStatusText() const;

    // ---- The overlays' operations over the session.
    void enterCareersMode(const std::filesystem::path& dataRoot,
                          const std::filesystem::path& originalHallFolder,
                          const std::filesystem::path& enhancedHallFolder,
                          const std::filesystem::path& settingsPath,
                          platform::FileSystem& fileSystem);
    bool confirmPendingFinish(double elapsedSeconds, const FrameInput& input, FrameResult& result);
    // `failedBefore`: a save had failed when the frame began (see raiseSaveFailurePage).
    void autosaveAfterNativeStep(NativeMenuPhase phaseBefore, bool failedBefore);
    void saveCareerCheckpoint(bool quiet);
    bool flushSaves(bool retry);
    bool requestSavedGameAction(std::uint32_t action, const std::string& folder);
    void createCareer();
    void capturePreRaceMultiplayerCheckpoint();

    // ---- The careers overlay, its lifecycle and the saved-game actions.
    // The window was asked to close: true when it may close now (no store, or every write
    // landed); otherwise the leave confirmation asks and a later choice sets the quit request.
    bool requestQuit();
    // A quit was asked for and every write landed; the saved-game action waiting is quitting.
    bool quitAllowed() const { return careers_.quitRequest != 0; }
    bool isQuitPending() const { return careers_.pendingAction == kQuitAction; }
    bool hasSaveFailures() const;
    std::string saveFailureTitle() const;
    // The save-failure page over the menus, when a save has failed and nothing keeps the page
    // away. A frame passes whether a save had failed as it began: a save it asks for may fail
    // before the frame ends or after, as soon as the writer thread gets to it, and the page
    // rises on the frame after the failure is known either way.
    void raiseSaveFailurePage() { raiseSaveFailurePage(hasSaveFailures()); }
    void raiseSaveFailurePage(bool failed);
    // "Hall recovery copy restored" over the menus, once, after a Hall store wrote a backup's
    // table back as its index (the newest records may be gone), at the same quiet moments as
    // the save-failure page and only when that page did not rise.
    void raiseHallRecoveryNotice();
    void runSavedGameAction();
    void beginNewCareer();
    void finishCareerCreation();
    void cancelNewCareer();
    bool openCareer(const std::string& folder);
    void restoreCareerCheckpoint(std::span<const std::uint8_t> bytes);
    void returnToCareerMainMenu(bool save);
    void resumeSuspendedSeason();

    // ---- The saved multiplayer game's checkpoints, over the whole session.
    // std::logic_error "Multiplayer checkpoint requires a safe native boundary" outside one, and
    // "Multiplayer pre-race checkpoint is unavailable" during a race that took none.
    std::vector<std::uint8_t> takeMultiplayerCheckpoint();
    runtime::NativeMultiplayerCheckpoint captureMultiplayerCheckpoint();
    // std::runtime_error "Finish saving before restoring a multiplayer game" while a write
    // failed and `proceedUnsaved` is false; nothing has changed then.
    void restoreMultiplayerCheckpoint(std::span<const std::uint8_t> bytes, const FrameInput& held,
                                      bool proceedUnsaved);

    // ---- The front end's steps (also used by the overlays).
    FrameResult stepNativeFrontEnd(double elapsedSeconds, const FrameInput& input);
    void stepNavigationTransition(double elapsedSeconds, FrameResult& result);
    void finishNavigationTransition(FrameResult& result);
    void beginRace();
    void leaveRace();
    void prepareTrackPreview();
    void applyGameStartChoice(const runtime::NativeMenuImage& page);
    // The page the front end shows now. The reference holds until the next call.
    const runtime::NativeMenuImage& composeFrontEndPage();
    std::uint32_t pageIdentity() const;

    // ---- What the session holds, for the overlays, the shell and tests.
    ChipRamImage& image() { return *gameData_.image; }
    const ChipRamImage& image() const { return *gameData_.image; }
    const NativeGameData& gameData() const { return gameData_; }
    const ChipRamImage& pristineImage() const { return *pristineImage_; }
    LiveSession& liveSession() { return liveSession_; }
    const LiveSession& liveSession() const { return liveSession_; }
    NativeMenuController* menuController() { return menuController_.get(); }
    const NativeMenuController* menuController() const { return menuController_.get(); }
    const OpeningFlow* opening() const { return openingBridge_.flow(); }
    const NativeSaveMenu* saveMenu() const { return saveMenuBridge_.menu(); }
    Interstitial interstitial() const { return interstitial_; }
    NavigationMode navigationMode() const { return navigationMode_; }
    TimingCategory timingSetting() const { return timingSetting_; }
    FrontEndFade& fade() { return fade_; }
    const FrontEndFade& fade() const { return fade_; }
    const std::optional<runtime::PersonalBestKey>& personalBestKey() const {
        return personalBests_.key();
    }
    const std::string& noticeText() const { return notices_.text; }
    double noticeSeconds() const { return notices_.seconds; }
    const EnhancedRecordsContext& enhancedRecords() const { return enhancedRecords_; }
    const TrackPreviewCache& trackPreview() const { return trackPreview_; }
    runtime::MultiplayerSaveStore* multiplayerStore() { return multiplayerStore_.get(); }
    const HallBrowserState& hallBrowser() const { return hallBrowser_; }
    HallBrowserRunner& hall() { return hall_; }
    RaceRunner& race() { return race_; }
    const RaceRunner& race() const { return race_; }
    CareersOverlayState& careers() { return careers_; }
    const CareersOverlayState& careers() const { return careers_; }
    MultiplayerOverlayState& multiplayer() { return multiplayer_; }
    const MultiplayerOverlayState& multiplayer() const { return multiplayer_; }
    MultiplayerGames& multiplayerGames() { return multiplayerGames_; }
    CareerPages& careerPages() { return careerPages_; }
    std::optional<HallChallengeContinuation>& hallChallenge() { return hallChallenge_; }
    const std::optional<HallChallengeContinuation>& hallChallenge() const { return hallChallenge_; }
    runtime::SaveStore* saveStore() { return saveStore_.get(); }
    runtime::HallStore* hallStore() { return hallStore_.get(); }
    runtime::EnhancedHallStore* enhancedHallStore() { return enhancedHallStore_.get(); }
    runtime::EnhancedBestBook* enhancedBestBook() { return enhancedBestBook_.get(); }
    runtime::GhostLibrary& ghostLibrary() { return ghostLibrary_; }
    void setGhostDisplay(bool shown) { ghostDisplay_ = shown; }

private:
    friend struct NativeGameAccess;  // tests and overlays reach the members through it

    bool overlayPageOpen() const { return isOverlayPageOpen(); }
    // The front-end pages drawn from the session's own objects rather than from the image and a
    // request's values.
    enum class SessionPage { CareerOverlay, MultiplayerOverlay, SaveMenu, HallBrowser, NameEntry };
    using FrontEndPageChoice = std::variant<FrontEndPageRequest, SessionPage>;
    FrontEndPageChoice chooseFrontEndPage() const;
    const runtime::NativeMenuImage& drawSessionPage(SessionPage page);
    // A page of the careers overlay may rise of itself: no fade, no page, no race running and no
    // career being named.
    bool careerPageMayRise() const;
    std::uint32_t liveTimingCategory() const;
    void passTimingToLiveSession();
    bool responsive() const { return navigationMode_ == NavigationMode::Responsive; }
    std::uint8_t additionalLocalPlayers() const;
    void enterGameStartInterstitial(const runtime::NativeMenuImage& page);
    // The sequencer's steps that have names of their own.
    void stepAfterFade(FrameResult& result);
    void fadeInTrackPreview();
    void returnFromRace(FrameResult& result);
    FrameResult runMenus(double elapsedSeconds, const FrameInput& input);
    // The careers overlay's own steps.
    runtime::SavedGameStores savedGameStores() const;
    void leaveCareersForNativeMultiplayer();
    // The opening over `from` at the first name, as choosing one player (or several) leaves it.
    void restartOpeningAtNames(const ChipRamImage& from, bool severalPlayers,
                               std::uint32_t keptNameLength);
    void leaveMultiplayerForOpening();
    void dropOpenCareer();
    HallBrowserServices hallBrowserServices();
    RaceRunnerServices raceRunnerServices();
    MultiplayerGameServices multiplayerGameServices();
    CareerPageServices careerPageServices();
    SaveMenuServices saveMenuServices();
    OpeningServices openingServices();
    bool overlayTakesNames(bool severalPlayers);
    void landNewSavedGame(std::uint8_t players);
    void setMenuPaletteAtOnce();
    void clearFrozenFinish();
    void captureFinish(runtime::NativeGameState& state);
    // The ended race's picture with the finished race's message box over it, as the race's end
    // shows it and the frozen finish keeps it.
    const PresentationCanvas& renderFinishedRace(double position, bool interpolate,
                                                 PresentationView view);
    // A checkpoint taken as a race has ended: the ended race goes into the state's image, the
    // menus past it, no track counts as loaded, and the frozen finish is captured.
    void settleEndedRace(runtime::NativeGameState& state);
    // The menus as they stand: the image, the menu continuation, the suspended season and the
    // loaded track.
    void captureMenuCheckpoint(runtime::NativeCheckpoint& checkpoint) const;
    // The career's menus again from a checkpoint whose image is already in place: the menu
    // controller, the suspended season (taken from the checkpoint) and the loaded track.
    void restoreCareerMenus(runtime::NativeCheckpoint& checkpoint);
    std::optional<runtime::EnhancedRecordNotices> enhancedRecordNotices() const;
    void restoreEnhancedRecordNotices(const std::optional<runtime::EnhancedRecordNotices>& notices);
    // The notice line and how long it stays.
    void showNotice(SessionNotice notice);
    NoticeLineState noticeLineState() const;

    std::unique_ptr<ChipRamImage> pristineImage_;
    std::vector<std::uint8_t> preRaceMultiplayerCheckpoint_;
    bool preRaceMultiplayerCheckpointArmed_ = false;
    std::unique_ptr<runtime::SaveStore> saveStore_;
    std::unique_ptr<runtime::MultiplayerSaveStore> multiplayerStore_;
    MultiplayerOverlayState multiplayer_;
    std::unique_ptr<runtime::HallStore> hallStore_;
    std::unique_ptr<runtime::EnhancedHallStore> enhancedHallStore_;
    std::unique_ptr<runtime::EnhancedBestBook> enhancedBestBook_;
    TimingCategory timingSetting_ = TimingCategory::Original;
    HallBrowserState hallBrowser_;
    std::optional<HallChallengeContinuation> hallChallenge_;
    CareersOverlayState careers_;
    NativeGameData gameData_;
    std::unique_ptr<NativeMenuController> menuController_;
    OpeningBridge openingBridge_{openingServices()};
    SaveMenuBridge saveMenuBridge_;
    Interstitial interstitial_ = Interstitial::None;
    FireWait interstitialFireWait_;
    // The cached preview with the key of the track loaded for it (track, league, competition).
    TrackPreviewCache trackPreview_;
    runtime::GhostLibrary ghostLibrary_;
    PersonalBestTracker personalBests_;
    EnhancedRecordsContext enhancedRecords_;
    bool ghostDisplay_ = true;
    NoticeLine notices_;
    RaceRecordHandoffs records_{{liveSession_, personalBests_, notices_, enhancedRecords_,
                                 ghostLibrary_, saveStore_, hallStore_, enhancedHallStore_,
                                 enhancedBestBook_, hallChallenge_}};
    LiveSession liveSession_;
    std::wstring recordingsFolder_;
    PresentationCanvas canvas_;
    FrontEndPageCache frontEndPages_;
    runtime::NativeMenuImage sessionPage_;  // the last page drawn from the session's objects
    std::uint32_t view_ = 0;
    NavigationMode navigationMode_ = NavigationMode::Original;
    NavigationRepeat frontEndRepeat_;
    FrontEndFade fade_{*gameData_.image};
    HallBrowserRunner hall_{hallBrowserServices()};
    RaceRunner race_{raceRunnerServices()};
    MultiplayerGames multiplayerGames_{multiplayerGameServices()};
    CareerPages careerPages_{careerPageServices()};
};

}  // namespace tvn

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/chip_ram_image.h"
#include "game_files/native_checkpoint.h"
#include "game_session/frame_input.h"
#include "game_session/frame_result.h"
#include "game_session/front_end_fade.h"
#include "game_session/native_game_overlay_state.h"
#include "game_session/notice_line.h"
#include "game_session/personal_best_tracker.h"
#include "game_session/session_codes.h"
#include "picture/native_menu_image.h"
#include "records/enhanced/enhanced_best.h"
#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_store.h"
#include "session/native_menu_controller.h"
#include "session/track_preview_cache.h"

namespace tvn {

// What the Hall browser and Practice share with the session: its state, and the session's own
// steps they run (the front end's page, the fade's first page, the career's checkpoint and the
// way the menus come back from one).
struct HallBrowserServices {
    ChipRamImage& image;
    HallBrowserState& browser;
    std::optional<HallChallengeContinuation>& challenge;
    const CareersOverlayState& careers;
    PersonalBestTracker& personalBests;
    NoticeLine& notices;
    FrontEndFade& fade;
    TrackPreviewCache& trackPreview;
    std::unique_ptr<NativeMenuController>& menuController;
    const NavigationMode& navigationMode;
    const std::unique_ptr<runtime::HallStore>& hallStore;
    const std::unique_ptr<runtime::EnhancedHallStore>& enhancedHallStore;
    const std::unique_ptr<runtime::EnhancedBestBook>& enhancedBestBook;
    std::function<const runtime::NativeMenuImage&()> composeFrontEndPage;
    std::function<void(const FrameInput&)> resetNavigationInput;
    std::function<void(FrameResult&)> finishNavigationTransition;
    std::function<void()> saveCareerCheckpoint;
    std::function<void(runtime::NativeCheckpoint&)> captureMenuCheckpoint;
    std::function<void(runtime::NativeCheckpoint&)> restoreCareerMenus;
    std::function<void()> passTimingToLiveSession;
    std::function<std::uint32_t()> liveTimingCategory;
    std::function<NativeMenuPhase()> frontEndPhase;
};

// The Hall browser over the session, opened from the career's Hall of Fame entry and fed by the
// two Hall stores' reads, and Practice against a row's ghost: the way back to the browser is
// kept, the menus go to the Practice preview of the ghost's track with a rival banner, and
// afterwards everything is put back as it was at the browser.
class HallBrowserRunner {
public:
    explicit HallBrowserRunner(HallBrowserServices services) : s_(std::move(services)) {}

    void open(const FrameInput& input);
    void requestRead();
    // False while the browser is closed, or while a fade runs.
    bool handleInput(double elapsedSeconds, const FrameInput& input, FrameResult& result);
    void raceGhost(std::shared_ptr<const runtime::PinnedHallGhost> ghost, const FrameInput& input);
    // std::invalid_argument "Enhanced challenge differs from session context" for a ghost that
    // does not fit the open career and the browser.
    void startEnhancedChallenge(std::shared_ptr<const runtime::PinnedEnhancedHallGhost> ghost,
                                const FrameInput& input);
    void startPractice(HallChallengeContinuation continuation, const FrameInput& input);
    runtime::NativeMenuImage composeRivalBanner();
    void resume(const FrameInput& input = {});
    HallBrowserReads<runtime::HallStore, runtime::EnhancedHallStore>& reads();

private:
    void leave(const FrameInput& input, FrameResult& result);
    bool enhancedChallengeFits(const runtime::PinnedEnhancedHallGhost* ghost) const;
    bool singlePlayer() const;

    HallBrowserServices s_;
};

}  // namespace tvn

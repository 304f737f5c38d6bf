/*
 * Adapts the game to the interface the shell drives. Each step converts the shell's input to the
 * session's own type, advances the game and translates its result back; the queries and setters
 * pass through to the same owned game object. Some queries combine several parts of the game, and
 * those check that the opening, save menu or menu controller exists before asking it anything. The
 * shell sees only the abstract interface, obtained from the factory at the end.
 */
#include "app/game_session.h"

#include <utility>

#include "common/chip_ram_image.h"
#include "common/image_map/track_addresses.h"
#include "game_session/native_game.h"
#include "game_session/native_game_overlay_state.h"
#include "live/live_session.h"
#include "session/native_menu_controller.h"
#include "session/native_save_menu.h"
#include "session/opening_flow.h"

namespace tvn::app {

namespace {

// Both namespaces have a type named FrameInput, so the `tvn::` prefix selects the session's one;
// inside this namespace the bare name means the shell's. A field added to the shell's input
// reaches the game only if it is copied here as well.
tvn::FrameInput sessionInput(const FrameInput& input) {
    tvn::FrameInput converted;
    converted.menuFlags = input.menuButtons;
    converted.directChoices = input.directChoices;
    converted.back = input.back;
    converted.raceControls = input.raceControls;
    converted.padBack = input.padBack;
    converted.typedKeys.reserve(input.typedKeys.size());
    // Keeps the order of the key events and both their presses and releases.
    for (const TypedKey& key : input.typedKeys) {
        converted.typedKeys.push_back({key.rawKey, key.down});
    }
    converted.drivingScheme = input.drivingControls;
    converted.leaveRace = input.leaveRace;
    return converted;
}

// The shell's settings and the session's codes are separate types; each value maps by name.
tvn::NavigationMode sessionNavigation(NavigationMode mode) {
    // Any value other than Responsive becomes Original.
    return mode == NavigationMode::Responsive ? tvn::NavigationMode::Responsive
                                              : tvn::NavigationMode::Original;
}

tvn::TimingCategory sessionTiming(TimingCategory category) {
    return category == TimingCategory::Enhanced ? tvn::TimingCategory::Enhanced
                                                : tvn::TimingCategory::Original;
}

// The shell's view of a NativeGame: each query is one of the session's own.
class NativeGameSession final : public GameSession {
public:
    // The saved games and the Hall of Fame are there from the first frame: careers, then
    // multiplayer games over the careers' save store.
    explicit NativeGameSession(const GameSessionStart& start)
        : game_(start.assetPackPath, start.recordingsFolder.wstring(), StartMode::Opening, {}) {
        // This must come before enterMultiplayerMode, which builds on the save store that the
        // careers set up.
        game_.enterCareersMode(start.dataPaths.root, start.dataPaths.originalHallFolder,
                               start.dataPaths.enhancedHallFolder, start.settingsPath);
        game_.enterMultiplayerMode(start.settingsPath);
    }

    bool isRacing() const override { return game_.isRacing(); }
    bool isTransitionRunning() const override { return game_.isTransitionRunning(); }
    bool isRaceStopped() const override { return game_.isRaceStopped(); }
    bool isMenuInputActive() const override { return game_.isMenuInputActive(); }
    bool showsOpeningFirstStage() const override {
        // The checks run left to right: an open overlay page hides the opening, and the null test
        // has to precede the phase query.
        return !overlayPageOpen() && game_.isOpeningActive() && game_.opening() != nullptr &&
               game_.opening()->phase() == OpeningPhase::PlayerCountMenu;
    }
    bool isTypingText() const override {
        // An overlay page covers both name entries, so neither counts as typing while one is open.
        if (overlayPageOpen()) {
            return false;
        }
        const bool openingName = game_.isOpeningActive() && game_.opening() != nullptr &&
                                 game_.opening()->phase() == OpeningPhase::NameEntry;
        // Tested separately from the opening, since the save menu can be taking a name when the
        // opening is not active.
        const bool saveMenuName =
            game_.saveMenu() != nullptr && game_.saveMenu()->state() == SaveMenuState::TypingName;
        return openingName || saveMenuName;
    }
    // Set once a quit request found every write landed, at once or after the careers pages.
    bool quitAllowed() const override { return game_.quitAllowed(); }
    std::string saveStatusText() const override { return game_.saveStatusText(); }
    AudioSampleCapture raceAudio() const override { return game_.liveSession().audioSampleImage(); }

    void setNavigationMode(NavigationMode mode) override {
        game_.setNavigationMode(sessionNavigation(mode));
    }
    void setTimingCategory(TimingCategory category) override {
        game_.setTimingCategory(sessionTiming(category));
    }
    void setPracticeGhostEnabled(bool enabled) override { game_.setGhostDisplay(enabled); }
    void resetNavigationInput(const FrameInput& held) override {
        // Uses the same conversion as tick, so the held input is described to the game in the same
        // form as the input of the following steps.
        game_.resetNavigationInput(sessionInput(held));
    }

    SessionStepResult tick(const FrameInput& input, double elapsedSeconds) override {
        // The game takes the elapsed time first and the input second, the reverse of this method's
        // parameters. The result is not const so that its events can be moved out below.
        FrameResult result = game_.tick(elapsedSeconds, sessionInput(input));
        SessionStepResult step;
        // The game reports these as numbers; any nonzero value counts as true.
        step.raceStarted = result.raceStarted != 0;
        step.raceLeft = result.raceEnded != 0;
        step.routeUnavailable = result.routeUnavailable != 0;
        // Moves the event list instead of copying it. The local result is not read again
        // afterwards.
        step.audioEvents = std::move(result.events);
        return step;
    }
    const std::vector<std::uint32_t>* displayCanvas(bool interpolate, bool menuOpen,
                                                    AspectMode aspect) override {
        // Hands out the address of the game's canvas rather than a copy, so this implementation
        // does not return the null that the interface allows for.
        return &game_.displayCanvas(interpolate, menuOpen, presentationViewNumber(aspect));
    }

    bool isPersonalBestRaceActive() const override { return game_.isPersonalBestRaceActive(); }
    bool hasClearablePersonalBest() const override { return game_.hasClearablePersonalBest(); }
    std::string personalBestMenuLabel() const override { return game_.personalBestMenuLabel(); }
    std::string personalBestMenuValue() const override { return game_.personalBestMenuValue(); }
    TimingCategory effectiveTimingCategory() const override {
        // The reverse of sessionTiming, with the same fallback: whatever is not Enhanced reads as
        // Original.
        return game_.effectiveTimingCategory() == tvn::TimingCategory::Enhanced
                   ? TimingCategory::Enhanced
                   : TimingCategory::Original;
    }
    void clearPersonalBest() override { game_.clearPersonalBest(); }
    std::string personalBestNoticeText() const override { return game_.personalBestNoticeText(); }
    bool personalBestNoticeIsWarning() const override {
        return game_.personalBestNoticeIsWarning();
    }
    bool requestQuit() override { return game_.requestQuit(); }
    bool isQuitPending() const override { return game_.isQuitPending(); }
    std::uint8_t additionalLocalPlayers() const override {
        // Read from the game's memory image on each call, so the count follows the running game
        // and is not cached here.
        return game_.image().readByte(track_address::kAdditionalLocalPlayers);
    }
    bool isCareerOpen() const override { return game_.careers().careerOpen; }
    bool isMultiplayerGameOpen() const override { return game_.multiplayer().gameOpen; }
    bool isCompetitionRace() const override {
        // With no menu controller there is no competition race, and the null test keeps the second
        // call from being reached.
        return game_.menuController() != nullptr && game_.menuController()->competition();
    }

private:
    bool overlayPageOpen() const { return game_.isOverlayPageOpen(); }

    // Held by value, so the game lives exactly as long as this session object; a canvas pointer
    // must not be used after the session is destroyed.
    NativeGame game_;
};

}  // namespace

std::unique_ptr<GameSession> startGameSession(const GameSessionStart& start) {
    // The caller becomes the sole owner. If the constructor throws, no session is returned and the
    // allocation is released.
    return std::make_unique<NativeGameSession>(start);
}

}  // namespace tvn::app

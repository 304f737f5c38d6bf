/*
 * Works out from a running game which page it shows and what input that page takes, as a PageKind.
 * The overlays are asked in a fixed order, the first one open gives the name, and the front end's
 * own phase is the answer when none is. Most names come from tables indexed by enum numbers, so
 * the tables and enums must keep the same order. The list of expected kinds is built from the same
 * tables and prefixes, so that its names can be compared with those a run has visited.
 */
#include "explorer_pages.h"

#include <array>

#include "common/image_map/race_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "overlays/career_overlay_page.h"

namespace tvn::explorer {

namespace {

// An entry's place is the number of its NativeMenuPhase, so one added in the middle renames every
// phase after it. Two names are also compared as text elsewhere: "menu: round page" by
// InputChooser::next and "menu: main menu" by explore; a rewording here must be made there too.
constexpr std::array<const char*, 19> kMenuPhaseNames = {"main menu",
                                                         "practice division menu",
                                                         "practice track menu",
                                                         "track preview",
                                                         "race",
                                                         "round page",
                                                         "first race page",
                                                         "second race page",
                                                         "standings page",
                                                         "season steps page",
                                                         "end of season page",
                                                         "last end of season page",
                                                         "records page",
                                                         "unused",
                                                         "hall of fame",
                                                         "disk menu",
                                                         "save menu open",
                                                         "local standings page",
                                                         "local half end page"};
// In the order of OpeningPhase. InputChooser::next looks for "opening: player count menu" by its
// text.
constexpr std::array<const char*, 5> kOpeningPhaseNames = {
    "player count menu", "name entry", "another player menu", "ladder page", "opening standings"};
constexpr std::array<const char*, 7> kCareerPageNames = {
    "closed", "chooser", "list", "notice", "save failure", "creation failed", "leave confirmation"};
constexpr std::array<const char*, 8> kMultiplayerPageNames = {
    "closed",          "chooser", "game menu", "game list", "name entry", "championship setup",
    "creation failed", "notice"};
// Starts at Interstitial number 1, since None has no page to name: number 1 gives "ladder page",
// number 2 "local standings".
constexpr std::array<const char*, 2> kInterstitialNames = {"ladder page", "local standings"};

const char* saveMenuStateName(SaveMenuState state) {
    switch (state) {
        case SaveMenuState::Opened:
            return "opened";
        case SaveMenuState::WaitingForSession:
            return "waiting for session";
        case SaveMenuState::DirectoryRefused:
            return "directory refused";
        case SaveMenuState::WaitingForRelease:
            return "waiting for release";
        case SaveMenuState::ChoosingSlot:
            return "choosing slot";
        case SaveMenuState::TypingName:
            return "typing name";
        case SaveMenuState::KindMismatch:
            return "kind mismatch";
        case SaveMenuState::SlotRefused:
            return "slot refused";
        case SaveMenuState::TransferError:
            return "transfer error";
        case SaveMenuState::RetryWait:
            return "retry wait";
        case SaveMenuState::Closing:
            return "closing";
        case SaveMenuState::ChoosingSaveSlot:
            return "choosing save slot";
    }
    return "other";
}

// An index past the table becomes a number in the text instead of a read beyond the array: index 9
// in the seven career names gives "page 9".
template <std::size_t N>
std::string nameIn(const std::array<const char*, N>& names, std::uint32_t index) {
    return index < N ? names[index] : "page " + std::to_string(index);
}

}  // namespace

// The order of the tests decides the name when several things are open at once: a careers page
// hides a save menu, and both hide the phase beneath them.
PageKind pageKindOf(const NativeGame& game) {
    PageKind kind;
    // The input a page takes unless a branch below narrows it. Those branches ask for typing or
    // race input only while this is Menus, so a name entry that is still fading in stays a
    // Transition and no name is typed into it.
    const InputKind still =
        game.transitionStep() != TransitionStep::None ? InputKind::Transition : InputKind::Menus;
    kind.input = still;
    if (game.careers().page != runtime::kCareerPageClosed) {
        kind.name = "careers: " + nameIn(kCareerPageNames, game.careers().page);
        return kind;
    }
    if (game.multiplayer().pageOpen()) {
        const auto page = static_cast<std::uint32_t>(game.multiplayer().page);
        kind.name = "multiplayer: " + nameIn(kMultiplayerPageNames, page);
        if (game.multiplayer().page == MultiplayerOverlayPage::NameEntry &&
            still == InputKind::Menus) {
            kind.input = InputKind::Typing;
        }
        return kind;
    }
    if (game.hallBrowser().open) {
        kind.name = "hall browser";
        return kind;
    }
    // The pointer is null while no save menu exists, so it is tested before the state is read.
    if (game.saveMenu() != nullptr) {
        kind.name = std::string("save menu: ") + saveMenuStateName(game.saveMenu()->state());
        if (game.saveMenu()->state() == SaveMenuState::TypingName && still == InputKind::Menus) {
            kind.input = InputKind::Typing;
        }
        return kind;
    }
    if (game.isOpeningActive() && game.opening() != nullptr) {
        const auto phase = static_cast<std::uint32_t>(game.opening()->phase());
        kind.name = "opening: " + nameIn(kOpeningPhaseNames, phase);
        if (game.opening()->phase() == OpeningPhase::NameEntry && still == InputKind::Menus) {
            kind.input = InputKind::Typing;
        }
        return kind;
    }
    if (game.interstitial() != Interstitial::None) {
        kind.name = "interstitial: " +
                    nameIn(kInterstitialNames, static_cast<std::uint32_t>(game.interstitial()) - 1);
        return kind;
    }
    const NativeMenuPhase phase = game.frontEndPhase();
    if (phase == NativeMenuPhase::Race) {
        const bool stopped = game.isRaceStopped();
        kind.name = stopped ? "race: stopped" : "race: running";
        // During a transition the race's details keep their defaults; raceAtStart is then false,
        // and no drive from the start is chosen.
        if (still == InputKind::Menus) {
            kind.input = stopped ? InputKind::RaceStopped : InputKind::Race;
            // True only until the first tick: the flat track's drive is timed from there and
            // cannot join a race under way.
            kind.raceAtStart = !stopped && game.liveSession().tickCount() == 0;
            kind.track = game.image().readByte(track_address::kTrackId);
            // The flags and the league come from the scene's own image when there is a scene, else
            // from the game's; the track number is read from the game's image in both cases.
            const NativeRaceScene* scene = game.liveSession().scene();
            const ChipRamImage& race = scene != nullptr ? scene->state.image : game.image();
            // The top bit alone tells of an opponent: flags of 0x81 mean one, flags of 0x01 none.
            kind.raceHasOpponent = (race.readByte(race_address::kRaceFlags) & 0x80) != 0;
            kind.raceInSuperLeague = race.readByte(season_address::kLeague) != 0;
        }
        return kind;
    }
    kind.name = "menu: " + nameIn(kMenuPhaseNames, static_cast<std::uint32_t>(phase));
    return kind;
}

// Each text must match the one pageKindOf builds, prefix included, or a visited page would be
// taken for one not reached.
std::vector<std::string> expectedPageKinds() {
    std::vector<std::string> kinds;
    for (std::size_t phase = 0; phase < kMenuPhaseNames.size(); ++phase) {
        // The race has kinds of its own; the unused phase and the save menu's phase show as the
        // save menu itself.
        const auto named = static_cast<NativeMenuPhase>(phase);
        if (named != NativeMenuPhase::Race && named != NativeMenuPhase::Unused &&
            named != NativeMenuPhase::SaveMenuOpen) {
            kinds.push_back(std::string("menu: ") + kMenuPhaseNames[phase]);
        }
    }
    for (const char* name : kOpeningPhaseNames) {
        kinds.push_back(std::string("opening: ") + name);
    }
    // Page 0 is "closed", which is no page to reach; the multiplayer names below start at 1 for
    // the same reason.
    for (std::size_t page = 1; page < kCareerPageNames.size(); ++page) {
        kinds.push_back(std::string("careers: ") + kCareerPageNames[page]);
    }
    for (std::size_t page = 1; page < kMultiplayerPageNames.size(); ++page) {
        kinds.push_back(std::string("multiplayer: ") + kMultiplayerPageNames[page]);
    }
    for (const char* name : kInterstitialNames) {
        kinds.push_back(std::string("interstitial: ") + name);
    }
    kinds.push_back("hall browser");
    kinds.push_back("save menu: choosing slot");
    kinds.push_back("save menu: typing name");
    kinds.push_back("race: running");
    kinds.push_back("race: stopped");
    // pageKindOf does not give this name: play counts it itself for each Pause command.
    kinds.push_back("game menu (pause)");
    return kinds;
}

}  // namespace tvn::explorer

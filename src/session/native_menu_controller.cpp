/*
 * Runs the front end as a state machine whose state is phase_. Each frame enters through
 * advanceCompetitionMenu, and advance routes it by phase: pages that wait for fire, the track
 * preview, or a row menu, whose shared sub-steps run in steps_. A chosen row goes through
 * actOnChosenRow, which changes the phase or sets one of the controller's own sub-steps to run
 * after a short wait. The returned action tells the caller what to show or start. State is split
 * between the members and image bytes such as the page code and the selected row, so a change of
 * menu has to update both.
 */
#include "session/native_menu_controller.h"

#include <stdexcept>

#include "common/image_map/font_addresses.h"
#include "common/image_map/keyboard_addresses.h"
#include "common/image_map/menu_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/local_championship.h"
#include "session/original_menu_rows.h"

namespace tvn {

namespace {

namespace ma = menu_address;
namespace sa = season_address;

using Phase = NativeMenuPhase;
using Action = NativeMenuAction;

// The wait between choosing a row and the change it leads to, used for the rows that set one of
// the sub-steps below.
constexpr std::uint32_t kActionWaitFrames = 20;

// The controller's own sub-steps after the shared ones (OriginalRowMenuSteps).
enum OwnSubStep : std::int32_t {
    // The numbers must stay clear of the shared sub-steps, because both kinds are kept in
    // steps_.subStep. On OwnerStep, runSubSteps switches on these values.
    kToPreview = 5,
    kToDiskMenu = 6,
    kToMainMenu = 7,
};

// Menu identities, row counts and styles.
constexpr std::uint8_t kMainMenuIdentity = 0;
constexpr std::uint8_t kDiskMenuIdentity = 4;
constexpr std::uint8_t kPracticeDivisionIdentity = 24;
constexpr std::uint8_t kPracticeTrackIdentity = 28;
constexpr std::uint8_t kPracticeDivisionStyle = 128;
constexpr std::uint8_t kPracticeTrackStyle = 64;

// Tests raw NativeMenuPhase numbers, so renumbering that enumeration means changing this test. It
// accepts ten values, as many as competitionPageStep has cases.
bool isCompetitionPage(std::uint32_t phase) {
    return (phase >= 5 && phase <= 12) || phase == 17 || phase == 18;
}

// The mask keeps the index in 0..3 for practiceTrackRow_, which remembers a row for each practice
// division.
std::int32_t practiceIndex(const ChipRamImage& image) {
    return image.readByte(ma::kPracticeDivisionIndex) & 3;
}

}  // namespace

NativeMenuController::NativeMenuController(ChipRamImage& image) : image_(image), steps_(image) {
    enterMainMenu(true);
}

// Takes up a front end from saved members. The body writes no image byte, so the image must
// already hold the menu or page that belongs to the phase. Sub-step and release latch are not part
// of the continuation: a row menu resumes at selecting, and the preview does not wait for a button
// release.
NativeMenuController::NativeMenuController(ChipRamImage& image,
                                           const NativeMenuContinuation& continuation)
    : image_(image), steps_(image) {
    // Checked before any member is copied.
    if (continuation.phase > kLastPhase || continuation.division > 3 ||
        (continuation.league != race_startup_address::kNormalLeague &&
         continuation.league != race_startup_address::kSuperLeague)) {
        throw std::invalid_argument("Invalid continuation phase");
    }
    phase_ = continuation.phase;
    competition_ = continuation.competition;
    halfEndPending_ = continuation.halfEndPending;
    division_ = continuation.division;
    league_ = continuation.league;
    mainMenuRow_ = continuation.mainMenuRow;
    practiceDivisionRow_ = continuation.practiceDivisionRow;
    diskMenuRow_ = continuation.diskMenuRow;
    practiceTrackRow_ = continuation.practiceTrackRow;
    steps_.subStep = OriginalRowMenuSteps::kSelecting;
    releaseLatch_ = 0;
}

NativeMenuContinuation NativeMenuController::continuation() const {
    // The values are given by position, so their order must match the fields of
    // NativeMenuContinuation.
    return NativeMenuContinuation{
        phase_,       competition_,         halfEndPending_, division_,        league_,
        mainMenuRow_, practiceDivisionRow_, diskMenuRow_,    practiceTrackRow_};
}

// Read from the image on each call, so the season and local paths follow the byte as it stands and
// no copy can go stale.
bool NativeMenuController::localPlayers() const {
    return image_.readByte(track_address::kAdditionalLocalPlayers) != 0;
}

void NativeMenuController::setPage(NativeMenuPhase phase, std::uint8_t pageCode) {
    setPhase(phase);
    image_.writeByte(ma::kPageCode, pageCode);
}

// Gives 1 only on the main menu with the Hall of Fame row off. That is row 0, which
// actOnMainMenuRow also turns away if it is chosen.
std::uint8_t NativeMenuController::disabledRows() const {
    return phase_ == static_cast<std::uint32_t>(Phase::MainMenu) && hallOfFameRowEnabled_ == 0 ? 1
                                                                                               : 0;
}

// --- fire-wait pages ----------------------------------------------------------------------

bool NativeMenuController::proceedOnFire(const NativeMenuInput& input, double elapsedSeconds) {
    image_.writeByte(sound_address::kMenuInput, input.flags & kMenuButtons);
    // Responsive mode looks at this frame's fire flag alone and leaves fireWait_ out; otherwise
    // fireWait_ decides from the flags and the elapsed time.
    if (responsive()) {
        return (input.flags & kMenuFire) != 0;
    }
    return fireWait_.update(input.flags, elapsedSeconds);
}

// --- row menus -------------------------------------------------------------------------------

void NativeMenuController::enterRowMenu(NativeMenuPhase phase, std::uint8_t identity,
                                        std::int32_t rows, std::uint8_t defaultRow,
                                        std::int32_t rememberedRow, std::uint8_t style) {
    setPhase(phase);
    // A negative remembered row means none has been stored. On the disk menu, whose default is 3,
    // a remembered 1 gives row 1 in responsive mode and row 3 otherwise.
    const std::uint8_t row =
        responsive() && rememberedRow >= 0 ? static_cast<std::uint8_t>(rememberedRow) : defaultRow;
    writeRowMenu(image_, {identity, static_cast<std::uint8_t>(rows), row, style});
    steps_.enter(phase == Phase::PracticeTrackMenu);
}

void NativeMenuController::enterMainMenu(bool updatePage) {
    // With updatePage the page code returns to the main menu's and bit 7 of the forfeit flags is
    // dropped, for example 0x85 to 0x05. Without it both bytes stay as they are.
    if (updatePage) {
        image_.writeByte(sa::kForfeitFlags, image_.readByte(sa::kForfeitFlags) & 0x7F);
        image_.writeByte(ma::kPageCode, ma::kMainMenuPage);
    }
    image_.writeByte(keyboard_address::kTextEntrySpecialKey, 0);
    // A competition stores 0x80 as the last choice and a practice track stores 0 or 1, so bit 7
    // picks row 2, the competition, or row 1, Practice.
    const bool competitionLast = (image_.readByte(race_address::kLastChoice) & 0x80) != 0;
    enterRowMenu(Phase::MainMenu, kMainMenuIdentity, mainMenuRows_, competitionLast ? 2 : 1,
                 mainMenuRow_, 0);
    // From here on the preview and resumeAfterRace take the practice path until
    // startCompetitionRound sets this again.
    competition_ = 0;
}

void NativeMenuController::enterPracticeMenus() {
    const std::uint8_t chosen = image_.readByte(ma::kPracticeTrackChosen);
    // Bit 0 serves once: after a practice race it is 1, which reopens the track menu, and clearing
    // it here sends the next visit to the division menu.
    image_.writeByte(ma::kPracticeTrackChosen, chosen & 0xFE);
    if ((chosen & 1) != 0) {
        enterPracticeTrackMenu();
    } else {
        enterPracticeDivisionMenu();
    }
}

void NativeMenuController::enterPracticeDivisionMenu() {
    // Row r is division index r XOR 3: the player's division is offered first.
    const std::uint8_t defaultRow = ~image_.readByte(sa::kDivision) & 3;
    enterRowMenu(Phase::PracticeDivisionMenu, kPracticeDivisionIdentity, 4, defaultRow,
                 practiceDivisionRow_, kPracticeDivisionStyle);
}

void NativeMenuController::enterPracticeTrackMenu() {
    // Bit 0 of the last choice is the track row last raced. After a competition the byte is 0x80,
    // which gives row 0.
    const std::uint8_t defaultRow = image_.readByte(race_address::kLastChoice) & 1;
    enterRowMenu(Phase::PracticeTrackMenu, kPracticeTrackIdentity, 3, defaultRow,
                 practiceTrackRow_[practiceIndex(image_)], kPracticeTrackStyle);
}

void NativeMenuController::enterDiskMenu() {
    // The default, row 3, is the one that leads back to the main menu.
    enterRowMenu(Phase::DiskMenu, kDiskMenuIdentity, 4, 3, diskMenuRow_, 0);
}

// Stores the selected row under the current phase, so it has to run before the phase or the
// practice division index changes; otherwise the row would land in another menu's memory. Phases
// without a row menu store nothing.
void NativeMenuController::rememberRow() {
    const std::int32_t row = selectedMenuRow(image_);
    switch (phase()) {
        case Phase::MainMenu:
            mainMenuRow_ = row;
            break;
        case Phase::PracticeDivisionMenu:
            practiceDivisionRow_ = row;
            break;
        case Phase::PracticeTrackMenu:
            practiceTrackRow_[practiceIndex(image_)] = row;
            break;
        case Phase::DiskMenu:
            diskMenuRow_ = row;
            break;
        default:
            break;
    }
}

// --- the frame -------------------------------------------------------------------------------

NativeMenuAction NativeMenuController::advanceCompetitionMenu(const NativeMenuInput& input,
                                                              double elapsedSeconds) {
    if (elapsedSeconds < 0.0) {
        throw std::invalid_argument("Negative menu elapsed time");
    }
    // `true` allows one further pass within the same frame; see runSubSteps.
    return advance(input, elapsedSeconds, true);
}

NativeMenuAction NativeMenuController::advance(const NativeMenuInput& input, double elapsedSeconds,
                                               bool mayRunAgain) {
    // Back is tested before the phases, so in responsive mode it works on the preview and the
    // menus alike, and a frame with back set does nothing else.
    if (responsive() && input.back != 0) {
        return goBack();
    }
    if (phase() == Phase::Race) {
        return Action::None;
    }
    if (phase() == Phase::HallOfFame) {
        if (!proceedOnFire(input, elapsedSeconds)) {
            return Action::None;
        }
        enterMainMenu(false);
        return Action::BackFromHallOfFame;
    }
    if (isCompetitionPage(phase_)) {
        if (!proceedOnFire(input, elapsedSeconds)) {
            return Action::None;
        }
        // The line offset of the page being left is cleared before the step chooses the next page.
        image_.writeByte(font_address::kYAdjustment, 0);
        return competitionPageStep();
    }
    if (phase() == Phase::TrackPreview) {
        return previewStep(input);
    }
    return runSubSteps(input, elapsedSeconds, mayRunAgain);
}

NativeMenuAction NativeMenuController::runSubSteps(const NativeMenuInput& input,
                                                   double elapsedSeconds, bool mayRunAgain) {
    // The second pass has no input and no elapsed time, so one press cannot act twice, and it
    // passes `false`, so the recursion ends after one level. It lets a sub-step just set by a row
    // begin in the same frame.
    const auto runAgain = [this, mayRunAgain] {
        return mayRunAgain ? advance(NativeMenuInput{}, 0.0, false) : Action::None;
    };
    // The Practice track menu's waits are shorter (its correction byte is 15).
    const bool shorterWaits = phase() == Phase::PracticeTrackMenu;
    switch (steps_.run(input, elapsedSeconds, responsive(), disabledRows(), shorterWaits)) {
        case OriginalRowMenuSteps::Outcome::Waiting:
            return Action::None;
        case OriginalRowMenuSteps::Outcome::Event:
            return Action::PageChanged;
        case OriginalRowMenuSteps::Outcome::Moved:
            rememberRow();
            return Action::PageChanged;
        case OriginalRowMenuSteps::Outcome::Chosen: {
            const Action action = actOnChosenRow();
            return action != Action::None ? action : runAgain();
        }
        case OriginalRowMenuSteps::Outcome::ActNow: {
            // Unlike Chosen, this outcome gets a second pass in responsive mode only; otherwise
            // the new sub-step waits for the next frame.
            const Action action = actOnChosenRow();
            return responsive() && action == Action::None ? runAgain() : action;
        }
        case OriginalRowMenuSteps::Outcome::OwnerStep:
            break;
    }
    // Reached only for OwnerStep: the wait set with startWait is over and the change the row asked
    // for is made.
    switch (steps_.subStep) {
        case kToPreview:
            setPage(Phase::TrackPreview, ma::kPreviewPage);
            releaseLatch_ = kMenuButtons;
            image_.writeByte(ma::kReleaseLatch, releaseLatch_);
            return Action::ShowTrackPreview;
        case kToDiskMenu:
            enterDiskMenu();
            return Action::PageChanged;
        case kToMainMenu:
            enterMainMenu(false);
            return Action::PageChanged;
        default:
            return Action::None;
    }
}

NativeMenuAction NativeMenuController::previewStep(const NativeMenuInput& input) {
    image_.writeByte(sound_address::kMenuInput, input.flags & kMenuButtons);
    // A bit drops out once its button is seen released, so the buttons need not all be up in the
    // same frame. With fire held the latch shrinks to the fire bit, and the first frame without
    // fire brings it to 0.
    releaseLatch_ &= input.flags;
    image_.writeByte(ma::kReleaseLatch, releaseLatch_);
    if (!responsive() && releaseLatch_ != 0) {
        return Action::None;
    }
    if ((input.flags & (kMenuLeft | kMenuRight)) != 0) {
        // Left adds 1 and right adds 255, which is -1 in a byte: from view 0 right goes to 255.
        // Left wins when both are held.
        const std::uint8_t turn = (input.flags & kMenuLeft) != 0 ? 1 : 255;
        image_.writeByte(ma::kPreviewViewIndex,
                         static_cast<std::uint8_t>(image_.readByte(ma::kPreviewViewIndex) + turn));
        // Setting the latch again allows one view change per press. Responsive mode ignores the
        // latch, so there the view changes on each frame that carries the flag.
        releaseLatch_ = kMenuButtons;
        image_.writeByte(ma::kReleaseLatch, releaseLatch_);
        return Action::PreviewViewChanged;
    }
    if ((input.flags & kMenuFire) != 0) {
        setPage(Phase::Race, ma::kRacePage);
        // The car swap for the local driver is undone in resumeAfterRace by the call with `false`.
        if (competition_ != 0 && localPlayers()) {
            swapLocalDriverCar(image_, true);
        }
        return competition_ != 0 ? Action::StartCompetitionRace : Action::StartPracticeRace;
    }
    return Action::None;
}

// --- acting on a row ---------------------------------------------------------------------------

NativeMenuAction NativeMenuController::actOnChosenRow() {
    // Comes first because the cases below change the phase and the practice division index that
    // rememberRow depends on.
    rememberRow();
    const std::uint8_t row = selectedMenuRow(image_);
    switch (phase()) {
        case Phase::MainMenu:
            return actOnMainMenuRow(row);
        case Phase::PracticeDivisionMenu:
            // Row 0 is division index 3 and row 3 is index 0. The index is written before the
            // track menu opens, since that menu looks up its remembered row by it.
            image_.writeByte(ma::kPracticeDivisionIndex, row ^ 3);
            enterPracticeTrackMenu();
            return Action::PageChanged;
        case Phase::PracticeTrackMenu:
            image_.writeByte(ma::kMenuStyle, 0);
            // Rows 0 and 1 are tracks; the row after them leaves the menu, one level up to the
            // divisions in responsive mode and to the main menu otherwise.
            if (row >= 2) {
                if (responsive()) {
                    return goBack();
                }
                enterMainMenu(true);
                return Action::PageChanged;
            }
            return actOnPracticeTrackRow(row);
        case Phase::DiskMenu:
            if (row == 3) {
                steps_.subStep = kToMainMenu;
                steps_.startWait(kActionWaitFrames);
                return Action::None;
            }
            if (row > 3) {
                return Action::None;
            }
            // The phase changes before the caller acts on the result: row 0 loads, row 1 saves and
            // row 2 gives GameStart. goBack returns from this phase to the disk menu.
            setPhase(Phase::SaveMenuOpen);
            return row == 0 ? Action::OpenSaveMenuForLoading
                            : (row == 1 ? Action::OpenSaveMenuForSaving : Action::GameStart);
        default:
            return Action::None;
    }
}

NativeMenuAction NativeMenuController::actOnMainMenuRow(std::uint8_t row) {
    switch (row) {
        case 0:
            // A disabled row is refused by withdrawing the choice and going back to selecting, so
            // the menu stays usable.
            if (hallOfFameRowEnabled_ == 0) {
                image_.writeByte(ma::kChosenFlag, 0);
                steps_.subStep = OriginalRowMenuSteps::kSelecting;
                return Action::None;
            }
            image_.writeByte(sa::kOpponentMode, ma::kHallOfFameMode);
            setPhase(Phase::HallOfFame);
            // The page is left through proceedOnFire, so its wait must start over here.
            fireWait_.rearm();
            return Action::OpenHallOfFame;
        case 1:
            enterPracticeMenus();
            return Action::PageChanged;
        case 2:
            return startCompetitionRound();
        case 3:
            steps_.subStep = kToDiskMenu;
            steps_.startWait(kActionWaitFrames);
            return Action::None;
        default:
            return Action::None;
    }
}

NativeMenuAction NativeMenuController::actOnPracticeTrackRow(std::uint8_t row) {
    // Each division index owns two entries: index 3 with row 1 gives 7, the last. The index is
    // read without a mask, so a byte above 3 is caught here, before this method writes anything.
    const std::uint32_t entry = image_.readByte(ma::kPracticeDivisionIndex) * 2u + row;
    if (entry > 7) {
        throw std::runtime_error("Invalid original Practice track selection");
    }
    image_.writeByte(race_address::kLastChoice, row);
    image_.writeByte(ma::kPracticeTrackChosen, 1);
    image_.writeByte(track_address::kTrackId, image_.readByte(ma::kPracticeTracks + entry));
    // A non-zero league swaps the two variants of a division: entry 6 reads variant 7 and entry 7
    // reads variant 6. The track id above uses the plain entry in both leagues.
    const std::uint32_t variant = entry ^ (image_.readByte(season_address::kLeague) != 0 ? 1u : 0u);
    image_.writeByte(ma::kTrackVariant, image_.readByte(ma::kDivisionTrackVariants + variant));
    steps_.subStep = kToPreview;
    steps_.startWait(kActionWaitFrames);
    return Action::None;
}

// --- entry points --------------------------------------------------------------------------

NativeMenuAction NativeMenuController::goBack() {
    // Outside responsive mode there is no way back, even for direct callers.
    if (!responsive()) {
        return Action::None;
    }
    rememberRow();
    switch (phase()) {
        case Phase::PracticeDivisionMenu:
            image_.writeByte(ma::kPracticeTrackChosen, 0);
            enterMainMenu(false);
            return Action::PageChanged;
        case Phase::PracticeTrackMenu:
            image_.writeByte(ma::kPracticeTrackChosen, 0);
            enterPracticeDivisionMenu();
            return Action::PageChanged;
        case Phase::TrackPreview:
            // In practice the preview goes back to the track menu, under the main menu's page
            // code; in a competition it goes back to the round page, where fire is awaited anew.
            if (competition_ == 0) {
                image_.writeByte(ma::kPageCode, ma::kMainMenuPage);
                enterPracticeTrackMenu();
            } else {
                setPage(Phase::RoundPage, ma::kRoundPage);
                rearmPage(0);
            }
            return Action::PageChanged;
        case Phase::HallOfFame:
            enterMainMenu(false);
            return Action::BackFromHallOfFame;
        case Phase::DiskMenu:
            enterMainMenu(false);
            return Action::PageChanged;
        case Phase::SaveMenuOpen:
            enterDiskMenu();
            return Action::PageChanged;
        default:
            return Action::None;
    }
}

// Outside responsive mode the request for the disk menu is ignored and the main menu opens, with
// the page code left as it was.
void NativeMenuController::returnFromInterstitial(bool toDiskMenu) {
    if (responsive() && toDiskMenu) {
        enterDiskMenu();
    } else {
        enterMainMenu(false);
    }
}

void NativeMenuController::setMainMenuRowCount(std::int32_t rows) {
    if (rows != 3 && rows != 4) {
        throw std::invalid_argument("Invalid main menu row count");
    }
    mainMenuRows_ = rows;
    // Going from 4 rows to 3 turns a remembered row 3 into 2; a negative value, meaning none, is
    // left alone.
    if (mainMenuRow_ >= rows) {
        mainMenuRow_ = rows - 1;
    }
    // A main menu already open is corrected in the image as well: with 3 rows the count byte
    // becomes 1 and a selection on row 3 moves to row 2.
    if (phase() == Phase::MainMenu) {
        image_.writeByte(ma::kRowCountMinusTwo, static_cast<std::uint8_t>(rows - 2));
        if (selectedMenuRow(image_) > rows - 1) {
            image_.writeByte(track_address::kSelectedRow, static_cast<std::uint8_t>(rows - 1));
        }
    }
}

// Acts as if row 2 had been chosen, without going through the sub-steps: the pending wait is
// zeroed, the row is selected, and actOnChosenRow remembers it as it would a real choice.
NativeMenuAction NativeMenuController::startCompetition() {
    if (phase() != Phase::MainMenu) {
        throw std::logic_error("Competition must start at Main");
    }
    image_.writeByte(track_address::kWaitCorrection, 0);
    image_.writeByte(track_address::kWaitCounter, 0);
    image_.writeByte(track_address::kSelectedRow, 2);
    return actOnChosenRow();
}

// The same shortcut for row 1. It opens the track or the division menu, depending on bit 0 of the
// practice flag.
NativeMenuAction NativeMenuController::startPractice() {
    if (phase() != Phase::MainMenu) {
        throw std::logic_error("Practice must start at Main");
    }
    image_.writeByte(track_address::kWaitCorrection, 0);
    image_.writeByte(track_address::kWaitCounter, 0);
    image_.writeByte(track_address::kSelectedRow, 1);
    return actOnChosenRow();
}

}  // namespace tvn

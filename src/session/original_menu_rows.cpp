/*
 * Keeps a row menu's state in the image and moves it on frame by frame. writeRowMenu sets the menu
 * up, selectOriginalMenuRow turns one frame's input into a move or a choice, and
 * OriginalRowMenuSteps puts the waits and the button release around that selection. The chosen
 * flag in the image links them: run reads it after a selection to tell a choice from a move. The
 * owner calls enter before run and acts on the outcome.
 */
#include "session/original_menu_rows.h"

#include <stdexcept>

#include "common/image_map/menu_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"
#include "common/image_map/track_addresses.h"
#include "session/original_menu_timing.h"

namespace tvn {

namespace {

namespace ma = menu_address;

constexpr std::uint32_t kDirectKeys = 4;

// The mask has eight bits, so a row from 8 up counts as enabled.
bool disabled(std::uint8_t disabledRows, std::int32_t row) {
    return row < 8 && ((disabledRows >> row) & 1) != 0;
}

}  // namespace

void writeRowMenu(ChipRamImage& image, const OriginalRowMenu& menu) {
    image.writeByte(track_address::kMenuIdentity, menu.identity);
    // The image holds the row count less two: a menu of 3 rows stores 1.
    image.writeByte(ma::kRowCountMinusTwo, static_cast<std::uint8_t>(menu.rows - 2));
    image.writeByte(track_address::kSelectedRow, menu.selectedRow);
    image.writeByte(ma::kChosenFlag, 0);
    image.writeByte(ma::kMenuStyle, menu.style);
}

bool selectOriginalMenuRow(ChipRamImage& image, const NativeMenuInput& input,
                           std::uint8_t disabledRows) {
    image.writeByte(sound_address::kMenuInput, input.flags & kMenuButtons);
    image.writeByte(ma::kChosenFlag, input.flags & kMenuFire);
    const std::int32_t selected = image.readByte(track_address::kSelectedRow);
    // Fire is tested first, so a direct key or direction in the same frame is ignored. On a
    // disabled row the flag written above has to be cleared again, or the row would read as
    // chosen.
    if ((input.flags & kMenuFire) != 0) {
        if (disabled(disabledRows, selected)) {
            image.writeByte(ma::kChosenFlag, 0);
            return false;
        }
        return true;
    }
    const std::uint8_t countByte = image.readByte(ma::kRowCountMinusTwo);
    if (countByte > 2) {
        throw std::invalid_argument("Unsupported original menu row count");
    }
    const std::int32_t rows = countByte + 2;
    // Key numbers in the table start at 1 and the entry for a row sits at row + 1. An entry of 2
    // tests bit 1 of the direct keys; an entry of 0 wraps to 255 and matches none. The scan runs
    // upwards from the last row, so the lowest row on the page wins when several match. The chosen
    // flag is 0 here, so the caller sees a move.
    for (std::int32_t row = rows - 1; row >= 0; --row) {
        const std::uint8_t key = static_cast<std::uint8_t>(
            image.readByte(ma::kRowKeyNumbers + static_cast<std::uint32_t>(row) + 1) - 1);
        if (!disabled(disabledRows, row) && key < kDirectKeys && ((input.direct >> key) & 1) != 0) {
            image.writeByte(track_address::kSelectedRow, static_cast<std::uint8_t>(row));
            return true;
        }
    }
    const bool up = (input.flags & kMenuUp) != 0;
    if (!up && (input.flags & kMenuDown) == 0) {
        return false;
    }
    const std::int32_t direction = up ? -1 : 1;
    const std::int32_t edge = up ? 0 : rows - 1;
    // A push against the edge still counts as an event although the row stays the same, so outside
    // responsive mode it starts the wait again.
    if (selected == edge) {
        return true;
    }
    // Disabled rows are stepped over. With 3 rows and mask 4, down from row 1 finds row 2 disabled
    // and runs off the end, so nothing happens.
    for (std::int32_t row = selected + direction; row >= 0 && row < rows; row += direction) {
        if (!disabled(disabledRows, row)) {
            image.writeByte(track_address::kSelectedRow, static_cast<std::uint8_t>(row));
            return true;
        }
    }
    return false;
}

NativeMenuView readMenuView(const ChipRamImage& image, std::uint8_t disabledRows) {
    NativeMenuView view;
    view.menuIdentity = image.readByte(track_address::kMenuIdentity);
    view.lastRow = image.readByte(menu_address::kRowCountMinusTwo) + 1u;
    view.selectedRow = image.readByte(track_address::kSelectedRow);
    view.division = image.readByte(season_address::kDivision);
    view.practiceDivision = image.readByte(menu_address::kPracticeDivisionIndex);
    view.alternateStrings = (image.readByte(menu_address::kMenuStyle) & 0x80) != 0 ? 1 : 0;
    view.chosen = image.readByte(menu_address::kChosenFlag) != 0 ? 1 : 0;
    view.disabledRows = disabledRows;
    return view;
}

std::uint8_t selectedMenuRow(const ChipRamImage& image) {
    return image.readByte(track_address::kSelectedRow);
}

bool menuRowChosen(const ChipRamImage& image) {
    return image.readByte(ma::kChosenFlag) != 0;
}

namespace {

constexpr std::uint32_t kEventWaitFrames = 15;
constexpr std::uint32_t kReleaseWaitFrames = 2;
constexpr std::uint8_t kWaitStartCount = 20;
constexpr std::uint8_t kShorterWaitCorrection = 15;

}  // namespace

// The correction has to be in the image before startWait, which reads it to work out the length of
// the wait. It is written for each shortened wait because waitDue clears it when a wait ends.
void OriginalRowMenuSteps::enter(bool shorterWaits) {
    subStep = kEntered;
    if (shorterWaits) {
        image_.writeByte(track_address::kWaitCorrection, kShorterWaitCorrection);
    }
    startWait(kEventWaitFrames);
}

void OriginalRowMenuSteps::startWait(std::uint32_t frames) {
    const std::uint8_t correction = image_.readByte(track_address::kWaitCorrection);
    image_.writeByte(track_address::kWaitCounter, kWaitStartCount);
    waitSeconds = originalFramesToSeconds(frames, correction);
}

// Counts a running wait down by the frame's time (once per frame: the time is then used up);
// true when no wait runs any more. A wait that ends clears both wait counters.
bool OriginalRowMenuSteps::waitDue(double& elapsedSeconds, bool responsive) {
    if (waitSeconds <= 0.0) {
        return true;
    }
    // Responsive mode cuts the wait short but still clears the counters below.
    if (!responsive) {
        waitSeconds -= elapsedSeconds;
        // Time left over is dropped, so a wait that starts later in the same call does not lose
        // any of it.
        elapsedSeconds = 0.0;
        if (waitSeconds > 0.0) {
            return false;
        }
    }
    waitSeconds = 0.0;
    image_.writeByte(track_address::kWaitCounter, 0);
    image_.writeByte(track_address::kWaitCorrection, 0);
    return true;
}

OriginalRowMenuSteps::Outcome OriginalRowMenuSteps::run(const NativeMenuInput& input,
                                                        double& elapsedSeconds, bool responsive,
                                                        std::uint8_t disabledRows,
                                                        bool shorterWaits) {
    // Steps that need no wait follow one another within a single call: when the event wait ends,
    // the release check runs in the same frame.
    for (;;) {
        if (!waitDue(elapsedSeconds, responsive)) {
            return Outcome::Waiting;
        }
        switch (subStep) {
            case kEntered:
                subStep = responsive ? kSelecting : kAwaitRelease;
                continue;
            case kAwaitRelease:
                if (responsive) {
                    subStep = kSelecting;
                    continue;
                }
                image_.writeByte(sound_address::kMenuInput, input.flags & kMenuButtons);
                // A button still held keeps the menu here, so one long press cannot select twice
                // outside responsive mode.
                if ((input.flags & kMenuButtons) != 0) {
                    return Outcome::Waiting;
                }
                subStep = kReleased;
                startWait(kReleaseWaitFrames);
                return Outcome::Waiting;
            case kReleased:
                subStep = kSelecting;
                continue;
            case kSelecting: {
                if (!selectOriginalMenuRow(image_, input, disabledRows)) {
                    return Outcome::Waiting;
                }
                const bool chosen = menuRowChosen(image_);
                if (responsive) {
                    return chosen ? Outcome::Chosen : Outcome::Moved;
                }
                if (shorterWaits) {
                    image_.writeByte(track_address::kWaitCorrection, kShorterWaitCorrection);
                }
                startWait(kEventWaitFrames);
                // A choice acts after the wait, while a move goes back to the start and needs the
                // buttons released before the next selection.
                subStep = chosen ? kActing : kEntered;
                return Outcome::Event;
            }
            case kActing:
                // The sub-step is left as it is, so ActNow comes back on each call until the owner
                // enters a menu or sets another sub-step.
                return Outcome::ActNow;
            default:
                // Sub-steps not listed above belong to the owner, which handles them once any
                // running wait is over.
                return Outcome::OwnerStep;
        }
    }
}

}  // namespace tvn

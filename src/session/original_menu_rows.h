#pragma once

#include <cstdint>

#include "common/chip_ram_image.h"
#include "session/native_menu_input.h"
#include "session/native_menu_pages.h"

// The original row menus: their bytes in the image and the original row selection, shared by
// the menu controller, the opening and their pages.
namespace tvn {

// The image bytes of a row menu as it is entered: identity, row count, selected row, chosen
// flag cleared, style.
struct OriginalRowMenu {
    std::uint8_t identity = 0;
    std::uint8_t rows = 2;  // 2..4
    std::uint8_t selectedRow = 0;
    std::uint8_t style = 0;
};

void writeRowMenu(ChipRamImage& image, const OriginalRowMenu& menu);

// One step of the original row selection: mirrors the input, then confirms the selected row
// (fire), picks a row by its key (direct choice) or moves the selection (Up wins over Down),
// never onto a row of `disabledRows` (bit r: row r). Returns whether a menu event happened;
// a confirmed row leaves the chosen flag 0x1BBCA at 0x10. std::invalid_argument
// "Unsupported original menu row count" when the row-count byte is above 2.
bool selectOriginalMenuRow(ChipRamImage& image, const NativeMenuInput& input,
                           std::uint8_t disabledRows);

// The row menu as its page is drawn from the image's menu bytes, with the rows that cannot be
// chosen.
NativeMenuView readMenuView(const ChipRamImage& image, std::uint8_t disabledRows);

// The selected row and whether it was confirmed.
std::uint8_t selectedMenuRow(const ChipRamImage& image);
bool menuRowChosen(const ChipRamImage& image);

// The sub-steps of an original row menu, shared by the menu controller and the opening: after
// entering, a 15-frame wait; in the original mode every button must then be released and 2
// frames pass before the input is read; after each menu event another 15-frame wait, and a
// confirmed row is acted on once it has passed. In the responsive mode every wait ends at once
// and a row is acted on in the frame it is confirmed. Sub-steps from 5 on belong to the owner.
class OriginalRowMenuSteps {
public:
    enum SubStep : std::int32_t {
        kEntered = 0,
        kAwaitRelease = 1,
        kReleased = 2,
        kSelecting = 3,
        kActing = 4,
    };

    // What a frame of the sub-steps came to.
    enum class Outcome {
        Waiting,    // a wait runs, or nothing happened
        Event,      // original mode: a menu event; the next wait has started
        Moved,      // responsive mode: the selection moved (the row is to be remembered)
        Chosen,     // responsive mode: a row was confirmed; act on it now
        ActNow,     // original mode: the wait after a confirmation has passed; act on the row
        OwnerStep,  // the owner's own sub-step is due
    };

    explicit OriginalRowMenuSteps(ChipRamImage& image) : image_(image) {}

    // Entered: sub-step 0 and the 15-frame wait (the correction byte written first when
    // `shorterWaits`).
    void enter(bool shorterWaits);
    // An original wait of `frames` frames, started with the correction byte as it stands.
    void startWait(std::uint32_t frames);
    // Runs the due sub-steps with the frame's input; `elapsedSeconds` is used up by the first
    // wait it counts down.
    Outcome run(const NativeMenuInput& input, double& elapsedSeconds, bool responsive,
                std::uint8_t disabledRows, bool shorterWaits);

    std::int32_t subStep = kEntered;
    double waitSeconds = 0.0;

private:
    bool waitDue(double& elapsedSeconds, bool responsive);

    ChipRamImage& image_;
};

}  // namespace tvn

#pragma once

#include <cstdint>
#include <vector>

#include "overlays/career_list.h"
#include "session/native_menu_input.h"

// One frame of filtered menu input on an open careers page: the cursor moves here, and what a
// back or confirm press asks of the session comes back as a command for the session to carry
// out (flushes, stores and the opening are the session's).
namespace tvn::runtime {

enum class CareerPageCommand : std::uint32_t {
    None = 0,               // only moved (or nothing at all)
    RestartOpening,         // Back on the chooser
    ShowChooser,            // Back on the list, or confirm on an empty list
    ReturnFromNotice,       // the notice's OK or Back: to the careers return page
    ContinueCareer,         // chooser "Continue": open the last-used career
    NewCareer,              // chooser "New Career"
    BrowseCareers,          // chooser "Browse Careers"
    OpenListedCareer,       // confirm on the career at the list cursor
    RetrySaves,             // save-failure "Retry"
    ContinueWithoutSaving,  // save-failure "Continue without saving", or Back
    RetryCreation,          // creation-failed "Retry"
    CancelNewCareer,        // creation-failed "Cancel", or Back
    RetryLeave,             // leave confirmation "Retry"
    LeaveUnsaved,           // leave confirmation "Leave unsaved"
    CancelLeave,            // leave confirmation "Cancel", or Back
};

struct CareerPageCursor {
    std::uint32_t selectedItem = 0;
    std::uint32_t listCursor = 0;

    friend bool operator==(const CareerPageCursor&, const CareerPageCursor&) = default;
};

struct CareerPageStep {
    CareerPageCommand command = CareerPageCommand::None;
    bool pressed = false;  // back or confirm was pressed: the buttons stay held for the next page

    friend bool operator==(const CareerPageStep&, const CareerPageStep&) = default;
};

// How many items `page` offers to move between (the list page moves its cursor instead).
std::uint32_t careerPageItemCount(std::uint32_t page,
                                  const std::vector<CareerChooserItem>& chooserItems);

// Moves the cursor of `page` and maps a back or confirm press to its command. `chooserItems`
// and `listLength` are the chooser's items and the careers list's length.
CareerPageStep stepCareerPage(std::uint32_t page, const NativeMenuInput& input,
                              CareerPageCursor& cursor,
                              const std::vector<CareerChooserItem>& chooserItems,
                              std::uint32_t listLength);

}  // namespace tvn::runtime

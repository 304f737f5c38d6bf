/*
 * Feeds stepCareerPage one frame of input at a time and checks both of its results: the
 * CareerPageCursor, which it changes in place, and the CareerPageStep it returns. The first two
 * tests cover movement, which must return a step equal to a default one. The third covers back and
 * confirm, which must mark the press and give the page's command. The last sends a direct key and
 * fire together to fix the order in which a frame's input is taken.
 */
#include "overlays/career_page_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "overlays/career_overlay_page.h"

namespace tvn::runtime {
namespace {

using Command = CareerPageCommand;
using Item = CareerChooserItem;

const std::vector<Item> kAllItems{Item::Continue, Item::NewCareer, Item::BrowseCareers};
const std::vector<Item> kTwoItems{Item::NewCareer, Item::BrowseCareers};

// Fills the first field, the one that holds the direction and fire bits, and leaves the direct
// keys and back at zero.
NativeMenuInput flags(std::uint8_t value) {
    return {value, 0, 0};
}
// One bit stands for one item key: 1 is the first item, 2 the second, 4 the third and 8 the
// fourth. Several bits can be set in one frame, as in direct(7).
NativeMenuInput direct(std::uint8_t bits) {
    return {0, bits, 0};
}
// Back has a field of its own while confirm is a bit among the flags, so one input can carry both;
// the last row of the command table relies on that.
const NativeMenuInput kBack{0, 0, 1};
const NativeMenuInput kConfirm{kMenuFire, 0, 0};

// With seven careers the pages hold rows 0-2, 3-5 and 6. Left from 6 gives 3, but left from 2
// stays at 2 instead of going to 0, since there is no page before it. Right from 4 would be 7 and
// is held at the last row, 6. An empty list must keep the cursor at 0, where length - 1 would wrap
// round in unsigned arithmetic.
TEST(CareerPageInput, ListMovesByOneAndByPagesOfThree) {
    struct Case {
        const char* name;
        std::uint32_t cursor;
        std::uint32_t length;
        std::uint8_t flags;
        std::uint32_t after;
    };
    const Case cases[] = {
        {"up stops at the top", 0, 7, kMenuUp, 0},
        {"up", 4, 7, kMenuUp, 3},
        {"down", 4, 7, kMenuDown, 5},
        {"down stops at the last", 6, 7, kMenuDown, 6},
        {"left a page", 6, 7, kMenuLeft, 3},
        {"left on the first page does nothing", 2, 7, kMenuLeft, 2},
        {"right a page", 1, 7, kMenuRight, 4},
        {"right stops at the last", 4, 7, kMenuRight, 6},
        {"right on the last does nothing", 6, 7, kMenuRight, 6},
        {"right on an empty list", 0, 0, kMenuRight, 0},
        {"down on an empty list", 0, 0, kMenuDown, 0},
    };
    for (const Case& c : cases) {
        // The item selection starts at 0 and must still be 0 afterwards: up and down on the list
        // page belong to the list cursor alone.
        CareerPageCursor cursor{0, c.cursor};
        const CareerPageStep step =
            stepCareerPage(kCareerPageList, flags(c.flags), cursor, {}, c.length);
        EXPECT_EQ(cursor.listCursor, c.after) << c.name;
        EXPECT_EQ(cursor.selectedItem, 0u) << c.name;
        EXPECT_EQ(step, CareerPageStep{}) << c.name;
    }
}

// The chooser takes its item count from the list it is given, so key 3 does nothing with
// kTwoItems. The other pages are given kAllItems as well, yet keep their own counts: one for the
// notice, two for the failure pages, three for the leave page. For direct(7), keys 1 to 3 are all
// down and the highest gives index 2.
TEST(CareerPageInput, ItemsMoveWithinTheirPageAndDirectKeysSelectWithoutConfirming) {
    struct Case {
        const char* name;
        std::uint32_t page;
        const std::vector<Item>* items;
        std::uint32_t selected;
        NativeMenuInput input;
        std::uint32_t after;
    };
    const Case cases[] = {
        {"chooser down", kCareerPageChooser, &kAllItems, 1, flags(kMenuDown), 2},
        {"chooser down at the last", kCareerPageChooser, &kAllItems, 2, flags(kMenuDown), 2},
        {"chooser up at the first", kCareerPageChooser, &kAllItems, 0, flags(kMenuUp), 0},
        {"key 3 with two items does nothing", kCareerPageChooser, &kTwoItems, 0, direct(4), 0},
        {"key 2 selects the second", kCareerPageChooser, &kTwoItems, 0, direct(2), 1},
        {"the highest key wins", kCareerPageChooser, &kAllItems, 0, direct(7), 2},
        {"failure page has two", kCareerPageSaveFailure, &kAllItems, 1, flags(kMenuDown), 1},
        {"creation failed has two", kCareerPageCreationFailed, &kAllItems, 0, direct(2), 1},
        {"leave page has three", kCareerPageLeaveConfirmation, &kAllItems, 1, flags(kMenuDown), 2},
        {"leave page key 4 does nothing", kCareerPageLeaveConfirmation, &kAllItems, 0, direct(8),
         0},
        {"notice has one", kCareerPageNotice, &kAllItems, 0, flags(kMenuDown), 0},
        {"an unknown page has one", 9, &kAllItems, 0, direct(2), 0},
    };
    for (const Case& c : cases) {
        // Row 5 of 7 has room to move up and down, so a step that wrongly moved the list cursor
        // would show here.
        CareerPageCursor cursor{c.selected, 5};
        const CareerPageStep step = stepCareerPage(c.page, c.input, cursor, *c.items, 7);
        EXPECT_EQ(cursor.selectedItem, c.after) << c.name;
        EXPECT_EQ(cursor.listCursor, 5u) << c.name << ": the list cursor is kept";
        EXPECT_EQ(step, CareerPageStep{}) << c.name;
    }
}

// Confirm on the chooser looks the selection up in the items, so index 2 of kAllItems gives
// BrowseCareers. On an empty list there is no career to open, and confirm returns to the chooser
// as back does.
TEST(CareerPageInput, BackAndConfirmGiveEachPagesCommand) {
    struct Case {
        const char* name;
        std::uint32_t page;
        std::uint32_t selected;
        std::uint32_t listLength;
        NativeMenuInput input;
        Command command;
    };
    const Case cases[] = {
        {"chooser back restarts the opening", kCareerPageChooser, 1, 3, kBack,
         Command::RestartOpening},
        {"chooser continue", kCareerPageChooser, 0, 3, kConfirm, Command::ContinueCareer},
        {"chooser new career", kCareerPageChooser, 1, 3, kConfirm, Command::NewCareer},
        {"chooser browse", kCareerPageChooser, 2, 3, kConfirm, Command::BrowseCareers},
        {"list back", kCareerPageList, 0, 3, kBack, Command::ShowChooser},
        {"list confirm on a career", kCareerPageList, 0, 3, kConfirm, Command::OpenListedCareer},
        {"list confirm on an empty list", kCareerPageList, 0, 0, kConfirm, Command::ShowChooser},
        {"notice OK", kCareerPageNotice, 0, 0, kConfirm, Command::ReturnFromNotice},
        {"notice back", kCareerPageNotice, 0, 0, kBack, Command::ReturnFromNotice},
        {"failure retry", kCareerPageSaveFailure, 0, 0, kConfirm, Command::RetrySaves},
        {"failure continue", kCareerPageSaveFailure, 1, 0, kConfirm,
         Command::ContinueWithoutSaving},
        {"failure back continues", kCareerPageSaveFailure, 0, 0, kBack,
         Command::ContinueWithoutSaving},
        {"creation retry", kCareerPageCreationFailed, 0, 0, kConfirm, Command::RetryCreation},
        {"creation cancel", kCareerPageCreationFailed, 1, 0, kConfirm, Command::CancelNewCareer},
        {"creation back cancels", kCareerPageCreationFailed, 0, 0, kBack, Command::CancelNewCareer},
        {"leave retry", kCareerPageLeaveConfirmation, 0, 0, kConfirm, Command::RetryLeave},
        {"leave unsaved", kCareerPageLeaveConfirmation, 1, 0, kConfirm, Command::LeaveUnsaved},
        {"leave cancel", kCareerPageLeaveConfirmation, 2, 0, kConfirm, Command::CancelLeave},
        {"leave back cancels", kCareerPageLeaveConfirmation, 1, 0, kBack, Command::CancelLeave},
        {"an unknown page only takes the press", 9, 0, 0, kConfirm, Command::None},
        {"back wins over confirm", kCareerPageSaveFailure, 0, 0, NativeMenuInput{kMenuFire, 0, 1},
         Command::ContinueWithoutSaving},
    };
    for (const Case& c : cases) {
        CareerPageCursor cursor{c.selected, 0};
        const CareerPageStep step =
            stepCareerPage(c.page, c.input, cursor, kAllItems, c.listLength);
        EXPECT_EQ(step.command, c.command) << c.name;
        // The press is reported even where the command is None, as on the unknown page 9, so the
        // two results have to be checked apart.
        EXPECT_TRUE(step.pressed) << c.name;
    }
}

// The key must be applied before the confirm: bit 4 moves the selection from 0 to 2, and fire then
// gives BrowseCareers. In the opposite order the same frame would give ContinueCareer.
TEST(CareerPageInput, AKeySelectsTheItemThatTheSameFramesConfirmActsOn) {
    CareerPageCursor cursor{0, 0};
    const CareerPageStep step =
        stepCareerPage(kCareerPageChooser, NativeMenuInput{kMenuFire, 4, 0}, cursor, kAllItems, 3);
    EXPECT_EQ(cursor.selectedItem, 2u);
    EXPECT_EQ(step.command, Command::BrowseCareers);
}

}  // namespace
}  // namespace tvn::runtime

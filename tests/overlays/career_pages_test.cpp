/*
 * Checks the career pages in two stages. careerPageContent turns a view into a title, items, a
 * selection and a message, which are compared as text; drawCareerPage then draws such content with
 * a status text, and the pixels are compared with stored PNG files. Both stages use the careers
 * from sevenCareers, whose save times are fixed, and the utc converter, so the expected dates do
 * not depend on the time zone of the machine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/png_golden.h"
#include "fixtures/synthetic_disk.h"
#include "gamedata/chip_ram_build.h"
#include "overlays/career_overlay_page.h"
#include "picture/menu_pictures.h"
#include "session/new_game_state.h"

namespace tvn::runtime {
namespace {

using Item = CareerChooserItem;

// The prepared synthetic image in the state of a new game, built once.
const ChipRamImage& pageImage() {
    // The static local is built on the first call and shared by later ones. It is handed out as
    // const, so a test that needs other bytes must write to a copy.
    static const std::unique_ptr<ChipRamImage> image = [] {
        std::unique_ptr<ChipRamImage> built = loadPreparedImage(fixtures::buildSyntheticPayload());
        initialiseNewGameState(*built);
        return built;
    }();
    return *image;
}

// Returns an empty string when the page matches its golden, which is what the caller expects. The
// colours are compared as 320 by 200 pixels, so the name must be that of a file of this size.
std::string compareWithGolden(const std::string& name, const NativeMenuImage& page) {
    std::vector<std::uint32_t> colours;
    convertMenuImageToColours(page, colours);
    return fixtures::compareWithPngGolden(
        std::string(TVN_OVERLAYS_GOLDEN_DIR) + "/" + name + ".png", colours, 320, 200);
}

std::tm utc(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    // gmtime returns a pointer to storage that a later call may overwrite, so the result is copied
    // out at once.
    return *std::gmtime(&time);
}

SavedGameEntry career(const std::string& name, std::uint32_t division, std::uint32_t league,
                      std::uint64_t savedTime) {
    SavedGameEntry entry;
    // The identity is the same for each entry made here, so these careers differ by name and
    // folder, not by identity.
    entry.identity = std::string(32, 'b');
    entry.name = name;
    entry.division = division;
    entry.league = league;
    entry.savedTime = savedTime;
    entry.folder = std::filesystem::path("careers") / name;
    return entry;
}

// Seven careers, newest first, saved a minute apart from 09:00 UTC on 2 January 2026
// (1,767,344,400 seconds since 1970).
CareerChooser sevenCareers() {
    CareerChooser chooser;
    const char* names[] = {"Ann", "Bo", "Cy", "Dee", "Eve", "Fay", "Gus"};
    for (std::uint32_t i = 0; i < 7; ++i) {
        // Save times are in milliseconds, hence the factor of 1000. For i = 1, Bo gets division 1,
        // league 11 and 60 * 5 = 300 seconds after 09:00, which the list page shows as "D3 Super
        // 02/01/26 09:05". For i = 6, Gus gets division 2, league 0 and 09:00 itself, shown as "D2
        // Normal". The stored division counts up from 0 while the shown number counts down from 4.
        chooser.careers.push_back(
            career(names[i], i % 4, i % 2 == 0 ? 0 : 11, (1'767'344'400ull + 60 * (6 - i)) * 1000));
    }
    chooser.items = {Item::Continue, Item::NewCareer, Item::BrowseCareers};
    chooser.continueName = "Ann";
    return chooser;
}

TEST(CareerPages, EachPageShowsItsTitleItemsAndMessage) {
    const CareerChooser chooser = sevenCareers();
    // It has one item and no careers, so it serves both as the chooser of a first run and as the
    // empty list.
    CareerChooser newOnly;
    newOnly.items = {Item::NewCareer};
    struct Case {
        const char* name;
        // The view holds a pointer to its chooser, so the choosers above must outlive the table.
        CareerPageView view;
        CareerPageContent content;
    };
    // On the list page the expected selection counts within the page: cursor 1 is row 1 of the
    // first page, while cursor 6 is row 0 of a page holding Gus alone. The fifth value of a view
    // is the notice's message and the sixth is the title of the save failure and leave pages. Page
    // 7 has no case of its own and gives the title "Single Player" with "Back" as its one item.
    const Case cases[] = {
        {"chooser",
         {kCareerPageChooser, 1, 0, &chooser, "", ""},
         {"Single Player", {"Continue", "New Career", "Browse Careers"}, 1, "Ann"}},
        {"chooser without careers",
         {kCareerPageChooser, 0, 0, &newOnly, "", ""},
         {"Single Player", {"New Career"}, 0, ""}},
        {"list, first page",
         {kCareerPageList, 0, 1, &chooser, "", ""},
         {"Browse Careers", {"Ann", "Bo", "Cy"}, 1, "D3 Super 02/01/26 09:05"}},
        {"list, the seventh alone",
         {kCareerPageList, 0, 6, &chooser, "", ""},
         {"Browse Careers", {"Gus"}, 0, "D2 Normal 02/01/26 09:00"}},
        {"list, empty",
         {kCareerPageList, 0, 0, &newOnly, "", ""},
         {"Browse Careers", {"Back"}, 0, "No careers"}},
        {"notice",
         {kCareerPageNotice, 0, 0, &chooser, "Career recovery copy restored", ""},
         {"Career notice", {"OK"}, 0, "Career recovery copy restored"}},
        {"save failure",
         {kCareerPageSaveFailure, 1, 0, &chooser, "", "Hall records not saved"},
         {"Hall records not saved",
          {"Retry", "Continue without saving"},
          1,
          "Check storage and permissions"}},
        {"creation failed",
         {kCareerPageCreationFailed, 0, 0, &chooser, "", ""},
         {"Career not created", {"Retry", "Cancel"}, 0, "A first save is required"}},
        {"leave confirmation",
         {kCareerPageLeaveConfirmation, 2, 0, &chooser, "", "Career progress not saved"},
         {"Career progress not saved",
          {"Retry", "Leave unsaved", "Cancel"},
          2,
          "Leave loses unsaved changes"}},
        {"another value", {7, 0, 0, &chooser, "", ""}, {"Single Player", {"Back"}, 0, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(careerPageContent(c.view, utc), c.content) << c.name;
    }
}

TEST(CareerPages, TheListPageFollowsTheCursorThreeAtATime) {
    const CareerChooser chooser = sevenCareers();
    // Cursor 3 is the first row of the second page, so the page starts at Dee and the selection is
    // 0. Dee has index 3: division 3 is shown as D1, and the time is 09:03.
    const CareerPageContent second =
        careerPageContent({kCareerPageList, 0, 3, &chooser, "", ""}, utc);
    EXPECT_EQ(second.items, (std::vector<std::string>{"Dee", "Eve", "Fay"}));
    EXPECT_EQ(second.selected, 0u);
    EXPECT_EQ(second.message, "D1 Super 02/01/26 09:03");
    // The change is made to a copy. Row 5 is under the cursor, so its state replaces the division,
    // league and time that the message would show for a sound career.
    CareerChooser damaged = chooser;
    damaged.careers[5].state = SavedGameFileState::Damaged;
    EXPECT_EQ(careerPageContent({kCareerPageList, 0, 5, &damaged, "", ""}, utc).message,
              "Damaged - cannot continue");
}

// Each golden was looked at before it was frozen; the notes say what each shows.
TEST(CareerPages, EachPageMatchesItsReviewedGolden) {
    // A copy, because the next line writes to it and the image from pageImage is shared by the
    // whole test program.
    ChipRamImage image = pageImage();
    image.writeByte(0x1C9CE, 2);  // the division picture of division 2
    const CareerChooser chooser = sevenCareers();
    struct Case {
        const char* golden;
        CareerPageView view;
        const char* status;
    };
    const Case cases[] = {
        {"career_chooser", {kCareerPageChooser, 1, 0, &chooser, "", ""}, "Saved"},
        {"career_list", {kCareerPageList, 0, 4, &chooser, "", ""}, "Saving..."},
        {"career_notice",
         {kCareerPageNotice, 0, 0, &chooser, "Career recovery copy restored", ""},
         "Saved"},
        {"career_save_failure",
         {kCareerPageSaveFailure, 0, 0, &chooser, "", "Progress and Hall not saved"},
         "NOT SAVED"},
        {"career_creation_failed",
         {kCareerPageCreationFailed, 1, 0, &chooser, "", ""},
         "NOT SAVED"},
        {"career_leave_confirmation",
         {kCareerPageLeaveConfirmation, 1, 0, &chooser, "", "Career progress not saved"},
         "NOT SAVED"},
    };
    for (const Case& c : cases) {
        // The status text is not part of the content; it goes to drawCareerPage separately, so one
        // content could be drawn with different save states.
        EXPECT_EQ(compareWithGolden(
                      c.golden, drawCareerPage(image, careerPageContent(c.view, utc), c.status)),
                  "")
            << c.golden;
    }
}

}  // namespace
}  // namespace tvn::runtime

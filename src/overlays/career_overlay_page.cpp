/*
 * Turns the careers overlay's state into the text of one page and hands that text to the menu
 * composer. careerPageContent chooses title, items, selected row and message by page number, and
 * passes the list page on to listContent, which shows one window of the careers. drawCareerPage
 * makes no choices of its own: it forwards finished content and adds the save status. The item
 * order is shared with confirmCommand, which acts on an item's index and never sees its text.
 */
#include "overlays/career_overlay_page.h"

#include <algorithm>

#include "overlays/saved_game_lists.h"
#include "session/native_menu_pages.h"

namespace tvn::runtime {
namespace {

const char* chooserItemText(CareerChooserItem item) {
    switch (item) {
        case CareerChooserItem::Continue:
            return "Continue";
        case CareerChooserItem::NewCareer:
            return "New Career";
        case CareerChooserItem::BrowseCareers:
            return "Browse Careers";
    }
    return "";
}

// Needs a non-null view.chooser, which careerPageContent guarantees by substituting an empty one.
CareerPageContent listContent(const CareerPageView& view, const CalendarConversion& toCalendar) {
    CareerPageContent content{"Browse Careers", {}, 0, {}};
    const std::vector<SavedGameEntry>& careers = view.chooser->careers;
    if (careers.empty()) {
        content.items = {"Back"};
        content.message = "No careers";
        return content;
    }
    const std::uint32_t first = firstOnListPage(view.listCursor);
    const auto end = std::min<std::size_t>(careers.size(), first + kSavedGameListPageRows);
    for (std::size_t i = first; i < end; ++i) {
        content.items.push_back(careers[i].name);
    }
    // The selection counts from the top of the window: with a window starting at career 10, cursor
    // 12 selects row 2.
    content.selected = view.listCursor - first;
    // A cursor past the end leaves the message empty instead of reading beyond the vector.
    if (view.listCursor < careers.size()) {
        content.message = careerEntryStatusText(careers[view.listCursor], toCalendar);
    }
    return content;
}

}  // namespace

CareerPageContent careerPageContent(const CareerPageView& view,
                                    const CalendarConversion& toCalendar) {
    // Static, so the pointer put into the local copy stays valid; without a chooser the list page
    // reads "No careers".
    static const CareerChooser noChooser;
    CareerPageView shown = view;
    if (shown.chooser == nullptr) {
        shown.chooser = &noChooser;
    }
    switch (view.page) {
        case kCareerPageChooser: {
            CareerPageContent content{
                "Single Player", {}, view.selectedItem, shown.chooser->continueName};
            for (const CareerChooserItem item : shown.chooser->items) {
                content.items.emplace_back(chooserItemText(item));
            }
            return content;
        }
        case kCareerPageList:
            return listContent(shown, toCalendar);
        case kCareerPageNotice:
            return {"Career notice", {"OK"}, view.selectedItem, view.noticeText};
        case kCareerPageSaveFailure:
            return {view.failureTitle,
                    {"Retry", "Continue without saving"},
                    view.selectedItem,
                    "Check storage and permissions"};
        case kCareerPageCreationFailed:
            return {"Career not created",
                    {"Retry", "Cancel"},
                    view.selectedItem,
                    "A first save is required"};
        case kCareerPageLeaveConfirmation:
            // Reordering these labels would make a press run another label's command: index 0
            // retries, 1 leaves unsaved, anything else cancels.
            return {view.failureTitle,
                    {"Retry", "Leave unsaved", "Cancel"},
                    view.selectedItem,
                    "Leave loses unsaved changes"};
        default:
            return {"Single Player", {"Back"}, view.selectedItem, {}};
    }
}

NativeMenuImage drawCareerPage(const ChipRamImage& image, const CareerPageContent& content,
                               std::string_view status) {
    return composeCareerMenuPage(image, content.title, content.items, content.selected,
                                 content.message, status);
}

}  // namespace tvn::runtime

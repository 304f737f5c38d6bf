/*
 * Maps one frame of menu input on a careers page to a cursor move and at most one command.
 * stepCareerPage moves the list cursor or the selected item first, then asks backCommand or
 * confirmCommand what a press means on that page. Nothing is carried out here: the caller gets the
 * command and the updated cursor. Item indices and counts must agree with the labels that
 * careerPageContent builds for the same page.
 */
#include "overlays/career_page_input.h"

#include "overlays/career_overlay_page.h"
#include "overlays/saved_game_lists.h"

namespace tvn::runtime {
namespace {

// On the pages with a fixed choice, Back gives the same command as their last item, so it never
// retries.
CareerPageCommand backCommand(std::uint32_t page) {
    switch (page) {
        case kCareerPageChooser:
            return CareerPageCommand::RestartOpening;
        case kCareerPageList:
            return CareerPageCommand::ShowChooser;
        case kCareerPageNotice:
            return CareerPageCommand::ReturnFromNotice;
        case kCareerPageSaveFailure:
            return CareerPageCommand::ContinueWithoutSaving;
        case kCareerPageCreationFailed:
            return CareerPageCommand::CancelNewCareer;
        case kCareerPageLeaveConfirmation:
            return CareerPageCommand::CancelLeave;
        default:
            return CareerPageCommand::None;
    }
}

CareerPageCommand confirmCommand(std::uint32_t page, const CareerPageCursor& cursor,
                                 const std::vector<CareerChooserItem>& chooserItems,
                                 std::uint32_t listLength) {
    const std::uint32_t item = cursor.selectedItem;
    switch (page) {
        case kCareerPageChooser:
            // The chooser's items vary, so an index may lie past their end; such a confirm gives
            // None, though the step still reports a press.
            if (item >= chooserItems.size()) {
                return CareerPageCommand::None;
            }
            switch (chooserItems[item]) {
                case CareerChooserItem::Continue:
                    return CareerPageCommand::ContinueCareer;
                case CareerChooserItem::NewCareer:
                    return CareerPageCommand::NewCareer;
                case CareerChooserItem::BrowseCareers:
                    return CareerPageCommand::BrowseCareers;
            }
            return CareerPageCommand::None;
        case kCareerPageList:
            // selectedItem plays no part on the list page. An empty list shows a lone "Back" row,
            // so confirming there returns to the chooser.
            return listLength == 0 ? CareerPageCommand::ShowChooser
                                   : CareerPageCommand::OpenListedCareer;
        case kCareerPageNotice:
            return CareerPageCommand::ReturnFromNotice;
        case kCareerPageSaveFailure:
            return item == 0 ? CareerPageCommand::RetrySaves
                             : CareerPageCommand::ContinueWithoutSaving;
        case kCareerPageCreationFailed:
            return item == 0 ? CareerPageCommand::RetryCreation
                             : CareerPageCommand::CancelNewCareer;
        case kCareerPageLeaveConfirmation:
            // An index other than 0 or 1 cancels, so a stray value cannot discard unsaved changes.
            return item == 0   ? CareerPageCommand::RetryLeave
                   : item == 1 ? CareerPageCommand::LeaveUnsaved
                               : CareerPageCommand::CancelLeave;
        default:
            return CareerPageCommand::None;
    }
}

}  // namespace

std::uint32_t careerPageItemCount(std::uint32_t page,
                                  const std::vector<CareerChooserItem>& chooserItems) {
    switch (page) {
        case kCareerPageChooser:
            return static_cast<std::uint32_t>(chooserItems.size());
        case kCareerPageSaveFailure:
        case kCareerPageCreationFailed:
            return 2;
        case kCareerPageLeaveConfirmation:
            return 3;
        // Covers the notice's single "OK" and the lone "Back" of an unknown page.
        default:
            return 1;
    }
}

CareerPageStep stepCareerPage(std::uint32_t page, const NativeMenuInput& input,
                              CareerPageCursor& cursor,
                              const std::vector<CareerChooserItem>& chooserItems,
                              std::uint32_t listLength) {
    // Movement comes before the presses, so a move and Fire in the same frame confirm the item
    // just reached.
    if (page == kCareerPageList) {
        moveSavedGameListCursor(cursor.listCursor, listLength, input.flags);
    } else {
        moveMenuItem(cursor.selectedItem, careerPageItemCount(page, chooserItems), input);
    }
    // Back is tested first and wins when Fire arrives in the same frame.
    if (input.back != 0) {
        return {backCommand(page), true};
    }
    if ((input.flags & kMenuFire) != 0) {
        return {confirmCommand(page, cursor, chooserItems, listLength), true};
    }
    return {};
}

}  // namespace tvn::runtime

/*
 * Maps each kind of page request to the function that draws it. The request's type alone picks the
 * drawing, and the request's fields with the image supply what varies in it, which is what lets
 * requests be compared instead of pages.
 */
#include "game_session/front_end_page_request.h"

#include "session/multiplayer_pages.h"
#include "session/name_entry_page.h"

namespace tvn {
namespace {

// Visitor with one overload per alternative of FrontEndPageRequest; a new alternative without its
// overload here does not compile. It only borrows the image for the length of the visit.
struct PageComposer {
    const ChipRamImage& image;

    runtime::NativeMenuImage operator()(const CompetitionPageRequest& r) const {
        return composeCompetitionPage(image, r.kind, r.division, r.league);
    }
    runtime::NativeMenuImage operator()(const LocalPlayersPageRequest&) const {
        return composeLocalPlayersPage(image);
    }
    runtime::NativeMenuImage operator()(const OriginalHallOfFamePageRequest&) const {
        return composeOriginalHallOfFamePage(image);
    }
    runtime::NativeMenuImage operator()(const RowMenuPageRequest& r) const {
        return composeNativeMenuPage(image, r.view);
    }
    runtime::NativeMenuImage operator()(const DivisionPageRequest& r) const {
        return composeDivisionPage(image, r.division, true);
    }
    runtime::NativeMenuImage operator()(const EnhancedRecordsPageRequest& r) const {
        return composeEnhancedRecordsPage(image, r.division, r.bestLap, r.bestRace);
    }
    runtime::NativeMenuImage operator()(const MultiplayerPageRequest& r) const {
        // The last argument is fixed rather than taken from the request. If it ever varies, it
        // must become a field of the request, or two different pages would compare equal.
        return composeMultiplayerPage(image, r.kind, r.division, r.league, 0);
    }
    runtime::NativeMenuImage operator()(const CareerMenuPageRequest& r) const {
        return composeCareerMenuPage(image, r.title, r.options, r.selected, "", "");
    }
};

}  // namespace

runtime::NativeMenuImage composeRequestedPage(const ChipRamImage& image,
                                              const FrontEndPageRequest& request) {
    return std::visit(PageComposer{image}, request);
}

}  // namespace tvn

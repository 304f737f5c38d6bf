/*
 * Looks up views in kPresentationViews, by number, canvas width, pixel count or tool name. Lookups
 * by number or view go through tablePlace and throw when outside the table, while the searches
 * scan in table order and return an empty optional when nothing matches.
 */
#include "render/presentation/presentation_view.h"

#include <stdexcept>

namespace tvn {
namespace {

// Takes a signed 64-bit number so that a negative one is seen as negative and refused, not
// converted into a large index.
std::size_t tablePlace(std::int64_t number) {
    if (number < 0 || number >= std::int64_t{kPresentationViewCount}) {
        throw std::invalid_argument("Invalid presentation view");
    }
    return static_cast<std::size_t>(number);
}

}  // namespace

PresentationView presentationViewOfNumber(std::int64_t number) {
    return kPresentationViews[tablePlace(number)].view;
}

const PresentationViewEntry& presentationViewEntry(PresentationView view) {
    // A value cast from a number outside the table is refused as that number is.
    return kPresentationViews[tablePlace(presentationViewNumber(view))];
}

PresentationViewLayout presentationViewLayout(PresentationView view) {
    return presentationViewEntry(view).layout;
}

std::optional<PresentationView> viewOfCanvasWidth(std::int32_t canvasWidth) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (entry.layout.canvasWidth == canvasWidth) {
            return entry.view;
        }
    }
    return std::nullopt;
}

std::optional<PresentationView> wideViewOfCanvas(std::size_t canvasPixels) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        // The wide test matters because both narrow views have 320 * 200 = 64,000 pixels and must
        // not match; 86,400 pixels give Widescreen and 172,800 give Ultrawide.
        if (entry.layout.wide &&
            static_cast<std::size_t>(entry.layout.canvasWidth) * kCanvasHeight == canvasPixels) {
            return entry.view;
        }
    }
    return std::nullopt;
}

std::optional<PresentationView> viewOfToolName(std::string_view name) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        if (entry.toolName == name) {
            return entry.view;
        }
    }
    return std::nullopt;
}

std::string presentationViewToolNames(std::string_view separator) {
    std::string names;
    for (const PresentationViewEntry& entry : kPresentationViews) {
        // The separator goes before every name but the first, so none trails at the end.
        if (!names.empty()) {
            names += separator;
        }
        names += entry.toolName;
    }
    return names;
}

PresentationView widestPresentationView() {
    const PresentationViewEntry* widest = &kPresentationViews[0];
    for (const PresentationViewEntry& entry : kPresentationViews) {
        // A strict comparison keeps the earlier view on a tie; widths 320, 320, 432 and 864 lead
        // to Ultrawide.
        if (entry.layout.canvasWidth > widest->layout.canvasWidth) {
            widest = &entry;
        }
    }
    return widest->view;
}

}  // namespace tvn

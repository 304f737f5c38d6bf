#include "app/win32/ready_mark.h"

#include <algorithm>
#include <cmath>

namespace tvn::app {

namespace {

// The height of the font's capitals in pixels.
int capitalHeight(HDC dc, const TEXTMETRICW& metrics) {
    OUTLINETEXTMETRICW outline{};
    outline.otmSize = sizeof(outline);
    if (GetOutlineTextMetricsW(dc, sizeof(outline), &outline) != 0 && outline.otmsCapEmHeight > 0) {
        return static_cast<int>(outline.otmsCapEmHeight);
    }
    return static_cast<int>(std::lround(0.7 * (metrics.tmAscent - metrics.tmInternalLeading)));
}

}  // namespace

void drawReadyStatus(HDC dc, RECT line, HFONT font, COLORREF colour, const std::wstring& text) {
    SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The text line is placed here rather than by DT_VCENTER, so that the mark stands on its
    // baseline: as high as the capitals and as wide as high, a short arm down from the left to a
    // third of the way along, a long arm up to the right.
    const int top = line.top + ((line.bottom - line.top) - metrics.tmHeight) / 2;
    const int bottom = top + metrics.tmAscent - 1;
    const int cap = std::max(4, capitalHeight(dc, metrics));
    const int left = line.left + 1;
    const int stroke = std::max(1, static_cast<int>(std::lround(cap / 6.0)));
    const POINT tick[] = {
        {left, bottom - static_cast<int>(std::lround(cap * 0.45))},
        {left + static_cast<int>(std::lround(cap * 0.38)), bottom},
        {left + cap, bottom - cap + 1 + stroke / 2},
    };
    HPEN pen = CreatePen(PS_SOLID, stroke, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    Polyline(dc, tick, 3);
    SelectObject(dc, previous);
    DeleteObject(pen);

    RECT rest{left + cap + 1, top, line.right, top + metrics.tmHeight};
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rest,
              DT_SINGLELINE | DT_TOP | DT_NOPREFIX);
}

}  // namespace tvn::app

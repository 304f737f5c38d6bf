/*
 * Carries out the drawing that the layout functions work out: each draw method asks for a layout
 * made of rectangles, texts and colours, then puts it on the caller's device context with GDI.
 * Opaque fills come before the text that stands on them, so the order of calls within a method
 * matters. Fonts live in a SelectedFont for one drawing, while brushes live for a single call. The
 * menu and the notice leave their text colour and background mode set in the device context; the
 * frame-rate line puts the earlier state back.
 */
#include "app/win32/shell_overlays.h"

#include <stdexcept>

#include "app/shell_overlay_layout.h"
#include "app/win32/gdiplus_headers.h"

namespace tvn::app {

namespace {

COLORREF colourRef(OverlayColour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

RECT rectOf(const OverlayRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// FillRect leaves out the right and bottom edges: left 10 and right 20 paint the ten columns 10 to
// 19.
void fillRect(HDC target, const RECT& r, OverlayColour colour) {
    HBRUSH brush = CreateSolidBrush(colourRef(colour));
    FillRect(target, &r, brush);
    DeleteObject(brush);
}

// The border is one pixel wide and lies inside the rectangle, so it has to be drawn after the
// fill, which would cover it.
void frameRect(HDC target, const RECT& r, OverlayColour colour) {
    HBRUSH brush = CreateSolidBrush(colourRef(colour));
    FrameRect(target, &r, brush);
    DeleteObject(brush);
}

// GDI reads the sign of the height: a negative one asks for a character height, a positive one for
// a cell height, which includes the internal leading.
HFONT createFont(int height, int weight, const wchar_t* face) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

void drawText(HDC target, const OverlayText& text) {
    SetTextColor(target, colourRef(text.colour));
    TextOutW(target, text.x, text.y, text.text.c_str(), static_cast<int>(text.text.size()));
}

// A selected font for one drawing; the previous one comes back and the font is deleted.
class SelectedFont {
public:
    // Takes over the font, which the destructor deletes; the device context is only borrowed and
    // must outlive this object.
    SelectedFont(HDC target, HFONT font) : target_(target), font_(font) {
        previous_ = SelectObject(target, font);
    }
    ~SelectedFont() {
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(target_, previous_);
        DeleteObject(font_);
    }
    // A copy would delete the same font a second time.
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC target_;
    HFONT font_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

ShellOverlays::ShellOverlays() {
    Gdiplus::GdiplusStartupInput input;
    // When the constructor throws, the destructor does not run, so shutdown is paired only with a
    // successful start.
    if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) {
        throw std::runtime_error("Cannot initialise display filtering");
    }
}

ShellOverlays::~ShellOverlays() {
    Gdiplus::GdiplusShutdown(gdiplusToken_);
}

void ShellOverlays::drawGameMenu(HDC target, int clientWidth, int clientHeight,
                                 const GameMenuModel& menu, const std::wstring& statusText) {
    const std::optional<GameMenuPicture> picture =
        gameMenuPicture(clientWidth, clientHeight, menu, statusText);
    if (!picture) {
        return;
    }
    {
        // The Graphics object ends with this block, before GDI draws on the same device context
        // again.
        Gdiplus::Graphics graphics(target);
        Gdiplus::SolidBrush dimming{Gdiplus::Color(kMenuDimmingArgb)};
        graphics.FillRectangle(&dimming, 0, 0, clientWidth, clientHeight);
    }
    const MenuPanelGeometry& panel = picture->panel;
    const RECT panelRect{panel.left, panel.top, panel.left + panel.width, panel.top + panel.height};
    fillRect(target, panelRect, kPanelFillColour);
    frameRect(target, panelRect, kPanelFrameColour);

    const SelectedFont font(target,
                            createFont(-picture->fontCharacterHeight, FW_NORMAL, L"Segoe UI"));
    SetBkMode(target, TRANSPARENT);
    drawText(target, picture->title);
    if (picture->questionRect) {
        RECT question = rectOf(*picture->questionRect);
        SetTextColor(target, colourRef(kPanelHelpColour));
        DrawTextW(target, picture->question.c_str(), static_cast<int>(picture->question.size()),
                  &question, DT_WORDBREAK | DT_NOPREFIX);
    }
    // The highlight is opaque, so it has to be filled before the texts are drawn.
    fillRect(target, rectOf(picture->highlight), kPanelHighlightColour);
    for (const OverlayText& text : picture->texts) {
        drawText(target, text);
    }
}

void ShellOverlays::drawNotice(HDC target, int clientWidth, int clientHeight,
                               const std::wstring& text, bool warning) {
    const std::optional<NoticeLayout> layout = noticeLayout(clientWidth, clientHeight, text);
    if (!layout) {
        return;
    }
    const SelectedFont font(target, createFont(layout->fontHeight, FW_NORMAL, L"Segoe UI"));
    // DT_CALCRECT draws nothing: it extends the bottom of the rectangle to the height of the
    // wrapped text. The font must already be selected. Three lines of 20 pixels would give a
    // bottom of 60.
    RECT measured{0, 0, layout->measureWidth, 0};
    DrawTextW(target, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    const NoticeBox notice = noticeBox(*layout, measured.bottom - measured.top, warning);
    const RECT box = rectOf(notice.box);
    fillRect(target, box, kPanelFillColour);
    frameRect(target, box, notice.frame);
    SetBkMode(target, TRANSPARENT);
    SetTextColor(target, colourRef(notice.text));
    RECT inside = rectOf(notice.textRect);
    // The wrapping flags match those of the measurement; otherwise the lines could break
    // differently from the height the box was made for.
    DrawTextW(target, text.c_str(), static_cast<int>(text.size()), &inside,
              DT_WORDBREAK | DT_NOPREFIX);
}

void ShellOverlays::drawFrameRateLine(HDC target, int clientWidth, int clientHeight,
                                      double framesPerSecond) {
    const FrameRateLine line = frameRateLine(clientWidth, clientHeight, framesPerSecond);
    // The inner block deselects and deletes the font before RestoreDC brings back the text colour
    // and background mode.
    const int saved = SaveDC(target);
    {
        const SelectedFont font(target,
                                createFont(-line.fontCharacterHeight, FW_SEMIBOLD, L"Consolas"));
        SetBkMode(target, TRANSPARENT);
        drawText(target, OverlayText{line.x, line.y, line.text, line.colour});
    }
    RestoreDC(target, saved);
}

}  // namespace tvn::app

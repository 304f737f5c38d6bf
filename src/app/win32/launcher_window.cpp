/*
 * Builds the launcher page from real child windows, so that focus and tab order come from Windows,
 * while their look is painted here. Keys pressed in a control are turned into menu bits and sent
 * to the parent; navigate and command then apply input to the model and the page state, and redo
 * the layout or the control contents when these changed. The model is passed in on each call and
 * not kept. createControls comes first: it fills the control handles and, through layout, makes
 * the fonts and positions that the drawing methods read.
 */
#include "app/win32/launcher_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/frame_input.h"
#include "app/win32/ready_mark.h"
#include "gamedata/disk_variant.h"

namespace tvn::app {

namespace lc = launcher_control;

namespace {

// The gradient over the header picture ends in this same colour, so changing one alone leaves a
// visible edge under the header.
constexpr COLORREF kBackground = RGB(16, 21, 28);
constexpr COLORREF kPanel = RGB(28, 35, 44);
constexpr COLORREF kLine = RGB(53, 65, 79);
constexpr COLORREF kAccent = RGB(239, 186, 75);
constexpr COLORREF kAccentDisabled = RGB(84, 76, 54);
constexpr COLORREF kSelected = RGB(46, 57, 70);
constexpr COLORREF kText = RGB(241, 242, 235);
constexpr COLORREF kMutedText = RGB(172, 184, 197);
constexpr COLORREF kReadyText = RGB(146, 211, 168);
constexpr COLORREF kErrorText = RGB(255, 177, 156);
constexpr COLORREF kPlayText = RGB(28, 25, 19);

// Splits the controls in two kinds: ids with a list option are combo boxes, the others are
// buttons. Creation, key handling and drawing all branch on it.
bool isList(std::uint32_t id) {
    return launcherListOption(id).has_value();
}
// Buttons drawn as plain text on the page background, with a frame only while focused.
bool isLink(std::uint32_t id) {
    return id == lc::kDetails || id == lc::kRestoreDefaults;
}

// The right and bottom edges are exclusive, so a rectangle from y to y + 1 gives a line one pixel
// high.
void fill(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void frame(HDC dc, RECT r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// Leaves its font, colour and background mode set in the DC. DT_NOPREFIX shows an ampersand in a
// path or label as itself instead of underlining the next letter.
void text(HDC dc, const std::wstring& s, RECT r, HFONT font, COLORREF colour, UINT format) {
    SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, format | DT_NOPREFIX);
}

// DT_VCENTER has an effect only together with DT_SINGLELINE.
constexpr UINT kSingleLine = DT_SINGLELINE | DT_VCENTER;

// The negative height asks for the character height rather than the cell height, which would
// include internal leading.
HFONT makeFont(int height, int weight, bool italic) {
    return CreateFontW(-height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                       L"Segoe UI");
}

// Paints over the border and arrow button that the combo box draws for itself. In a client area of
// 200 by 33 the strip runs from x 173 to 197 and y 3 to 30, and the chevron's tip is at (185, 18).
void drawListFrame(HWND control, HDC dc) {
    RECT r{};
    GetClientRect(control, &r);
    frame(dc, r, GetFocus() == control ? kAccent : kLine);
    // Two rings in the panel colour cover what remains of the system border inside the outer line.
    for (int inset = 1; inset <= 2; ++inset) {
        RECT inner{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        frame(dc, inner, kPanel);
    }
    RECT strip{r.right - 3 - 24, r.top + 3, r.right - 3, r.bottom - 3};
    fill(dc, strip, kPanel);
    const int c = strip.right - 12;
    const int m = (strip.top + strip.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, kMutedText);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT chevron[] = {{c - 4, m - 2}, {c, m + 2}, {c + 4, m - 2}};
    Polyline(dc, chevron, 3);
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The whole rectangle of the monitor nearest to the window; none when it cannot be read.
std::optional<AreaSize> monitorSize(HWND window) {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    if (window == nullptr ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return std::nullopt;
    }
    return AreaSize{monitor.rcMonitor.right - monitor.rcMonitor.left,
                    monitor.rcMonitor.bottom - monitor.rcMonitor.top};
}

// Subclass procedure shared by the lists and the buttons; the control's id tells which it serves.
LRESULT CALLBACK launcherControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR) {
    const auto id = static_cast<std::uint32_t>(GetDlgCtrlID(control));
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The default handling runs first; the repaint then shows the frame in the colour for
            // the new focus.
            const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
            InvalidateRect(control, nullptr, TRUE);
            return result;
        }
        case WM_PAINT:
        case WM_PRINT:
        case WM_PRINTCLIENT:
            if (isList(id)) {
                // The combo box must paint itself first, since the frame goes on top of its
                // result. After WM_PAINT the DC has to be fetched anew, while the print messages
                // bring theirs in wParam.
                const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
                if (message == WM_PAINT) {
                    HDC dc = GetDC(control);
                    drawListFrame(control, dc);
                    ReleaseDC(control, dc);
                } else {
                    drawListFrame(control, reinterpret_cast<HDC>(wParam));
                }
                return result;
            }
            break;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            const std::uint32_t bits = launcherKeyBits(static_cast<std::uint32_t>(wParam));
            // While a list is open, its keys belong to it, so that arrows move within the list and
            // not between controls.
            const bool dropped = isList(id) && SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
            if (bits != 0 && !dropped) {
                // Bit 30 is set when the key was already down, which marks auto-repeat. Repeats
                // are swallowed without a message, so one press gives one navigation message
                // however long it is held.
                const bool repeat = (lParam & (1 << 30)) != 0;
                if (message == WM_KEYUP) {
                    // Zero bits report the release.
                    SendMessageW(GetParent(control), kLauncherNavigationMessage, 0, 0);
                } else if (!repeat) {
                    SendMessageW(GetParent(control), kLauncherNavigationMessage, bits, 0);
                }
                // Keeps the key from the default procedure, where an arrow would change a closed
                // list's selection.
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

LauncherWindow::LauncherWindow() : background_(CreateSolidBrush(kBackground)) {}

// The child windows are not destroyed here; Windows destroys them together with their parent.
LauncherWindow::~LauncherWindow() {
    deleteFonts();
    DeleteObject(background_);
}

void LauncherWindow::deleteFonts() {
    // Resetting the handles to null allows repeated calls, and layout takes a null control font to
    // mean that no fonts exist yet.
    for (HFONT* font : {&titleFont_, &headingFont_, &bodyFont_, &controlFont_}) {
        if (*font != nullptr) {
            DeleteObject(*font);
            *font = nullptr;
        }
    }
}

// Reads layout_.scale, so layout_ must be up to date. The controls do not own the font they are
// given and need the new one each time, as the old one has just been deleted.
void LauncherWindow::makeFonts() {
    deleteFonts();
    titleFont_ = makeFont(layout_.scaled(42), 900, true);
    headingFont_ = makeFont(layout_.scaled(16), 600, false);
    bodyFont_ = makeFont(layout_.scaled(13), 400, false);
    controlFont_ = makeFont(layout_.scaled(15), 400, false);
    for (HWND c : controls_) {
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_), TRUE);
    }
}

void LauncherWindow::createControls(HWND parent) {
    parent_ = parent;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    const DisplaySettings defaults;
    for (std::uint32_t i = 0; i < kLauncherControlCount; ++i) {
        const std::uint32_t id = kFirstLauncherControl + i;
        const bool list = isList(id);
        // CBS_HASSTRINGS makes an owner-drawn list keep its strings, which drawItem reads back.
        // WS_TABSTOP lets every control take part in the tab order.
        const DWORD style = list ? WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP |
                                       CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
                                 : WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
        HWND c =
            CreateWindowExW(0, list ? L"COMBOBOX" : L"BUTTON", L"", style, 0, 0, 10, 10, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
        if (c == nullptr) {
            throw std::runtime_error("Cannot create launcher controls.");
        }
        controls_[i] = c;
        SetWindowSubclass(c, launcherControlProc, 1, 0);
        // The other lists are filled once, from default settings. This one's entries depend on the
        // current settings, so refresh fills it.
        if (list && id != lc::kScaleOrFiltering) {
            for (const std::wstring& item : launcherListItems(id, defaults)) {
                SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            }
        }
    }
    SetWindowTextW(control(lc::kDetails), L"Details");
    SetWindowTextW(control(lc::kRestoreDefaults), L"Restore original defaults");
    SetWindowTextW(control(lc::kQuit), L"Quit");
    SetWindowTextW(control(lc::kPlay), L"Play");
    // The tab order follows the z-order: put the late lists where their rows are.
    const UINT noMove = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(control(lc::kScaleOrFiltering), control(lc::kScaling), 0, 0, 0, 0, noMove);
    // Each call puts a window directly behind the second one, so Aspect follows Navigation and
    // then Timing follows Aspect. Swapping these two calls would leave Timing behind the old place
    // of Aspect.
    SetWindowPos(control(lc::kAspect), control(lc::kNavigation), 0, 0, 0, 0, noMove);
    SetWindowPos(control(lc::kTiming), control(lc::kAspect), 0, 0, 0, 0, noMove);
    layout(parent);
}

// Fits page and controls to the client size, the DPI and whether the details are shown. Fonts are
// remade only on the first call or when the scale changes, so other resizes just move the
// controls.
void LauncherWindow::layout(HWND parent) {
    RECT client{};
    GetClientRect(parent, &client);
    const double computed =
        launcherScale(GetDpiForWindow(parent), client.right, client.bottom, page_.detailsShown);
    const bool fontsExist = controlFont_ != nullptr;
    const double previous = layout_.scale;
    const double scale = keptLauncherScale(previous, computed, fontsExist);
    // Must precede makeFonts, which takes its sizes from the new layout.
    layout_ = launcherLayout(client.right, client.bottom, scale, page_.detailsShown);
    if (!fontsExist || scale != previous) {
        makeFonts();
    }
    for (std::uint32_t i = 0; i < kLauncherControlCount; ++i) {
        const ControlPlace& p = layout_.controls[i];
        MoveWindow(controls_[i], p.x, p.y, p.width, p.height, TRUE);
        if (isList(kFirstLauncherControl + i)) {
            // Index -1 sets the height of the closed box's field, index 0 that of the rows in the
            // opened list.
            SendMessageW(controls_[i], CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                         layout_.scaled(33));
            SendMessageW(controls_[i], CB_SETITEMHEIGHT, 0, layout_.scaled(32));
        }
    }
    // No erase is needed, because paint fills the whole client area itself.
    InvalidateRect(parent, nullptr, FALSE);
}

// Copies the model's state into the controls. Before createControls there is nothing to update and
// it returns at once.
void LauncherWindow::refresh(const LauncherModel& model) {
    if (parent_ == nullptr) {
        return;
    }
    const DisplaySettings& settings = model.editedSettings();
    SetWindowTextW(control(lc::kChooseDisk),
                   model.gameDataReady() ? L"Change ADF\u2026" : L"Choose ADF\u2026");
    EnableWindow(control(lc::kPlay), model.gameDataReady());
    HWND scales = control(lc::kScaleOrFiltering);
    const std::vector<std::wstring> items = launcherListItems(lc::kScaleOrFiltering, settings);
    if (SendMessageW(scales, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(items.size())) {
        // Emptying the list also drops its selection; the loop below sets it again.
        SendMessageW(scales, CB_RESETCONTENT, 0, 0);
        for (const std::wstring& item : items) {
            SendMessageW(scales, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
    }
    for (const std::uint32_t id : kLauncherRowLists) {
        // CB_SETCURSEL sends the parent no selection-change notice, so a refresh does not come
        // back as a user's choice.
        SendMessageW(control(id), CB_SETCURSEL, launcherListItem(id, settings), 0);
    }
    InvalidateRect(parent_, nullptr, FALSE);
    for (HWND c : controls_) {
        InvalidateRect(c, nullptr, TRUE);
    }
}

void LauncherWindow::show(bool on) {
    controlsShown_ = on;
    for (HWND c : controls_) {
        ShowWindow(c, on ? SW_SHOW : SW_HIDE);
    }
}

// A disabled window cannot take the focus, so refresh must have enabled Play before this is called
// with ready game data.
void LauncherWindow::focusDefault(const LauncherModel& model) {
    SetFocus(control(model.gameDataReady() ? lc::kPlay : lc::kChooseDisk));
    // A pad button still down from earlier must not act on the newly focused control.
    navigator_.holdPadButtons();
}

// Gives the place in the navigation order, which is looked up from the id and need not equal the
// index in controls_. The result is -1 when the focus is on none of the controls.
std::int32_t LauncherWindow::focusedPosition() const {
    HWND focus = GetFocus();
    for (std::uint32_t i = 0; i < kLauncherControlCount; ++i) {
        if (controls_[i] == focus) {
            return launcherFocusPosition(kFirstLauncherControl + i);
        }
    }
    return -1;
}

// Lets the navigator work on a copy of the focus position, the model and the page state, then
// carries over to the windows whatever changed. The returned command is left to the caller.
LauncherCommand LauncherWindow::navigate(NavigationSource source, std::uint32_t bits,
                                         LauncherModel& model) {
    std::int32_t position = focusedPosition();
    const std::int32_t before = position;
    // A copy, not a reference: it is compared with the model afterwards to see whether a setting
    // changed.
    const DisplaySettings settings = model.editedSettings();
    const LauncherCommand action = navigator_.navigate(source, bits, position, model, page_);
    // A negative position means no control to focus, so the focus stays where it is.
    if (position != before && position >= 0) {
        SetFocus(control(launcherControlAtFocusPosition(position)));
    }
    if (page_.layoutWanted) {
        // The request is cleared as it is served, so that it leads to one layout only.
        page_.layoutWanted = false;
        layout(parent_);
    }
    if (!(model.editedSettings() == settings)) {
        refresh(model);
    }
    return action;
}

// Handles an activated control or a new list choice. The chosen row is read from the combo box,
// since the model does not know it yet; with no row chosen, the selection stays empty.
LauncherCommand LauncherWindow::command(std::uint32_t controlId, LauncherModel& model) {
    std::optional<std::uint32_t> selection;
    if (isList(controlId)) {
        const LRESULT chosen = SendMessageW(control(controlId), CB_GETCURSEL, 0, 0);
        if (chosen != CB_ERR) {
            selection = static_cast<std::uint32_t>(chosen);
        }
    }
    const LauncherCommand action = launcherCommand(controlId, selection, model, page_);
    if (controlId == lc::kDetails) {
        // Set after launcherCommand, so the label matches the state of the details as they are
        // now.
        SetWindowTextW(control(lc::kDetails), page_.detailsShown ? L"Hide details" : L"Details");
    }
    if (page_.layoutWanted) {
        page_.layoutWanted = false;
        layout(parent_);
    }
    // After these three the controls keep their state. A caller that then loads other game data
    // has to call refresh itself to update the chooser's label and enable Play.
    if (controlId != lc::kChooseDisk && controlId != lc::kQuit && controlId != lc::kPlay) {
        refresh(model);
    }
    return action;
}

// The brush stays owned by this object and must not be deleted by the receiver.
HBRUSH LauncherWindow::controlColours(HDC context) const {
    SetTextColor(context, kText);
    SetBkColor(context, kBackground);
    return background_;
}

void LauncherWindow::drawItem(const DRAWITEMSTRUCT& item) const {
    const auto id = static_cast<std::uint32_t>(item.CtlID);
    HDC dc = item.hDC;
    // The text helper changes the DC's font and colours; the matching RestoreDC gives it back as
    // it came.
    const int saved = SaveDC(dc);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool list = isList(id);
    const bool link = isLink(id);
    COLORREF background = link ? kBackground : kPanel;
    // Play is tested first, so it keeps its accent colour even while pressed.
    if (id == lc::kPlay) {
        background = disabled ? kAccentDisabled : kAccent;
    } else if (selected) {
        background = kSelected;
    }
    fill(dc, item.rcItem, background);
    if (!list && !link) {
        frame(dc, item.rcItem, focused ? kAccent : kLine);
    }
    std::wstring label;
    if (list) {
        // An item id of -1 means no particular row, so the current selection is used. If there is
        // none either, CB_GETCURSEL gives -1 and the label stays empty.
        const auto index = item.itemID != static_cast<UINT>(-1)
                               ? static_cast<LRESULT>(item.itemID)
                               : SendMessageW(item.hwndItem, CB_GETCURSEL, 0, 0);
        if (index >= 0) {
            const LRESULT length = SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, index, 0);
            // CB_GETLBTEXT takes no buffer size, so the length is checked beforehand: 255
            // characters and the closing null just fit, and longer text is left out.
            if (length >= 0 && length < 256) {
                wchar_t buffer[256] = {};
                SendMessageW(item.hwndItem, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
                label = buffer;
            }
        }
    } else {
        wchar_t buffer[128] = {};
        // Unlike the list message, this call knows the buffer's size and cuts the text to 127
        // characters.
        GetWindowTextW(item.hwndItem, buffer, 128);
        label = buffer;
    }
    const COLORREF colour = id == lc::kPlay ? kPlayText : disabled ? kMutedText : kText;
    // Rounds down: at scale 1.25 the inset of 12.5 becomes 12 pixels on each side.
    const int inset = static_cast<int>(std::trunc(10 * layout_.scale));
    RECT r{item.rcItem.left + inset, item.rcItem.top, item.rcItem.right - inset,
           item.rcItem.bottom};
    text(dc, label, r, link ? bodyFont_ : controlFont_, colour,
         kSingleLine | (list || link ? DT_LEFT : DT_CENTER));
    // Drawn last because a link has no standing border that could change colour.
    if (link && focused) {
        frame(dc, item.rcItem, kAccent);
    }
    RestoreDC(dc, saved);
}

// Paints from back to front: background, header picture, title, status band, rows and bottom bar.
// Positions come from the last layout call but the extents from the arguments, so layout has to
// follow each change of size before this runs.
void LauncherWindow::paint(HDC dc, int clientWidth, int clientHeight,
                           const LauncherModel& model) const {
    const LauncherLayout& l = layout_;
    const int right = clientWidth - l.margin;
    fill(dc, {0, 0, clientWidth, clientHeight}, kBackground);
    art_.drawHeader(dc, l);
    text(dc, L"TORVANE", {l.margin, l.scaled(48), right, l.scaled(110)}, titleFont_, kText,
         kSingleLine);
    fill(dc, {l.margin, l.headerHeight, right, l.headerHeight + l.bandHeight}, kPanel);
    const RECT status{l.margin + l.scaled(20), l.headerHeight + l.scaled(14), right - l.scaled(170),
                      l.headerHeight + l.scaled(42)};
    if (model.gameDataReady()) {
        drawReadyStatus(dc, status, headingFont_, kReadyText, L"  Game data ready");
    } else {
        text(dc, L"Original game data needed", status, headingFont_, kText, kSingleLine);
    }
    text(dc,
         model.gameDataReady() ? model.gameDataText()
                               : L"Choose your supported Amiga ADF to get started.",
         {l.margin + l.scaled(20), l.headerHeight + l.scaled(44), right - l.scaled(170),
          l.headerHeight + l.scaled(68)},
         bodyFont_, kMutedText, kSingleLine | DT_END_ELLIPSIS);
    // The same flag goes into launcherLayout, so the rows' start at controlsTop is worked out with
    // it.
    if (page_.detailsShown) {
        const std::u16string variants = listSupportedDiskVariants(builtinDiskVariants());
        // wchar_t has 16 bits on Windows, so copying unit by unit turns the UTF-16 text into a
        // wide string unchanged.
        std::wstring details = L"Supported ADFs: " +
                               std::wstring(variants.begin(), variants.end()) + L"\nGame data: " +
                               model.assetPackPath().wstring();
        text(dc, details,
             {l.margin, l.headerHeight + l.bandHeight + l.scaled(33), right,
              l.controlsTop - l.scaled(20)},
             bodyFont_, kMutedText, DT_WORDBREAK);
    }
    const DisplaySettings& settings = model.editedSettings();
    // The monitor size is passed along as an optional, so an unreadable monitor does not stop the
    // painting.
    const std::int32_t autoFactor =
        launcherAutoScaleFactor(settings, {clientWidth, clientHeight}, monitorSize(parent_));
    for (std::size_t row = 0; row < kLauncherRowLists.size(); ++row) {
        // With controlsTop 300 and a pitch of 50, row 2 starts at y 400. The first row gets no
        // line above it.
        const int y = l.controlsTop + static_cast<int>(row) * l.rowPitch;
        if (row > 0) {
            fill(dc, {l.margin, y, right, y + 1}, kLine);
        }
        text(dc, launcherRowLabel(row, settings),
             {l.margin, y + l.scaled(5), right - l.scaled(265), y + l.scaled(29)}, headingFont_,
             kText, kSingleLine);
        text(dc, launcherRowExplanation(row, settings, autoFactor),
             {l.margin, y + l.scaled(29), right - l.scaled(265), y + l.rowPitch}, bodyFont_,
             kMutedText, DT_WORDBREAK);
    }
    if (!model.errorText().empty()) {
        // Takes the lower of two places: below the rows or just above the bottom bar. With
        // controlsTop 300, pitch 50, the bar at 760 and scaled lengths of 34 and 42, it is the
        // larger of 734 and 718, so 734.
        const int top =
            std::max(l.controlsTop + 8 * l.rowPitch + l.scaled(34), l.bottomBarTop - l.scaled(42));
        text(dc, model.errorText(), {l.margin, top, right, l.bottomBarTop - l.scaled(5)}, bodyFont_,
             kErrorText, DT_WORDBREAK | DT_END_ELLIPSIS);
    }
    fill(dc, {0, l.bottomBarTop, clientWidth, clientHeight}, kPanel);
    // The separating line lies on the bar's first pixel row and so must be drawn after the bar.
    fill(dc, {0, l.bottomBarTop, clientWidth, l.bottomBarTop + 1}, kLine);
    text(dc, L"Choices are saved when you press Play.",
         {l.margin, l.bottomBarTop + l.scaled(17), right - l.scaled(250),
          l.bottomBarTop + l.scaled(42)},
         bodyFont_, kMutedText, kSingleLine);
    text(dc, L"Arrows / D-pad: navigate   Enter / A: confirm",
         {l.margin, l.bottomBarTop + l.scaled(40), right - l.scaled(250),
          l.bottomBarTop + l.scaled(66)},
         bodyFont_, kMutedText, kSingleLine);
    text(dc, L"v0.4.0",
         {right - l.scaled(130), l.bottomBarTop + l.scaled(62), right,
          l.bottomBarTop + l.scaled(78)},
         bodyFont_, kMutedText, kSingleLine | DT_RIGHT);
}

}  // namespace tvn::app

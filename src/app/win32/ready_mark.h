#pragma once

#include <windows.h>

#include <string>

namespace tvn::app {

// Draws the launcher's status line when game data is ready: a check mark, then `text`, in
// `colour` and `font`, one line vertically centred in `line`. The mark is drawn with the pen,
// not as a character: a font without the check mark (the system's fallback has none under some
// Windows layers) would show a box for it.
void drawReadyStatus(HDC dc, RECT line, HFONT font, COLORREF colour, const std::wstring& text);

}  // namespace tvn::app

// The end-to-end scripts' reader of a box's text (built with TVN_E2E_HOOKS only): prints the
// text of every child window of the visible top-level window titled exactly as the argument,
// one line each in UTF-8, so that a script reads what a message box says from outside the
// program that shows it. Exit code 1 when no such window exists.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, nullptr);
    return bytes;
}

std::wstring windowText(HWND window) {
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<std::size_t>(length));
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
    const std::wstring text = windowText(child);
    if (!text.empty()) {
        std::printf("%s\n", utf8(text).c_str());
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tvn_e2e_window_text TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[1]);
    if (window == nullptr || !IsWindowVisible(window)) {
        return 1;
    }
    EnumChildWindows(window, printChild, 0);
    return 0;
}

/*
 * Gives the drawing tests a bitmap in memory: GDI draws through context(), and at() reads single
 * pixels back as 0xRRGGBB. Coordinates are not checked, so they must lie inside the picture.
 */
#pragma once

#include <windows.h>

#include <cstdint>

namespace tvn::app::test_support {

// A top-down 32-bit picture that GDI draws into and the test reads back.
class Picture {
public:
    Picture(int width, int height) : width_(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes row 0 the top one, which the index in at() relies on.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        context_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(context_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(context_, bitmap_);
    }
    ~Picture() {
        // A bitmap still selected into a context cannot be deleted, so the previous one goes back
        // first.
        SelectObject(context_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(context_);
    }
    HDC context() const { return context_; }
    std::uint32_t at(int x, int y) const {
        // GDI may batch its drawing; without the flush the memory could still hold old pixels.
        GdiFlush();
        return static_cast<const std::uint32_t*>(bits_)[y * width_ + x] & 0xFFFFFF;
    }

private:
    int width_;
    HDC context_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace tvn::app::test_support

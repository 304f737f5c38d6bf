/*
 * Keeps one memory context with a bitmap selected into it, so a frame can be drawn unseen. A paint
 * calls ensure, draws into the context it returns and then calls present, which relies on the
 * handles and size the last ensure stored.
 */
#include "app/win32/back_buffer.h"

#include <stdexcept>

namespace tvn::app {

HDC BackBuffer::ensure(HDC window, int width, int height) {
    if (memory_ != nullptr && width == width_ && height == height_) {
        return memory_;
    }
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("Invalid native game presentation size");
    }
    // Released before allocating, so a failure below leaves the object empty and the next call
    // starts afresh.
    release();
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(window, width, height) : nullptr;
    HGDIOBJ previous = bitmap != nullptr ? SelectObject(memory, bitmap) : nullptr;
    if (previous == nullptr || previous == HGDI_ERROR) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        if (memory != nullptr) {
            DeleteDC(memory);
        }
        throw std::runtime_error("Cannot allocate native game presentation buffer");
    }
    memory_ = memory;
    bitmap_ = bitmap;
    previous_ = previous;
    width_ = width;
    height_ = height;
    return memory_;
}

void BackBuffer::present(HDC window) const {
    if (!BitBlt(window, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY)) {
        throw std::runtime_error("Cannot present the native game frame");
    }
}

void BackBuffer::release() {
    if (memory_ != nullptr) {
        // GDI does not delete a bitmap that is still selected into a context, so the original one
        // goes back first.
        SelectObject(memory_, previous_);
        DeleteDC(memory_);
    }
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
    memory_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    width_ = 0;
    height_ = 0;
}

PaintStateGuard::PaintStateGuard(HDC context) : context_(context), saved_(SaveDC(context)) {
    // Throwing from the constructor means the destructor does not run, so nothing is restored that
    // was not saved.
    if (saved_ == 0) {
        throw std::runtime_error("Cannot save native game paint state");
    }
}

}  // namespace tvn::app

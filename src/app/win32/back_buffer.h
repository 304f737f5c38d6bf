#pragma once

#include <windows.h>

namespace tvn::app {

// The off-screen picture every paint draws into before one copy to the window. Re-created only
// when the client size changes or after a release (a DPI, display or monitor change).
class BackBuffer {
public:
    BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;
    ~BackBuffer() { release(); }

    // The memory context of a buffer of width x height compatible with `window`. Throws
    // std::invalid_argument "Invalid native game presentation size" for an empty size and
    // std::runtime_error "Cannot allocate native game presentation buffer".
    HDC ensure(HDC window, int width, int height);
    // Copies the whole buffer to (0, 0) of `window`; std::runtime_error "Cannot present the
    // native game frame" on failure.
    void present(HDC window) const;
    void release();

private:
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Saves a context's drawing state for the object's life.
class PaintStateGuard {
public:
    explicit PaintStateGuard(HDC context);
    ~PaintStateGuard() { RestoreDC(context_, saved_); }
    PaintStateGuard(const PaintStateGuard&) = delete;
    PaintStateGuard& operator=(const PaintStateGuard&) = delete;

private:
    HDC context_;
    int saved_;
};

}  // namespace tvn::app

#pragma once

#include <windows.h>

#include "app/launcher_layout.h"

struct IStream;
namespace Gdiplus {
class Image;
}  // namespace Gdiplus

namespace tvn::app {

// The launcher header's picture: the PNG stored as resource RCDATA 101 of `module`, loaded
// through GDI+ (a session of its own) from an in-memory stream. Never fails: whatever goes
// wrong leaves no picture, and the header is drawn without it.
class LauncherArt {
public:
    static constexpr int kResourceId = 101;

    explicit LauncherArt(HMODULE module = GetModuleHandleW(nullptr));
    ~LauncherArt();
    LauncherArt(const LauncherArt&) = delete;
    LauncherArt& operator=(const LauncherArt&) = delete;

    bool hasPicture() const { return image_ != nullptr; }

    // With a picture: the picture at 24 % opacity in its place in the header, then the header
    // covered by the background colour from almost clear at the top to opaque at the bottom.
    void drawHeader(HDC target, const LauncherLayout& layout) const;

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
    IStream* stream_ = nullptr;
    Gdiplus::Image* image_ = nullptr;
};

}  // namespace tvn::app

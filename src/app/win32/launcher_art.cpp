/*
 * Starts GDI+, decodes the launcher picture out of the program's resources and paints it faded
 * behind a gradient. The constructor builds a chain of GDI+ session, stream and image, and stops
 * at the first link that fails. What was built so far stays in the members, so the destructor can
 * undo exactly that much, in reverse. Drawing looks only at the image pointer, which is set last.
 */
#include "app/win32/launcher_art.h"

#include <cstring>

#include "app/win32/gdiplus_headers.h"

namespace tvn::app {

namespace {

// The launcher's background colour (16, 21, 28) at the top and the bottom of the header.
constexpr Gdiplus::ARGB kHeaderTopArgb = 0x2310151C;
// The first byte is the alpha: 0x23 is 35 of 255, about 14 % cover at the top, and 0xFF hides the
// picture fully at the bottom.
constexpr Gdiplus::ARGB kHeaderBottomArgb = 0xFF10151C;
constexpr Gdiplus::REAL kArtOpacity = 0.24f;

// The resource's bytes in a movable memory block of their own, as a stream that frees the
// block when it is released; null when any step fails.
IStream* resourceStream(HMODULE module, int id) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (found == nullptr) {
        return nullptr;
    }
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (size == 0 || bytes == nullptr) {
        return nullptr;
    }
    // CreateStreamOnHGlobal needs a movable global block, which resource memory is not, hence the
    // copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr) {
        return nullptr;
    }
    void* copy = GlobalLock(block);
    if (copy == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(copy, bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream; only when the call fails does it still have to be freed
    // here.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

}  // namespace

LauncherArt::LauncherArt(HMODULE module) {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) {
        return;
    }
    started_ = true;
    stream_ = resourceStream(module, kResourceId);
    if (stream_ == nullptr) {
        return;
    }
    auto* image = new Gdiplus::Image(stream_);
    if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0 ||
        image->GetHeight() == 0) {
        delete image;
        return;
    }
    // The stream is kept along with the image because GDI+ may read from it for as long as the
    // image lives.
    image_ = image;
}

LauncherArt::~LauncherArt() {
    // The order matters: the image still uses the stream, and both must be gone before GDI+ shuts
    // down.
    delete image_;
    if (stream_ != nullptr) {
        stream_->Release();
    }
    if (started_) {
        Gdiplus::GdiplusShutdown(token_);
    }
}

void LauncherArt::drawHeader(HDC target, const LauncherLayout& layout) const {
    if (image_ == nullptr) {
        return;
    }
    const int width = static_cast<int>(image_->GetWidth());
    const int height = static_cast<int>(image_->GetHeight());
    const ControlPlace place = launcherArtPlace(layout, width, height);
    Gdiplus::Graphics graphics(target);
    // The picture's place may reach beyond the header, so drawing is clipped to it.
    graphics.SetClip(Gdiplus::Rect(0, 0, layout.clientWidth, layout.headerHeight));
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    Gdiplus::ColorMatrix fade{};
    for (int i = 0; i < 5; ++i) {
        fade.m[i][i] = 1.0f;
    }
    // An identity matrix with only the alpha factor changed: an opaque pixel of alpha 255 is drawn
    // with about 61.
    fade.m[3][3] = kArtOpacity;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&fade);
    graphics.DrawImage(image_, Gdiplus::Rect(place.x, place.y, place.width, place.height), 0, 0,
                       width, height, Gdiplus::UnitPixel, &attributes);
    Gdiplus::LinearGradientBrush cover(Gdiplus::Point(0, 0), Gdiplus::Point(0, layout.headerHeight),
                                       Gdiplus::Color(kHeaderTopArgb),
                                       Gdiplus::Color(kHeaderBottomArgb));
    graphics.FillRectangle(&cover, 0, 0, layout.clientWidth, layout.headerHeight);
}

}  // namespace tvn::app

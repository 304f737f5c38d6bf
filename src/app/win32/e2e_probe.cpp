/*
 * Lets a test script steer and watch the running game through small files in a folder named by the
 * environment. The script asks for a held frame, a stop at a race tick or a count of presented
 * pictures, and the answers are published as text and PNG files. holdsFrame reads the first two
 * requests and sets the state that stepSeconds and seeCanvas depend on, so it has to run before
 * them; the ticks it compares come from seeStep. Other environment variables make one step or one
 * paint throw. Without TVN_E2E_HOOKS, stubs keep the same calls and change nothing.
 */
#include "app/win32/e2e_probe.h"

#if TVN_E2E_HOOKS

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/presentation_layout.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace tvn::app {

namespace {

// An unset variable and an empty one both give an empty string.
std::wstring environmentText(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? std::wstring(value) : std::wstring();
}

// A folder of that name counts as well, and any error in asking counts as absent.
bool fileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void writeBytes(const std::wstring& path, const void* data, std::size_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("e2e probe: cannot write a frame file");
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    // Closed before the result is tested, so the throw below does not leak the handle. A short
    // write counts as a failure too.
    CloseHandle(file);
    if (!ok || written != size) {
        throw std::runtime_error("e2e probe: cannot write a frame file");
    }
}

// Written whole under a temporary name, then moved into place, so the script never reads half.
void publish(const std::wstring& path, const void* data, std::size_t size) {
    const std::wstring temporary = path + L".tmp";
    writeBytes(temporary, data, size);
    // Replaces the previous answer. This fails, and throws, while a reader has the old file open
    // without delete sharing.
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        throw std::runtime_error("e2e probe: cannot publish a frame file");
    }
}

// The decimal numbers a small file holds, separated by spaces; none when there is no such file
// or it does not start with a number.
std::vector<std::uint32_t> readNumbers(const std::wstring& path) {
    // Shares everything, so the script can rewrite, replace or delete its request while it is
    // being read here.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    // Room for 31 characters and a terminating zero; a longer file is cut there.
    char text[32] = {};
    DWORD read = 0;
    const BOOL ok = ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    std::vector<std::uint32_t> numbers;
    const char* next = text;
    // Testing for a digit keeps out the signs and leading blanks strtoul would accept, and makes
    // sure each pass moves forward. "500 20 180" gives three numbers, "500,20" only the 500.
    while (ok && *next >= '0' && *next <= '9') {
        char* end = nullptr;
        numbers.push_back(static_cast<std::uint32_t>(std::strtoul(next, &end, 10)));
        next = end;
        while (*next == ' ') {
            ++next;
        }
    }
    return numbers;
}

// The decimal number a small file holds; none when there is no such file or number.
std::optional<std::uint32_t> readTickCount(const std::wstring& path) {
    const std::vector<std::uint32_t> numbers = readNumbers(path);
    if (numbers.empty()) {
        return std::nullopt;
    }
    return numbers.front();
}

void appendPng(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* from = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), from, from + size);
}

}  // namespace

// Read once, at construction. Without a folder no files are exchanged, but the two failure
// switches still work.
E2eProbe::E2eProbe()
    : folder_(environmentText(L"TVN_E2E_PROBE_DIR")),
      failPaint_(environmentText(L"TVN_E2E_FAIL_PAINT") == L"1"),
      failStep_(environmentText(L"TVN_E2E_FAIL_STEP") == L"1") {}

bool E2eProbe::holdsFrame(const std::function<std::uint32_t()>& raceControls) {
    if (folder_.empty()) {
        return false;
    }
    const bool hold = fileExists(folder_ + L"\\hold");
    if (!hold) {
        // One picture is written per hold; removing the hold file arms the next one.
        written_ = false;
    }
    held_ = hold;
    // Read again on each call, so the script can raise the target while the race runs.
    const std::optional<std::uint32_t> runTo = readTickCount(folder_ + L"\\run-to");
    lockstep_ = runTo.has_value();
    if (!lockstep_) {
        return held_;
    }
    // With a target of 50, tick 49 runs on and tick 50 stops. Ticks left from a race that was left
    // do not count.
    const bool reached = raceRunning_ && raceTicks_ >= *runTo;
    char text[80];
    const int length = std::snprintf(text, sizeof text, "ticks %u controls %u held %d\n",
                                     raceTicks_, raceControls(), reached ? 1 : 0);
    const std::string line(text, static_cast<std::size_t>(length));
    // Published only when the line changes, which spares a file write on each frame.
    if (line != published_) {
        publish(folder_ + L"\\race.txt", line.data(), line.size());
        published_ = line;
    }
    // A stop at the target tick does not set held_, so seeCanvas writes no picture for it.
    return held_ || reached;
}

void E2eProbe::seeFrameStep() {
    if (failStep_) {
        // Cleared before the throw, so only one step fails.
        failStep_ = false;
        throw std::runtime_error("The end-to-end test made this frame step fail.");
    }
}

// In lockstep 0.25 s is cut to 0.1 s, which lets holdsFrame stop at the exact tick asked for
// instead of past it.
double E2eProbe::stepSeconds(double elapsedSeconds) const {
    // A race tick is 0.12 s: a step of less than that crosses one tick boundary at most.
    return lockstep_ ? std::min(elapsedSeconds, 0.1) : elapsedSeconds;
}

void E2eProbe::seeStep(bool raceStarted, bool raceLeft, std::size_t raceTicks) {
    if (raceStarted) {
        raceRunning_ = true;
        raceTicks_ = 0;
    }
    // Added after the reset for a new race and before the end is noted, so the ticks of a starting
    // or ending step are counted.
    raceTicks_ += static_cast<std::uint32_t>(raceTicks);
    if (raceLeft) {
        raceRunning_ = false;
    }
}

void E2eProbe::seeCanvas(HWND window, std::span<const std::uint32_t> canvas,
                         const DisplaySettings& settings) {
    // Tested before the hold, so the failure needs neither a folder nor a held frame.
    if (failPaint_) {
        failPaint_ = false;
        throw std::runtime_error("The end-to-end test made this paint fail.");
    }
    if (!held_ || written_) {
        return;
    }
    // Set before the work, so a throw further down is not repeated on each paint of the same hold.
    written_ = true;
    RECT client{};
    GetClientRect(window, &client);
    const std::int32_t width = canvasWidthOfPixelCount(canvas.size());
    const PresentationRect placed = presentationRect(client.right, client.bottom, settings, width);
    const PresentationRect drawn = canvasDestination(placed, width);
    POINT origin{0, 0};
    // Turns the rectangles in frame.txt into screen coordinates.
    ClientToScreen(window, &origin);

    std::vector<unsigned char> rgb(canvas.size() * 3);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        // The casts keep the low byte of each shift: 0x00123456 becomes 0x12, 0x34, 0x56.
        rgb[3 * i] = static_cast<unsigned char>(canvas[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(canvas[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(canvas[i]);
    }
    std::vector<unsigned char> png;
    stbi_write_png_to_func(appendPng, &png, width, 200, 3, rgb.data(), width * 3);
    publish(folder_ + L"\\canvas.png", png.data(), png.size());

    char text[160];
    const int length =
        std::snprintf(text, sizeof text, "placed %ld %ld %d %d drawn %ld %ld %d %d canvas %d\n",
                      origin.x + placed.x, origin.y + placed.y, placed.width, placed.height,
                      origin.x + drawn.x, origin.y + drawn.y, drawn.width, drawn.height, width);
    // Published after the PNG, so once this file is new the picture that belongs to it is in
    // place.
    publish(folder_ + L"\\frame.txt", text, static_cast<std::size_t>(length));
}

void E2eProbe::seePresentedPicture(std::span<const std::uint32_t> canvas) {
    if (folder_.empty()) {
        return;
    }
    const std::wstring request = folder_ + L"\\count-pictures";
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    const std::size_t width = canvas.size() / 200;
    if (!countingPictures_) {
        // "2000 20 180" counts for 2000 ms and compares rows 20 to 179. Without exactly three
        // numbers all 200 rows are compared.
        const std::vector<std::uint32_t> numbers = readNumbers(request);
        if (!numbers.empty()) {
            countingPictures_ = true;
            countStart_ = now;
            countLength_ = static_cast<std::int64_t>(numbers[0]) * 1'000'000;
            const bool rows = numbers.size() == 3;
            countedRows_[0] = rows ? std::min<std::uint32_t>(numbers[1], 200) : 0;
            // The end is kept from falling below the start: rows 150 to 100 become an empty range,
            // not a reversed one.
            countedRows_[1] =
                rows ? std::clamp<std::uint32_t>(numbers[2], countedRows_[0], 200) : 200;
            presentedPictures_ = 0;
            distinctPictures_ = 0;
            // The first picture is only the one to compare with and is not counted.
            previousPicture_.assign(canvas.begin(), canvas.end());
        }
        return;
    }
    ++presentedPictures_;
    const auto from = canvas.begin() + static_cast<std::ptrdiff_t>(countedRows_[0] * width);
    const auto to = canvas.begin() + static_cast<std::ptrdiff_t>(countedRows_[1] * width);
    // The size is tested first, so the comparison does not run past the end of a smaller earlier
    // picture. Changes are counted, not different pictures: after A, the pictures A B B A give 4
    // presented and 2 distinct.
    if (previousPicture_.size() != canvas.size() ||
        !std::equal(from, to, previousPicture_.begin() + (from - canvas.begin()))) {
        ++distinctPictures_;
        previousPicture_.assign(canvas.begin(), canvas.end());
    }
    // Checked only when a picture is presented, so a count can run over its length; the published
    // seconds are the time really taken.
    if (now - countStart_ < countLength_) {
        return;
    }
    countingPictures_ = false;
    char text[96];
    const int length = std::snprintf(text, sizeof text, "presented %u distinct %u seconds %.3f\n",
                                     presentedPictures_, distinctPictures_,
                                     static_cast<double>(now - countStart_) / 1e9);
    publish(folder_ + L"\\pictures.txt", text, static_cast<std::size_t>(length));
    // Deleted after the result is in place; a request left behind would start a new count at the
    // next picture.
    DeleteFileW(request.c_str());
}

}  // namespace tvn::app

#else

namespace tvn::app {

E2eProbe::E2eProbe() = default;

// The callback is not called here.
bool E2eProbe::holdsFrame(const std::function<std::uint32_t()>&) {
    return false;
}

void E2eProbe::seeFrameStep() {}

double E2eProbe::stepSeconds(double elapsedSeconds) const {
    return elapsedSeconds;
}

void E2eProbe::seeStep(bool, bool, std::size_t) {}

void E2eProbe::seeCanvas(HWND, std::span<const std::uint32_t>, const DisplaySettings&) {}

void E2eProbe::seePresentedPicture(std::span<const std::uint32_t>) {}

}  // namespace tvn::app

#endif

/*
 * Plays 16-bit PCM through the Windows waveOut interface, using a fixed set of buffers that the
 * caller fills and queues by index. The caller opens the device, then prepares and writes buffers,
 * waits, and unprepares a buffer once it is done. Two events drive the waiting: one set by
 * signalWake, the other by waveOut itself. To shut down, reset comes first, then unpreparing, then
 * close, because waveOut refuses to unprepare or close while buffers are queued. Failing waveOut
 * calls become std::runtime_error naming the step.
 */
#include <windows.h>
// windows.h first: mmsystem.h relies on its types.
#include <mmsystem.h>

#include <array>
#include <stdexcept>
#include <string>

#include "platform/sound_device.h"

namespace tvn::platform {

namespace {

std::string utf8FromWide(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator: "abc" gives 4, empty text gives 1 and a failed conversion
    // gives 0. The final resize drops the terminator again.
    if (size <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size - 1));
    return utf8;
}

// The device's own text for a waveOut error, at most MAXERRORLENGTH (256) characters.
std::string waveOutErrorText(MMRESULT result) {
    std::array<wchar_t, MAXERRORLENGTH> text{};
    if (waveOutGetErrorTextW(result, text.data(), static_cast<UINT>(text.size())) !=
        MMSYSERR_NOERROR) {
        return "waveOut error " + std::to_string(result);
    }
    // utf8FromWide reads up to a terminator, so the last place is forced to hold one.
    text.back() = L'\0';
    return utf8FromWide(text.data());
}

void check(MMRESULT result, const char* step) {
    if (result != MMSYSERR_NOERROR) {
        throw std::runtime_error(std::string(step) + ": " + waveOutErrorText(result));
    }
}

class WaveOutDevice final : public SoundDevice {
public:
    // The wake event resets itself when a wait consumes it. The device event is manual-reset and
    // stays set until resetDeviceEvent, so reset it before checking the buffers: one that finishes
    // after the check then still ends the next wait.
    WaveOutDevice()
        : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          wave_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (wake_ == nullptr || wave_ == nullptr) {
            // The destructor does not run when the constructor throws, so an event that was
            // created is closed here.
            closeEvents();
            throw std::runtime_error("Cannot create audio events");
        }
    }

    ~WaveOutDevice() override {
        // The feeding thread closes the device itself; this only covers a close it could not
        // finish.
        if (device_ != nullptr) {
            // Reset hands back the queued buffers; without it, unpreparing them would fail as
            // still playing.
            waveOutReset(device_);
            for (std::size_t i = 0; i < kMaxBuffers; ++i) {
                if (prepared_[i]) {
                    waveOutUnprepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
                }
            }
            waveOutClose(device_);
        }
        closeEvents();
    }

    WaveOutDevice(const WaveOutDevice&) = delete;
    WaveOutDevice& operator=(const WaveOutDevice&) = delete;

    void signalWake() override { SetEvent(wake_); }
    void resetDeviceEvent() override { ResetEvent(wave_); }

    void waitForWakeOrDevice() override {
        const HANDLE events[2] = {wake_, wave_};
        const DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        // Either event ends the wait. When both are set, the wake event is the one reported and
        // consumed, and the device event ends the next wait too.
        if (result != WAIT_OBJECT_0 && result != WAIT_OBJECT_0 + 1) {
            throw std::runtime_error("Audio event wait failed");
        }
    }

    void open() override {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = kChannels;
        format.nSamplesPerSec = kFramesPerSecond;
        // PCM needs these to agree: the byte rate is frames per second times bytes per frame, and
        // with 16-bit samples a frame takes two bytes per channel.
        format.nAvgBytesPerSec = kFramesPerSecond * kBytesPerFrame;
        format.nBlockAlign = kBytesPerFrame;
        format.wBitsPerSample = 16;
        HWAVEOUT device = nullptr;
        check(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(wave_), 0,
                          CALLBACK_EVENT),
              "Open audio output");
        // Stored only after success, so a failed open leaves device_ null and the destructor has
        // no device to close.
        device_ = device;
    }

    void prepareBuffer(std::size_t index, std::span<const std::uint8_t> data) override {
        WAVEHDR& header = headers_.at(index);
        // Clears the flags of the previous use. The header keeps only a pointer, so the caller's
        // data must stay alive and in place until the buffer is unprepared.
        header = WAVEHDR{};
        // waveOut only reads the data; its header type has no const form.
        header.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(data.data()));
        header.dwBufferLength = static_cast<DWORD>(data.size());
        check(waveOutPrepareHeader(device_, &header, sizeof(WAVEHDR)), "Prepare audio buffer");
        prepared_[index] = true;
    }

    void unprepareBuffer(std::size_t index) override {
        check(waveOutUnprepareHeader(device_, &headers_.at(index), sizeof(WAVEHDR)),
              "Unprepare audio buffer");
        prepared_[index] = false;
    }

    void writeBuffer(std::size_t index) override {
        check(waveOutWrite(device_, &headers_.at(index), sizeof(WAVEHDR)), "Write audio buffer");
    }

    bool isBufferDone(std::size_t index) override {
        // The device's thread sets the flag; read it afresh every time.
        const volatile DWORD& flags = headers_.at(index).dwFlags;
        return (flags & WHDR_DONE) != 0;
    }

    void reset() override { check(waveOutReset(device_), "Flush audio output"); }

    void close() override {
        check(waveOutClose(device_), "Close audio output");
        // Reached only when the close succeeded; after a failure the handle stays set and the
        // destructor tries again.
        device_ = nullptr;
    }

private:
    void closeEvents() {
        if (wake_ != nullptr) {
            CloseHandle(wake_);
        }
        if (wave_ != nullptr) {
            CloseHandle(wave_);
        }
    }

    HANDLE wake_;
    HANDLE wave_;
    HWAVEOUT device_ = nullptr;
    std::array<WAVEHDR, kMaxBuffers> headers_{};
    std::array<bool, kMaxBuffers> prepared_{};
};

}  // namespace

std::unique_ptr<SoundDevice> createSoundDevice() {
    return std::make_unique<WaveOutDevice>();
}

}  // namespace tvn::platform

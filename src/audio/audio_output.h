#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio/audio_engine.h"
#include "audio/audio_tick_event.h"
#include "platform/sound_device.h"

namespace tvn {

// Streams the race sound to the sound device from a thread of its own: four buffers of 480
// stereo frames (10 ms each) are rendered by the AudioEngine and queued while playing, as
// silence while muted. Every call comes from the UI thread and takes the one mutex that
// guards the engine, the flags, the error text and the buffers. A device failure ends the
// audio thread and leaves the game silent without a message; the next replaceEngine (the next
// race) opens the device again.
class AudioOutput {
public:
    static constexpr std::size_t kBufferCount = 4;
    static constexpr std::size_t kFramesPerBuffer = 480;
    static constexpr std::size_t kBufferBytes =
        kFramesPerBuffer * platform::SoundDevice::kBytesPerFrame;

    using DeviceFactory = std::function<std::unique_ptr<platform::SoundDevice>()>;

    // Plays through the system's sound device. The engine's failures and "Cannot create audio
    // events" pass to the caller.
    explicit AudioOutput(const AudioSampleCapture& capture);
    AudioOutput(const AudioSampleCapture& capture, const DeviceFactory& createDevice);
    ~AudioOutput();

    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // A new engine for the next race; queued sound is dropped. The engine's failures pass to
    // the caller and leave the old engine in place.
    void replaceEngine(const AudioSampleCapture& capture);
    void setMuted(bool muted);
    void setPlaying(bool playing);
    void applyTickEvent(const AudioTickEvent& event);

    // For inspection: the failure that silenced the current device (empty when none; a
    // reopen starts afresh) and the buffers played.
    std::string errorText() const;
    std::uint64_t completedBuffers() const;

private:
    void runThread() noexcept;
    void feedUntilStopped();
    void fillBuffer(std::size_t index);
    void closeDevice(bool opened, std::array<bool, kBufferCount>& prepared) noexcept;
    // Inside a catch block: keeps the failure's text; `threadEnds` marks the thread failed.
    void recordFailure(bool threadEnds) noexcept;
    void startThread();

    mutable std::mutex mutex_;
    std::unique_ptr<AudioEngine> engine_;
    std::unique_ptr<platform::SoundDevice> device_;
    bool playing_ = false;
    bool muted_ = false;
    bool stop_ = false;
    bool flush_ = false;
    bool threadFailed_ = false;
    std::string errorText_;
    std::uint64_t completed_ = 0;
    std::array<std::array<std::uint8_t, kBufferBytes>, kBufferCount> buffers_{};
    std::array<bool, kBufferCount> queued_{};
    std::array<std::int16_t, 2 * kFramesPerBuffer> rendered_{};
    std::thread thread_;
};

}  // namespace tvn

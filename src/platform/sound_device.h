#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tvn::platform {

// The sound device as one feeding thread drives it: a 48,000 Hz, stereo, 16-bit little-endian
// PCM stream fed from a few caller-owned buffers, a wake event any thread may signal
// (auto-reset) and a device event the device signals whenever it finishes a buffer
// (manual-reset). Every call but signalWake comes from the feeding thread. Failing calls throw
// std::runtime_error with the step's name, ": " and the device's own text: "Open audio
// output", "Prepare audio buffer", "Write audio buffer", "Flush audio output", "Unprepare
// audio buffer", "Close audio output", and "Audio event wait failed" for a failing wait.
class SoundDevice {
public:
    static constexpr std::uint32_t kFramesPerSecond = 48'000;
    static constexpr std::uint32_t kChannels = 2;
    static constexpr std::uint32_t kBytesPerFrame = 4;
    static constexpr std::size_t kMaxBuffers = 4;

    virtual ~SoundDevice() = default;

    virtual void signalWake() = 0;
    virtual void resetDeviceEvent() = 0;
    // Returns when the wake event or the device event is signalled; no time-out.
    virtual void waitForWakeOrDevice() = 0;

    virtual void open() = 0;
    // Buffer `index` (below kMaxBuffers) plays `data`, which stays valid and in place until
    // it is unprepared.
    virtual void prepareBuffer(std::size_t index, std::span<const std::uint8_t> data) = 0;
    virtual void unprepareBuffer(std::size_t index) = 0;
    virtual void writeBuffer(std::size_t index) = 0;
    // True once a written buffer has been played (or dropped by reset).
    virtual bool isBufferDone(std::size_t index) = 0;
    // Drops everything queued; queued buffers report done.
    virtual void reset() = 0;
    virtual void close() = 0;
};

// The system's sound output: waveOut on Windows. Creates the two events and throws
// std::runtime_error "Cannot create audio events" when either cannot be created. Where the
// build has no sound output, open() always fails.
std::unique_ptr<SoundDevice> createSoundDevice();

}  // namespace tvn::platform

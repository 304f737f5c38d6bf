#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/sound_device.h"

namespace tvn::audio_test {

// What a FakeSoundDevice has seen and how it is to fail. The test keeps it past the device's
// life; every field is guarded by `mutex`.
struct FakeDeviceLog {
    std::mutex mutex;
    std::condition_variable changed;

    // Event state: the wake event resets when a wait consumes it, the device event when the
    // feeding thread resets it.
    bool wake = false;
    bool deviceEvent = false;
    bool waiting = false;  // the feeding thread is blocked in its wait

    int opens = 0;
    int closes = 0;
    int resets = 0;
    int wakes = 0;
    int prepared = 0;
    int unprepared = 0;
    bool open = false;
    std::array<bool, 4> queued{};
    std::array<bool, 4> done{};
    std::array<const std::uint8_t*, 4> data{};
    std::array<std::size_t, 4> sizes{};
    std::vector<std::vector<std::uint8_t>> written;  // each buffer's bytes when written

    // Failures to inject: the number of coming calls of each kind that throw.
    int failOpens = 0;
    int failCloses = 0;
    int failWritesAfter = -1;  // the write after this many successful ones throws
    bool failWait = false;
    bool throwNonStandard = false;  // the injected write failure throws an int

    // Marks buffer `index` played and signals the device event.
    void complete(std::size_t index);
    // Waits (up to five seconds) until `ready` holds; the lock is held while it is checked.
    bool waitFor(const std::function<bool()>& ready);
    // Waits until the feeding thread is blocked with nothing left to handle.
    bool waitUntilIdle();
};

class FakeSoundDevice final : public platform::SoundDevice {
public:
    explicit FakeSoundDevice(std::shared_ptr<FakeDeviceLog> log) : log_(std::move(log)) {}

    void signalWake() override;
    void resetDeviceEvent() override;
    void waitForWakeOrDevice() override;
    void open() override;
    void prepareBuffer(std::size_t index, std::span<const std::uint8_t> data) override;
    void unprepareBuffer(std::size_t index) override;
    void writeBuffer(std::size_t index) override;
    bool isBufferDone(std::size_t index) override;
    void reset() override;
    void close() override;

private:
    std::shared_ptr<FakeDeviceLog> log_;
};

}  // namespace tvn::audio_test

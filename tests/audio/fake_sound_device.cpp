/*
 * Stands in for a sound device by recording each call in a shared FakeDeviceLog and throwing where
 * the log asks for a failure. Buffers go through prepareBuffer, then writeBuffer, which queues
 * them until complete() or reset() marks them done and raises the device event. That event or the
 * wake event releases the thread blocked in waitForWakeOrDevice. State changes happen under the
 * log's mutex and notify its condition variable, so a test thread can wait for them.
 */
#include "fake_sound_device.h"

#include <stdexcept>

namespace tvn::audio_test {

void FakeDeviceLog::complete(std::size_t index) {
    std::lock_guard lock(mutex);
    done[index] = true;
    queued[index] = false;
    deviceEvent = true;
    changed.notify_all();
}

// Returns the last result of ready, so false means it still failed at the timeout. Since ready
// runs with the non-recursive mutex held, it must not call methods that lock it.
bool FakeDeviceLog::waitFor(const std::function<bool()>& ready) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), ready);
}

bool FakeDeviceLog::waitUntilIdle() {
    // waiting stays true until the blocked thread runs again, so the two events must be clear as
    // well.
    return waitFor([this] { return waiting && !wake && !deviceEvent; });
}

void FakeSoundDevice::signalWake() {
    std::lock_guard lock(log_->mutex);
    log_->wake = true;
    ++log_->wakes;
    log_->changed.notify_all();
}

void FakeSoundDevice::resetDeviceEvent() {
    std::lock_guard lock(log_->mutex);
    log_->deviceEvent = false;
    log_->changed.notify_all();
}

void FakeSoundDevice::waitForWakeOrDevice() {
    std::unique_lock lock(log_->mutex);
    while (!log_->wake && !log_->deviceEvent && !log_->failWait) {
        log_->waiting = true;
        log_->changed.notify_all();
        log_->changed.wait(lock);
    }
    log_->waiting = false;
    if (log_->failWait) {
        throw std::runtime_error("Audio event wait failed");
    }
    // Only the wake is consumed here; a device event keeps ending waits until resetDeviceEvent.
    log_->wake = false;
}

void FakeSoundDevice::open() {
    std::lock_guard lock(log_->mutex);
    // Notifying first also covers the throwing exit; waiters cannot recheck before the lock is
    // released.
    log_->changed.notify_all();
    ++log_->opens;
    if (log_->failOpens > 0) {
        --log_->failOpens;
        throw std::runtime_error("Open audio output: The device is not there.");
    }
    log_->open = true;
}

void FakeSoundDevice::prepareBuffer(std::size_t index, std::span<const std::uint8_t> data) {
    std::lock_guard lock(log_->mutex);
    log_->changed.notify_all();
    ++log_->prepared;
    // Only the pointer is kept, so the memory must stay valid until writeBuffer copies it.
    log_->data.at(index) = data.data();
    log_->sizes.at(index) = data.size();
}

void FakeSoundDevice::unprepareBuffer(std::size_t) {
    std::lock_guard lock(log_->mutex);
    log_->changed.notify_all();
    ++log_->unprepared;
}

void FakeSoundDevice::writeBuffer(std::size_t index) {
    std::lock_guard lock(log_->mutex);
    log_->changed.notify_all();
    // With 2, two writes count down to 0 and the third throws; -1 then lets later writes succeed.
    if (log_->failWritesAfter == 0) {
        log_->failWritesAfter = -1;
        if (log_->throwNonStandard) {
            throw 42;
        }
        throw std::runtime_error("Write audio buffer: The device went away.");
    }
    if (log_->failWritesAfter > 0) {
        --log_->failWritesAfter;
    }
    const std::uint8_t* data = log_->data.at(index);
    log_->written.emplace_back(data, data + log_->sizes.at(index));
    log_->queued.at(index) = true;
    log_->done.at(index) = false;
    log_->changed.notify_all();
}

bool FakeSoundDevice::isBufferDone(std::size_t index) {
    std::lock_guard lock(log_->mutex);
    return log_->done.at(index);
}

void FakeSoundDevice::reset() {
    std::lock_guard lock(log_->mutex);
    ++log_->resets;
    for (std::size_t i = 0; i < log_->queued.size(); ++i) {
        // Buffers not queued keep their state, and with none queued no device event is raised.
        if (log_->queued[i]) {
            log_->queued[i] = false;
            log_->done[i] = true;
            log_->deviceEvent = true;
        }
    }
    log_->changed.notify_all();
}

void FakeSoundDevice::close() {
    std::lock_guard lock(log_->mutex);
    log_->changed.notify_all();
    ++log_->closes;
    if (log_->failCloses > 0) {
        --log_->failCloses;
        throw std::runtime_error("Close audio output: Still playing.");
    }
    log_->open = false;
}

}  // namespace tvn::audio_test

#include "audio/audio_output.h"

#include <stdexcept>
#include <utility>

namespace tvn {

namespace {

// The text of the failure being handled, whatever was thrown.
std::string currentFailureText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Audio output failed";
    }
}

}  // namespace

AudioOutput::AudioOutput(const AudioSampleCapture& capture)
    : AudioOutput(capture, [] { return platform::createSoundDevice(); }) {}

AudioOutput::AudioOutput(const AudioSampleCapture& capture, const DeviceFactory& createDevice)
    : engine_(std::make_unique<AudioEngine>(capture)), device_(createDevice()) {
    if (!device_) {
        throw std::logic_error("Audio output requires a sound device");
    }
    startThread();
}

AudioOutput::~AudioOutput() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        device_->signalWake();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void AudioOutput::startThread() {
    thread_ = std::thread([this] { runThread(); });
}

void AudioOutput::replaceEngine(const AudioSampleCapture& capture) {
    // Built before the lock is taken, so that the audio thread never waits for it.
    auto engine = std::make_unique<AudioEngine>(capture);
    bool reopen = false;
    {
        std::lock_guard lock(mutex_);
        engine_ = std::move(engine);
        flush_ = true;
        reopen = threadFailed_;
        device_->signalWake();
    }
    if (reopen) {
        // The device failed during an earlier race and its thread has ended or is closing the
        // device: a new race is the point to try the device again, with a clean slate.
        thread_.join();
        {
            std::lock_guard lock(mutex_);
            threadFailed_ = false;
            flush_ = false;
            queued_.fill(false);
            errorText_.clear();
        }
        startThread();
    }
}

void AudioOutput::setMuted(bool muted) {
    std::lock_guard lock(mutex_);
    if (muted_ != muted) {
        muted_ = muted;
        flush_ = true;
        device_->signalWake();
    }
}

void AudioOutput::setPlaying(bool playing) {
    std::lock_guard lock(mutex_);
    if (playing_ != playing) {
        playing_ = playing;
        flush_ = true;
        device_->signalWake();
    }
}

void AudioOutput::applyTickEvent(const AudioTickEvent& event) {
    std::lock_guard lock(mutex_);
    engine_->applyTickEvent(event);
}

std::string AudioOutput::errorText() const {
    std::lock_guard lock(mutex_);
    return errorText_;
}

std::uint64_t AudioOutput::completedBuffers() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

void AudioOutput::runThread() noexcept {
    bool opened = false;
    std::array<bool, kBufferCount> prepared{};
    try {
        device_->open();
        opened = true;
        for (std::size_t i = 0; i < kBufferCount; ++i) {
            device_->prepareBuffer(i, buffers_[i]);
            prepared[i] = true;
        }
        feedUntilStopped();
    } catch (...) {
        recordFailure(true);
    }
    closeDevice(opened, prepared);
}

void AudioOutput::feedUntilStopped() {
    for (;;) {
        device_->resetDeviceEvent();
        {
            std::lock_guard lock(mutex_);
            if (stop_) {
                return;
            }
            if (flush_) {
                device_->reset();
                queued_.fill(false);
                flush_ = false;
            }
            for (std::size_t i = 0; i < kBufferCount; ++i) {
                if (queued_[i]) {
                    if (!device_->isBufferDone(i)) {
                        continue;
                    }
                    queued_[i] = false;
                    ++completed_;
                }
                // While stopped nothing is rendered, so the engine's time stands still.
                if (playing_) {
                    fillBuffer(i);
                    device_->writeBuffer(i);
                    queued_[i] = true;
                }
            }
        }
        device_->waitForWakeOrDevice();
    }
}

void AudioOutput::fillBuffer(std::size_t index) {
    // Muted buffers are silence, but the engine renders them all the same: the race's sound
    // goes on while it is not heard.
    engine_->renderInto(rendered_);
    std::array<std::uint8_t, kBufferBytes>& buffer = buffers_[index];
    if (muted_) {
        buffer.fill(0);
        return;
    }
    for (std::size_t i = 0; i < rendered_.size(); ++i) {
        const auto sample = static_cast<std::uint16_t>(rendered_[i]);
        buffer[2 * i] = static_cast<std::uint8_t>(sample);
        buffer[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
}

void AudioOutput::closeDevice(bool opened, std::array<bool, kBufferCount>& prepared) noexcept {
    if (!opened) {
        return;
    }
    const auto attempt = [this](auto&& step) {
        try {
            step();
            return true;
        } catch (...) {
            recordFailure(false);
            return false;
        }
    };
    attempt([this] { device_->reset(); });
    for (std::size_t i = 0; i < kBufferCount; ++i) {
        if (prepared[i] && attempt([this, i] { device_->unprepareBuffer(i); })) {
            prepared[i] = false;
        }
    }
    if (!attempt([this] { device_->close(); })) {
        attempt([this] { device_->close(); });
    }
}

void AudioOutput::recordFailure(bool threadEnds) noexcept {
    std::string text;
    try {
        text = currentFailureText();
    } catch (...) {
        // Not even the text could be made; the failure is kept without it.
    }
    std::lock_guard lock(mutex_);
    errorText_.swap(text);
    threadFailed_ = threadFailed_ || threadEnds;
}

}  // namespace tvn

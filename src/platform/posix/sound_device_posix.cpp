#include <stdexcept>

#include "platform/sound_device.h"

namespace tvn::platform {

namespace {

// The game plays sound only on Windows; the native build keeps the audio output working and
// silent, as a machine without a sound device would.
class NoSoundDevice final : public SoundDevice {
public:
    void signalWake() override {}
    void resetDeviceEvent() override {}
    void waitForWakeOrDevice() override { unavailable(); }
    void open() override { unavailable(); }
    void prepareBuffer(std::size_t, std::span<const std::uint8_t>) override { unavailable(); }
    void unprepareBuffer(std::size_t) override {}
    void writeBuffer(std::size_t) override { unavailable(); }
    bool isBufferDone(std::size_t) override { return true; }
    void reset() override {}
    void close() override {}

private:
    [[noreturn]] static void unavailable() {
        throw std::runtime_error("Open audio output: no sound device in this build");
    }
};

}  // namespace

std::unique_ptr<SoundDevice> createSoundDevice() {
    return std::make_unique<NoSoundDevice>();
}

}  // namespace tvn::platform

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "audio/custom_chip_write.h"

namespace tvn {

// The four audio channels of the Amiga's Paula chip with DMACON, INTENA and INTREQ, at the
// register level. Channels fetch signed 8-bit samples from the emulator's own copy of the
// sample memory at their period, raise their interrupt at every block start, and are mixed to
// 16-bit stereo (channels 0 and 3 left, 1 and 2 right) by exact integration over the PAL audio
// clock. Time is counted in units of 1 / (3,546,895 x output rate) seconds, so an output frame
// lasts 3,546,895 units and a sample of period p lasts p x rate units, both whole numbers.
class PaulaEmulator {
public:
    static constexpr std::uint32_t kClockHz = 3'546'895;
    static constexpr std::uint64_t kMaxRenderFrames = (std::uint64_t{1} << 62) - 1;

    using InterruptHandler = std::function<void(unsigned channel)>;

    // Throws std::invalid_argument "Audio sample rate must be nonzero" for a rate of 0.
    PaulaEmulator(std::vector<std::uint8_t> sampleMemory, std::uint32_t outputRate);

    // Stores the handler (may be empty) and delivers any interrupt already pending.
    void setInterruptHandler(InterruptHandler handler);

    // One register write; addresses that are not audio or interrupt registers are ignored.
    void writeRegister(std::uint32_t address, std::uint16_t value);
    void applyWriteList(const CustomChipWriteList& writes);

    // `frames` stereo frames, left then right. Throws std::logic_error "Cannot render
    // recursively inside an audio interrupt" from inside the handler and std::length_error
    // "Audio frame count is too large" above kMaxRenderFrames.
    std::vector<std::int16_t> render(std::uint64_t frames);
    // The same into `out`, whose size must be even; renders out.size() / 2 frames.
    void renderInto(std::span<std::int16_t> out);

    std::uint16_t dmacon() const { return dmacon_; }
    std::uint16_t intena() const { return intena_; }
    std::uint16_t intreq() const { return intreq_; }
    std::uint32_t outputRate() const { return rate_; }

private:
    struct Channel {
        std::uint32_t location = 0;
        std::uint16_t length = 0;
        std::uint16_t period = 0;
        std::uint16_t volume = 0;
        std::uint64_t position = 0;
        std::uint32_t bytesLeft = 0;
        std::uint64_t timeLeft = 0;
        std::int8_t sample = 0;
        bool running = false;
        std::uint64_t generation = 0;
    };

    void writeDmacon(std::uint16_t value);
    void startBlock(std::size_t channel);
    void advanceChannel(std::size_t channel);
    void deliverInterrupts();
    std::int8_t fetch(std::uint64_t position) const;
    std::uint64_t sampleDuration(const Channel& channel) const;
    void checkRender(std::uint64_t frames) const;
    // Frames integrated channel by channel in one pass, at most this many at a time.
    static constexpr std::size_t kFramesApart = 512;
    // Whole frames from now before the frame in which a running channel's block starts again.
    std::uint64_t framesBeforeBlockStart() const;
    // One channel's integral over each of `frames` frames, added to `sums` (or stored when
    // not `add`), advancing its samples; no block may start in those frames.
    void integrateChannel(Channel& channel, std::int64_t* sums, std::size_t frames, bool add);
    void renderFramesApart(std::int16_t* out, std::size_t frames);
    // One frame walked in time order over every sample boundary and block start inside it.
    void renderFrame(std::int16_t* out);
    void renderFrames(std::int16_t* out, std::uint64_t frames);

    std::vector<std::uint8_t> memory_;
    std::uint32_t rate_;
    std::array<Channel, 4> channels_{};
    std::uint16_t dmacon_ = 0;
    std::uint16_t intena_ = 0;
    std::uint16_t intreq_ = 0;
    std::uint16_t inService_ = 0;
    InterruptHandler handler_;
    bool inInterrupt_ = false;
};

}  // namespace tvn

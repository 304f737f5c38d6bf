/*
 * Emulates four sample channels driven by register writes and mixes them into 16-bit stereo.
 * Enabling a channel through DMACON, or playing a block's last byte, starts a block and raises the
 * channel's interrupt, whose handler may write registers in turn. Time is counted in whole units:
 * an output frame lasts kClockHz units and a sample byte lasts period times output rate, so no
 * rounding error builds up. Rendering takes a fast path up to the frame holding the next block
 * start and walks that frame in time order.
 */
#include "audio/paula_emulator.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace tvn {

namespace {

namespace cc = custom_chip;

// Bit 15 only selects the operation and is not stored. From 0x0003, writing 0x8200 gives 0x0203,
// while writing 0x0001 gives 0x0002.
std::uint16_t setOrClear(std::uint16_t current, std::uint16_t value) {
    const std::uint16_t bits = value & 0x7FFF;
    return (value & cc::kSetBit) != 0 ? static_cast<std::uint16_t>(current | bits)
                                      : static_cast<std::uint16_t>(current & ~bits);
}

// Bit 6 gives the full volume 64 whatever bits 0..5 hold.
std::int64_t effectiveVolume(std::uint16_t volume) {
    return (volume & 0x40) != 0 ? 64 : (volume & 0x3F);
}

}  // namespace

PaulaEmulator::PaulaEmulator(std::vector<std::uint8_t> sampleMemory, std::uint32_t outputRate)
    : memory_(std::move(sampleMemory)), rate_(outputRate) {
    // A zero rate would make every sample last 0 units, which would divide by zero in
    // framesBeforeBlockStart and keep integrateChannel's inner loop from ending.
    if (outputRate == 0) {
        throw std::invalid_argument("Audio sample rate must be nonzero");
    }
}

void PaulaEmulator::setInterruptHandler(InterruptHandler handler) {
    handler_ = std::move(handler);
    // Requests raised before a handler was set are still held in intreq_, so they can be answered
    // now.
    deliverInterrupts();
}

void PaulaEmulator::writeRegister(std::uint32_t address, std::uint16_t value) {
    switch (address) {
        case cc::kDmacon:
            writeDmacon(value);
            return;
        case cc::kIntena:
            intena_ = setOrClear(intena_, value);
            deliverInterrupts();
            return;
        case cc::kIntreq:
            intreq_ = setOrClear(intreq_, value);
            // Clearing a request bit also ends its service. Until the handler does this,
            // deliverInterrupts does not call it again for that channel.
            inService_ &= intreq_;
            deliverInterrupts();
            return;
        default:
            break;
    }
    // The four channels fill 0xDFF0A0 to 0xDFF0DF. Address 0xDFF0D6 lies 54 bytes in, which gives
    // channel 3 and offset 6, its period.
    if (address < cc::kAudioBase || address >= cc::kAudioBase + 4 * cc::kAudioChannelStride) {
        return;
    }
    const std::uint32_t offset = (address - cc::kAudioBase) % cc::kAudioChannelStride;
    Channel& channel = channels_[(address - cc::kAudioBase) / cc::kAudioChannelStride];
    switch (offset) {
        case cc::kLocationHigh:
            channel.location = (std::uint32_t{value} << 16) | (channel.location & 0xFFFF);
            break;
        case cc::kLocationLow:
            // Each half of the location is replaced on its own. Bit 0 is dropped, so blocks start
            // at even addresses. A running channel picks up the new location and length at its
            // next block start.
            channel.location = (channel.location & 0xFFFF0000u) | (value & 0xFFFEu);
            break;
        case cc::kLength:
            channel.length = value;
            break;
        case cc::kPeriod:
            channel.period = value;
            break;
        case cc::kVolume:
            channel.volume = value;
            break;
        default:
            break;  // odd addresses and offsets 10..14 are not registers
    }
}

void PaulaEmulator::applyWriteList(const CustomChipWriteList& writes) {
    for (const CustomChipWrite& write : writes) {
        writeRegister(write.address, write.value);
    }
}

void PaulaEmulator::writeDmacon(std::uint16_t value) {
    dmacon_ = setOrClear(dmacon_, value);
    for (std::size_t x = 0; x < channels_.size(); ++x) {
        // Re-read DMACON for every channel: a block start below may run the handler, which
        // may write DMACON again.
        const bool shouldRun = (dmacon_ & cc::kDmaMasterEnable) != 0 && (dmacon_ & (1u << x)) != 0;
        Channel& channel = channels_[x];
        // A write that leaves the channel's state unchanged does nothing, so repeating the same
        // DMACON value does not restart a playing sample.
        if (shouldRun == channel.running) {
            continue;
        }
        // Counting stops as well as starts lets startBlock notice that its handler stopped and
        // restarted the same channel, which the running flag alone would not show.
        ++channel.generation;
        channel.running = shouldRun;
        if (shouldRun) {
            startBlock(x);
        } else {
            channel.sample = 0;
            channel.timeLeft = 0;
        }
    }
}

void PaulaEmulator::startBlock(std::size_t x) {
    Channel& channel = channels_[x];
    // Location and length are latched before the interrupt, so what the handler writes to them
    // applies to the following block. The first sample's duration is computed after it, so a
    // period written by the handler applies at once.
    channel.position = channel.location;
    // The length counts 16-bit words, and 0 stands for 65,536 of them, or 131,072 bytes.
    channel.bytesLeft = channel.length == 0 ? 131'072u : 2u * channel.length;
    const std::uint64_t generation = channel.generation;
    intreq_ |= cc::audioInterruptBit(x);
    deliverInterrupts();
    // The handler may have stopped or restarted the channel; a restart has loaded its own
    // first sample already.
    if (channel.running && channel.generation == generation) {
        channel.sample = fetch(channel.position);
        channel.timeLeft = sampleDuration(channel);
    }
}

void PaulaEmulator::advanceChannel(std::size_t x) {
    Channel& channel = channels_[x];
    const std::uint32_t was = channel.bytesLeft;
    --channel.bytesLeft;
    // bytesLeft includes the byte now playing, so 1 means that the block's last byte has just
    // finished.
    if (was == 1) {
        startBlock(x);
        return;
    }
    ++channel.position;
    channel.sample = fetch(channel.position);
    channel.timeLeft = sampleDuration(channel);
}

void PaulaEmulator::deliverInterrupts() {
    // Register writes made by the handler come back here and return at once. The loop of the outer
    // call then picks up whatever they enabled or requested, so handler calls never nest.
    if (inInterrupt_ || !handler_ || (intena_ & cc::kInterruptMasterEnable) == 0) {
        return;
    }
    // The destructor resets the flag even when the handler throws. Otherwise no further interrupt
    // would be delivered and rendering would be refused.
    struct InterruptScope {
        bool& flag;
        explicit InterruptScope(bool& f) : flag(f) { flag = true; }
        ~InterruptScope() { flag = false; }
    } scope(inInterrupt_);
    for (;;) {
        // The registers are read again on each round because the handler may have changed them. A
        // channel in service is masked out, which ends the loop even if its request bit stays set.
        const unsigned pending = intreq_ & intena_ & ~inService_ & cc::kAudioInterruptBits;
        if (pending == 0 || (intena_ & cc::kInterruptMasterEnable) == 0) {
            return;
        }
        unsigned x = 0;
        // When several requests wait, the lowest channel number goes first.
        while ((pending & cc::audioInterruptBit(x)) == 0) {
            ++x;
        }
        inService_ |= cc::audioInterruptBit(x);
        handler_(x);
    }
}

std::int8_t PaulaEmulator::fetch(std::uint64_t position) const {
    // Positions beyond the sample memory play as silence. Bytes are signed, so 0xFF is -1.
    return position < memory_.size() ? static_cast<std::int8_t>(memory_[position]) : 0;
}

std::uint64_t PaulaEmulator::sampleDuration(const Channel& channel) const {
    // A period of 0 counts as 65,536. For example, period 200 at 48,000 frames per second lasts
    // 9,600,000 units.
    const std::uint64_t period = channel.period == 0 ? 65'536u : channel.period;
    return period * rate_;
}

void PaulaEmulator::checkRender(std::uint64_t frames) const {
    // A handler runs while a block start is still being processed, so rendering from inside it
    // would advance channels that are only partly updated.
    if (inInterrupt_) {
        throw std::logic_error("Cannot render recursively inside an audio interrupt");
    }
    if (frames > kMaxRenderFrames) {
        throw std::length_error("Audio frame count is too large");
    }
}

std::vector<std::int16_t> PaulaEmulator::render(std::uint64_t frames) {
    checkRender(frames);
    std::vector<std::int16_t> out(static_cast<std::size_t>(2 * frames));
    renderFrames(out.data(), frames);
    return out;
}

void PaulaEmulator::renderInto(std::span<std::int16_t> out) {
    if (out.size() % 2 != 0) {
        throw std::invalid_argument("Audio output needs whole stereo frames");
    }
    checkRender(out.size() / 2);
    renderFrames(out.data(), out.size() / 2);
}

// Counts the whole frames that can be rendered before any running channel starts a new block,
// capped at kMaxRenderFrames, which is also the answer when no channel runs.
std::uint64_t PaulaEmulator::framesBeforeBlockStart() const {
    constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t frames = kMaxRenderFrames;
    for (const Channel& channel : channels_) {
        if (!channel.running) {
            continue;
        }
        if (channel.bytesLeft == 0) {
            return 0;  // between a block's end and its start: walked in time order
        }
        // The channel's block starts again when its last byte has played: after the sample
        // now playing and bytesLeft - 1 more, each lasting the same while no register changes.
        const std::uint64_t duration = sampleDuration(channel);
        const std::uint64_t more = channel.bytesLeft - 1;
        // The division tests for overflow before multiplying: 131,071 further bytes of nearly 2^48
        // units each, at the largest period and rate, would not fit 64 bits.
        const std::uint64_t until = more <= (kNever - channel.timeLeft) / duration
                                        ? channel.timeLeft + more * duration
                                        : kNever;
        // A start at a frame's very end belongs to that frame.
        frames = std::min(frames, until == 0 ? 0 : (until - 1) / kClockHz);
    }
    return frames;
}

// Adds up level times duration for each frame. The caller must keep the frame count within
// framesBeforeBlockStart, because this loop neither reloads a block nor raises an interrupt. With
// `add` false the sums are overwritten, so they need no clearing first.
void PaulaEmulator::integrateChannel(Channel& channel, std::int64_t* sums, std::size_t frames,
                                     bool add) {
    // The channel's state in locals: the sums may alias its 64-bit fields.
    const std::int64_t volume = effectiveVolume(channel.volume) * 2;
    const std::uint64_t duration = sampleDuration(channel);
    const std::uint8_t* const memory = memory_.data();
    const std::uint64_t memorySize = memory_.size();
    std::uint64_t position = channel.position;
    std::uint32_t bytesLeft = channel.bytesLeft;
    std::uint64_t timeLeft = channel.timeLeft;
    std::int8_t sample = channel.sample;
    std::int64_t level = sample * volume;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::uint64_t unitsLeft = kClockHz;
        std::int64_t integral = 0;
        // If a frame were 100 units, with 30 left of this sample and 60 per sample after it, the
        // frame would take 30, 60 and 10 units of three samples and leave 50 for the next frame.
        // Equality also advances, matching renderFrame at a frame's end.
        while (timeLeft <= unitsLeft) {
            integral += static_cast<std::int64_t>(timeLeft) * level;
            unitsLeft -= timeLeft;
            --bytesLeft;
            ++position;
            sample = position < memorySize ? static_cast<std::int8_t>(memory[position]) : 0;
            level = sample * volume;
            timeLeft = duration;
        }
        integral += static_cast<std::int64_t>(unitsLeft) * level;
        sums[frame] = add ? sums[frame] + integral : integral;
        timeLeft -= unitsLeft;
    }
    channel.position = position;
    channel.bytesLeft = bytesLeft;
    channel.timeLeft = timeLeft;
    channel.sample = sample;
}

void PaulaEmulator::renderFramesApart(std::int16_t* out, std::size_t frames) {
    std::array<std::int64_t, kFramesApart> left;
    std::array<std::int64_t, kFramesApart> right;
    bool leftSet = false;
    bool rightSet = false;
    for (std::size_t x = 0; x < channels_.size(); ++x) {
        if (!channels_[x].running) {
            continue;
        }
        // Channels 0 and 3 go to the left output, 1 and 2 to the right.
        const bool onLeft = x == 0 || x == 3;
        bool& set = onLeft ? leftSet : rightSet;
        integrateChannel(channels_[x], onLeft ? left.data() : right.data(), frames, set);
        set = true;
    }
    // The arrays start uninitialised, so a side with no running channel has to be zeroed here.
    if (!leftSet) {
        std::fill_n(left.begin(), frames, 0);
    }
    if (!rightSet) {
        std::fill_n(right.begin(), frames, 0);
    }
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Dividing by the frame's length turns the sum into an average level. A channel reaches at
        // most 128 * 64 * 2 = 16,384 in magnitude, so two on one side stay within -32,768 to
        // 32,512 and need no clipping.
        out[2 * frame] = static_cast<std::int16_t>(left[frame] / std::int64_t{kClockHz});
        out[2 * frame + 1] = static_cast<std::int16_t>(right[frame] / std::int64_t{kClockHz});
    }
}

void PaulaEmulator::renderFrame(std::int16_t* out) {
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::uint64_t unitsLeft = kClockHz;
    for (;;) {
        std::uint64_t e = unitsLeft;
        std::int64_t level[4] = {};
        for (std::size_t x = 0; x < channels_.size(); ++x) {
            const Channel& channel = channels_[x];
            if (channel.running) {
                // The span runs to the nearest sample end or to the frame's end, so all levels are
                // constant within it.
                e = std::min(e, channel.timeLeft);
                level[x] = std::int64_t{channel.sample} * effectiveVolume(channel.volume) * 2;
            }
        }
        const auto span = static_cast<std::int64_t>(e);
        left += span * (level[0] + level[3]);
        right += span * (level[1] + level[2]);
        for (Channel& channel : channels_) {
            if (channel.running) {
                channel.timeLeft -= e;
            }
        }
        // In channel order: an interrupt answered here may already change a later channel.
        for (std::size_t x = 0; x < channels_.size(); ++x) {
            if (channels_[x].running && channels_[x].timeLeft == 0) {
                advanceChannel(x);
            }
        }
        // This test follows the advances, so a sample ending exactly with the frame is replaced,
        // and its interrupt answered, before the next frame begins.
        if (e == unitsLeft) {
            break;
        }
        unitsLeft -= e;
    }
    out[0] = static_cast<std::int16_t>(left / std::int64_t{kClockHz});
    out[1] = static_cast<std::int16_t>(right / std::int64_t{kClockHz});
}

void PaulaEmulator::renderFrames(std::int16_t* out, std::uint64_t frames) {
    // Only a block start raises an interrupt, whose handler may change any channel. Up to the
    // frame that holds the next one, each channel is integrated on its own in a tight loop:
    // that sums the same spans as walking every sample boundary of all four in time order,
    // which only the frame holding a block start needs.
    std::uint64_t frame = 0;
    while (frame < frames) {
        // The distance is worked out again on each pass, since a handler run by renderFrame may
        // have changed periods or started and stopped channels. kFramesApart bounds the batch to
        // the size of the local sum arrays.
        const std::uint64_t apart =
            std::min({frames - frame, framesBeforeBlockStart(), std::uint64_t{kFramesApart}});
        if (apart > 0) {
            renderFramesApart(out + 2 * frame, static_cast<std::size_t>(apart));
            frame += apart;
        } else {
            renderFrame(out + 2 * frame);
            ++frame;
        }
    }
}

}  // namespace tvn

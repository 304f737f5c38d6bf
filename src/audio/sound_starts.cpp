#include "audio/sound_starts.h"

#include <stdexcept>

namespace tvn {

namespace {

namespace cc = custom_chip;

CustomChipWrite write(std::uint32_t address, std::uint32_t value) {
    return CustomChipWrite{address, static_cast<std::uint16_t>(value)};
}

}  // namespace

CustomChipWriteList buildSampleStartWrites(unsigned sound, const SoundEffectTable& table,
                                           SoundWords& words) {
    const SoundEffectEntry& entry = table.entries[sound & 7];
    if (entry.channel > 3) {
        throw std::out_of_range("Sample channel outside Paula's four channels");
    }
    const std::size_t c = entry.channel;
    const std::uint32_t m = table.channelWords[c];
    words[c] = 0;
    words[kSoundMaskWord] = 0;
    // The sound code shifts the DMA bit word itself, so the values are cut to 16 bits as its
    // word writes are.
    return CustomChipWriteList{
        write(cc::kIntena, m << 7),
        write(cc::kDmacon, m),
        write(cc::audioRegister(c, cc::kLocationHigh), entry.sampleAddress >> 16),
        write(cc::audioRegister(c, cc::kLocationLow), entry.sampleAddress & 0xFFFF),
        write(cc::audioRegister(c, cc::kLength), entry.sampleLength >> 1),
        write(cc::audioRegister(c, cc::kVolume), entry.volume),
        write(cc::audioRegister(c, cc::kPeriod), entry.period),
        write(cc::kIntreq, m << 7),
        write(cc::kIntena, (m << 7) | cc::kSetBit),
        write(cc::kDmacon, m | cc::kSetBit),
    };
}

std::vector<CustomChipWrite> audioInterruptWrites(unsigned channel, std::uint16_t dmacon,
                                                  const std::array<std::uint16_t, 4>& channelWords,
                                                  SoundWords& words, std::uint16_t pendingPeriod) {
    if (channel > 3) {
        throw std::out_of_range("Audio interrupt channel outside0..3");
    }
    if (channel == 0) {
        // The engine note loops through its block and takes the new period at each start.
        return {write(cc::audioRegister(0, cc::kPeriod), pendingPeriod)};
    }
    const std::uint32_t m = channelWords[channel];
    if ((dmacon & m) != 0) {
        // The first interrupt comes with the block start; the second ends the first pass.
        words[channel] = static_cast<std::uint16_t>(words[channel] + 1);
        const auto count = static_cast<std::int16_t>(words[channel]);
        if (count >= 2) {
            return {write(cc::kDmacon, m), write(cc::kIntena, m << 7)};
        }
        return {};
    }
    if ((words[kSoundMaskWord] & m) != 0) {
        return {};
    }
    return {write(cc::kIntena, m << 7)};
}

}  // namespace tvn

#pragma once

#include <cstdint>
#include <string>

namespace tvn::runtime {

// The key of a personal best: one career, one track, one league. Keys order by owner (bytewise,
// a prefix before the longer text), then by track, then Normal (0) before Super (1).
struct PersonalBestKey {
    std::string owner;  // the career identity
    std::uint32_t track = 0;
    std::uint8_t league = 0;  // 1 Super, 0 Normal

    // The owner must be exactly 32 characters "0".."9" or "a".."f" and the track 0..7, else
    // std::invalid_argument "Invalid Enhanced record".
    void validate() const;

    friend bool operator==(const PersonalBestKey&, const PersonalBestKey&) = default;
    friend bool operator<(const PersonalBestKey& a, const PersonalBestKey& b);
};

}  // namespace tvn::runtime

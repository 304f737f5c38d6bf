/*
 * Creates random run identities and derives attempt identities from them by hashing, so the same
 * run, crossing and race kind give the same attempt again.
 */
#include "records/hall/hall_identity.h"

#include <algorithm>
#include <stdexcept>

#include "platform/random_bytes.h"
#include "platform/sha256.h"

namespace tvn::runtime {

RunIdentity newHallRunIdentity() {
    RunIdentity run{};
    if (!platform::fillSystemRandomBytes(run)) {
        throw std::runtime_error("Cannot create Hall run identity");
    }
    return run;
}

AttemptIdentity hallAttemptIdentity(const RunIdentity& run, std::uint64_t crossingSequence,
                                    std::uint8_t raceKind) {
    std::array<std::uint8_t, 25> message{};
    std::ranges::copy(run, message.begin());
    for (std::size_t i = 0; i < 8; ++i) {
        // Lowest byte first, by shifts, so the result does not depend on the machine's byte order:
        // sequence 0x0102 stores 2 at index 16 and 1 at index 17.
        message[16 + i] = static_cast<std::uint8_t>(crossingSequence >> (8 * i));
    }
    // Keeps a lap and a three-lap race that end at the same crossing apart.
    message[24] = raceKind;
    platform::Sha256Digest digest{};
    try {
        digest = platform::sha256(message);
    } catch (const std::runtime_error&) {
        // The platform reports every provider failure alike; opening and hashing are one step
        // here.
        throw std::runtime_error("Cannot derive Hall attempt identity");
    }
    AttemptIdentity attempt{};
    std::copy_n(digest.begin(), attempt.size(), attempt.begin());
    return attempt;
}

}  // namespace tvn::runtime

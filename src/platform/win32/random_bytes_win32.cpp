#include <windows.h>
// windows.h first: bcrypt.h relies on its types.
#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include "platform/random_bytes.h"

namespace tvn::platform {

bool fillSystemRandomBytes(std::span<std::uint8_t> bytes) {
    // One call for any realistic size; the 32-bit length only forces a split above 4 GiB.
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t chunk =
            std::min<std::size_t>(bytes.size() - filled, std::numeric_limits<ULONG>::max());
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data() + filled,
                                            static_cast<ULONG>(chunk),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return false;
        }
        filled += chunk;
    }
    return true;
}

}  // namespace tvn::platform

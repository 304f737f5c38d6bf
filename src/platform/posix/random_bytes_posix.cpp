/*
 * Fills a buffer from the kernel's random generator.
 */
#include <sys/random.h>

#include <cerrno>

#include "platform/random_bytes.h"

namespace tvn::platform {

bool fillSystemRandomBytes(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // A signal may cut a large request short, so the loop asks for the rest. Flag 0 waits
        // until the generator is ready.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace tvn::platform

/*
 * Collects text in memory and sends it on at a flush, a move assignment or destruction. The first
 * error stays, and text flushed after it is discarded.
 */
#include "platform/shared_text_file.h"

namespace tvn::platform {

SharedTextFile::SharedTextFile(SharedTextFile&& other) noexcept
    : handle_(std::move(other.handle_)),
      pending_(std::exchange(other.pending_, {})),
      error_(std::exchange(other.error_, 0)) {}

SharedTextFile& SharedTextFile::operator=(SharedTextFile&& other) noexcept {
    if (this != &other) {
        // Must come before the handle is replaced, which closes the old file while its text is
        // still pending.
        flushQuietly();
        handle_ = std::move(other.handle_);
        pending_ = std::exchange(other.pending_, {});
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

SharedTextFile::~SharedTextFile() {
    flushQuietly();
}

void SharedTextFile::flushQuietly() noexcept {
    if (handle_.isOpen() && error_ == 0 && !pending_.empty()) {
        error_ = writeAll(pending_);
    }
    // Cleared after a failure too, so that bytes already written are not sent twice.
    pending_.clear();
}

void SharedTextFile::write(std::string_view text) {
#ifdef _WIN32
    for (const char c : text) {
        if (c == '\n') {
            pending_ += '\r';
        }
        pending_ += c;
    }
#else
    pending_ += text;
#endif
}

bool SharedTextFile::flush() {
    flushQuietly();
    return error_ == 0;
}

}  // namespace tvn::platform

/*
 * Keeps one payload reader per saved-file kind in a three-slot array; set and readerFor both find
 * the slot through slotOf, so an unknown kind throws before the array is touched.
 */
#include "storage/saved_payload_readers.h"

#include <stdexcept>
#include <string>

#include "storage/saved_file_envelope.h"

namespace tvn::runtime {

namespace {

std::size_t slotOf(std::uint32_t kind) {
    switch (kind) {
        case kCareerFileKind:
            return 0;
        case kGhostFileKind:
            return 1;
        case kEnhancedBestFileKind:
            return 2;
        default:
            throw std::invalid_argument("Unknown saved-file kind");
    }
}

}  // namespace

SavedPayloadReaders& SavedPayloadReaders::set(std::uint32_t kind, SavedPayloadReader reader) {
    readers_[slotOf(kind)] = std::move(reader);
    return *this;
}

const SavedPayloadReader& SavedPayloadReaders::readerFor(std::uint32_t kind) const {
    const SavedPayloadReader& reader = readers_[slotOf(kind)];
    // A slot that set never filled holds an empty std::function, and calling that would only give
    // std::bad_function_call without the kind.
    if (!reader) {
        throw std::logic_error("No payload reader for saved-file kind " + std::to_string(kind));
    }
    return reader;
}

}  // namespace tvn::runtime

/*
 * Joins a message and a system code into a thrown exception, with a distinct type for archive file
 * failures so that callers can tell them apart.
 */
#include "records/hall/hall_errors.h"

#include "platform/error_text.h"

namespace tvn::runtime {

void throwWindowsError(std::string_view message, std::uint32_t code) {
    throw std::runtime_error(platform::withSystemErrorCode(message, code));
}

namespace archive_detail {

void throwHallIoError(std::string_view step, std::uint32_t code) {
    throw HallIoError(platform::withSystemErrorCode(step, code));
}

}  // namespace archive_detail

}  // namespace tvn::runtime

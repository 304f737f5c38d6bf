/*
 * Builds the public reads on the private open, size and read calls that report system errors.
 * readWholeFileWith opens the file, asks its size and compares it with the bound before it
 * allocates and reads. readWholeFile reduces that result to the bytes or none, and the public
 * InputFile calls drop the error code.
 */
#include "platform/file_io.h"

namespace tvn::platform {

std::optional<InputFile> InputFile::open(const std::filesystem::path& path) {
    WholeFileRead refusal;
    return openFor(path, FileSharing::ReadWriteDelete, FileLinks::Follow, refusal);
}

std::optional<std::uint64_t> InputFile::size() const {
    SystemError error = 0;
    return size(error);
}

bool InputFile::readExact(std::span<std::uint8_t> buffer) {
    SystemError error = 0;
    return readExact(buffer, error);
}

WholeFileRead readWholeFileWith(const std::filesystem::path& path, FileSharing sharing,
                                FileLinks links, std::uint64_t maxBytes) {
    WholeFileRead result;
    // A failed open writes its outcome and error straight into the result, which can then be
    // returned as it stands.
    std::optional<InputFile> file = InputFile::openFor(path, sharing, links, result);
    if (!file) {
        return result;
    }
    const std::optional<std::uint64_t> size = file->size(result.error);
    if (!size) {
        result.outcome = WholeReadOutcome::CannotOpen;
        return result;
    }
    // Checked before the resize, so the bound also limits the memory taken; a file of exactly
    // `maxBytes` bytes is still read.
    if (*size > maxBytes) {
        result.outcome = WholeReadOutcome::TooLarge;
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(*size));
    if (!file->readExact(result.bytes, result.error)) {
        result.outcome = WholeReadOutcome::Incomplete;
        // The buffer already has its full size here, so it is emptied lest a partly filled one
        // pass for content.
        result.bytes.clear();
    }
    return result;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::uint64_t maxBytes) {
    WholeFileRead read =
        readWholeFileWith(path, FileSharing::ReadWriteDelete, FileLinks::Follow, maxBytes);
    if (read.outcome != WholeReadOutcome::Read) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace tvn::platform

/*
 * Keeps a disk image of fixed size, a header block followed by the slot blocks, in a file or, when
 * the path is empty, in memory. Reads load the whole image and copy one block out; writes load it,
 * replace blocks and store all of it again, so the other slots are preserved and a failed load
 * stops the write. Only readImage and writeImage move data to or from the store. Storage failures
 * come back as codes, whereas a bad slot or file extension throws.
 */
#include "storage/native_save_file.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/atomic_file_write.h"
#include "platform/paths.h"

namespace tvn::runtime {

namespace {

using Char = std::filesystem::path::value_type;

// Only the first text is folded, so the second must be given in lower case. Char is the path's
// native character type, which differs between platforms, hence the cast of the plain char.
bool equalsIgnoringAsciiCase(std::basic_string_view<Char> text, std::string_view lower) {
    return std::ranges::equal(text, lower, [](Char a, char b) {
        const Char folded = (a >= 'A' && a <= 'Z') ? static_cast<Char>(a - 'A' + 'a') : a;
        return folded == static_cast<Char>(b);
    });
}

void checkSlot(std::uint32_t slot) {
    if (slot >= kNativeSaveSlots) {
        throw std::out_of_range("Native save slot exceeds29");
    }
}

// The block must lie wholly inside the disk, which is not checked here; callers pass 0 or 1 plus a
// slot that checkSlot accepted.
std::span<std::uint8_t, kNativeSaveBlockBytes> blockOf(std::span<std::uint8_t> disk,
                                                       std::size_t block) {
    return disk.subspan(block * kNativeSaveBlockBytes).first<kNativeSaveBlockBytes>();
}

std::uint8_t codeOfWriteError(platform::SystemError error) {
    return platform::isWriteRefusedError(error) ? kNativeSaveWriteRefused : kNativeSaveFailed;
}

}  // namespace

bool hasNativeSaveExtension(const std::filesystem::path& path) {
    const std::filesystem::path fileName = path.filename();
    // This is a view into fileName, which must therefore be a named local: the path that
    // filename() returns would otherwise be gone before the view is used.
    std::basic_string_view<Char> name = fileName.native();
    name = name.substr(0, name.find(Char{':'}));  // an alternate data stream's suffix
    // The last dot decides. "a.TVN-SAVE:x" is cut to "a.TVN-SAVE" and accepted, while
    // "a.tvn-save.bak" ends in ".bak" and is refused.
    const std::size_t dot = name.rfind(Char{'.'});
    // A leading dot starts the name, not an extension ("." and ".." have none either way).
    if (dot == std::basic_string_view<Char>::npos || dot == 0) {
        return false;
    }
    return equalsIgnoringAsciiCase(name.substr(dot), ".tvn-save");
}

NativeSaveFile::NativeSaveFile(std::filesystem::path path)
    : NativeSaveFile(std::move(path), platform::systemFileSystem()) {}

NativeSaveFile::NativeSaveFile(std::filesystem::path path, platform::FileSystem& fileSystem)
    : path_(std::move(path)), fileSystem_(fileSystem), memory_(kNativeSaveDiskBytes, 0) {
    // An empty path selects the memory store and so needs no extension.
    if (!path_.empty() && !hasNativeSaveExtension(path_)) {
        throw std::invalid_argument("Native save files must use the .tvn-save extension");
    }
}

std::uint8_t NativeSaveFile::readImage(std::span<std::uint8_t, kNativeSaveDiskBytes> image) {
    if (path_.empty()) {
        std::ranges::copy(memory_, image.begin());
        return kNativeSaveDone;
    }
    std::filesystem::path target;
    // A path that cannot be converted is reported as a code, like the other storage failures, so
    // callers need not catch this exception.
    try {
        target = platform::toExtendedLengthPath(path_);
    } catch (const std::filesystem::filesystem_error&) {
        return kNativeSaveFailed;
    }
    const platform::FileStatus status = fileSystem_.status(target);
    if (status.failed()) {
        return kNativeSaveFailed;
    }
    // This case also lets the write methods start without a file: they receive zeroes, fill in
    // their blocks and store a complete image.
    if (status.kind == platform::PathKind::Missing) {
        // A blank disk until the first write creates the file.
        std::ranges::fill(image, std::uint8_t{0});
        return kNativeSaveDone;
    }
    // The size must match exactly; a shorter or longer file is neither padded nor cut. The write
    // methods read first, so they return this failure without writing.
    if (status.kind != platform::PathKind::File || status.isLink ||
        status.size != kNativeSaveDiskBytes) {
        return kNativeSaveFailed;
    }
    const platform::ReadFileResult read =
        fileSystem_.readFile(target, platform::FileSharing::Read, kNativeSaveDiskBytes);
    // The size is tested again because the file may have changed since the status query. The image
    // is filled only after the last test, so a failure leaves the caller's buffer as it was.
    if (read.outcome != platform::ReadOutcome::Read || read.bytes.size() != kNativeSaveDiskBytes) {
        return kNativeSaveFailed;
    }
    std::ranges::copy(read.bytes, image.begin());
    return kNativeSaveDone;
}

std::uint8_t NativeSaveFile::writeImage(std::span<const std::uint8_t, kNativeSaveDiskBytes> image) {
    if (path_.empty()) {
        std::ranges::copy(image, memory_.begin());
        return kNativeSaveDone;
    }
    const platform::AtomicWriteResult written =
        platform::writeFileAtomically(fileSystem_, path_, image);
    switch (written.failedStep) {
        case platform::AtomicWriteStep::None:
            return kNativeSaveDone;
        // A folder that cannot be created is a plain failure whatever the system error was; only
        // the later steps tell a refused write from other errors.
        case platform::AtomicWriteStep::CreateFolder:
            return kNativeSaveFailed;
        case platform::AtomicWriteStep::CreateTemporary:
        case platform::AtomicWriteStep::Commit:
            return codeOfWriteError(written.error);
    }
    return kNativeSaveFailed;
}

std::uint8_t NativeSaveFile::readHeader(NativeSaveBlock header) {
    std::vector<std::uint8_t> disk(kNativeSaveDiskBytes, 0);
    // The span has a fixed extent, so the vector must hold exactly kNativeSaveDiskBytes elements.
    const std::uint8_t code = readImage(std::span<std::uint8_t, kNativeSaveDiskBytes>(disk));
    if (code == kNativeSaveDone) {
        std::ranges::copy(blockOf(disk, 0), header.begin());
    }
    return code;
}

std::uint8_t NativeSaveFile::readSlot(std::uint32_t slot, NativeSaveBlock block) {
    checkSlot(slot);
    std::vector<std::uint8_t> disk(kNativeSaveDiskBytes, 0);
    const std::uint8_t code = readImage(std::span<std::uint8_t, kNativeSaveDiskBytes>(disk));
    if (code == kNativeSaveDone) {
        // Block 0 is the header, so slot 0 is block 1 and slot 4 begins at byte 5 *
        // kNativeSaveBlockBytes. On failure the caller's block is not touched.
        std::ranges::copy(blockOf(disk, 1 + slot), block.begin());
    }
    return code;
}

std::uint8_t NativeSaveFile::writeHeader(ConstNativeSaveBlock header) {
    std::vector<std::uint8_t> disk(kNativeSaveDiskBytes, 0);
    if (const std::uint8_t code = readImage(std::span<std::uint8_t, kNativeSaveDiskBytes>(disk));
        code != kNativeSaveDone) {
        return code;
    }
    std::ranges::copy(header, blockOf(disk, 0).begin());
    return writeImage(std::span<const std::uint8_t, kNativeSaveDiskBytes>(disk));
}

std::uint8_t NativeSaveFile::writeHeaderAndSlot(std::uint32_t slot, ConstNativeSaveBlock header,
                                                ConstNativeSaveBlock block) {
    // Checking first means that a bad slot throws before any storage is touched, and it keeps 1 +
    // slot within the image below.
    checkSlot(slot);
    std::vector<std::uint8_t> disk(kNativeSaveDiskBytes, 0);
    if (const std::uint8_t code = readImage(std::span<std::uint8_t, kNativeSaveDiskBytes>(disk));
        code != kNativeSaveDone) {
        return code;
    }
    // Both blocks go into one image and out in one write, so the header cannot be stored by a
    // write that succeeds while a separate one for its slot fails.
    std::ranges::copy(header, blockOf(disk, 0).begin());
    std::ranges::copy(block, blockOf(disk, 1 + slot).begin());
    return writeImage(std::span<const std::uint8_t, kNativeSaveDiskBytes>(disk));
}

}  // namespace tvn::runtime

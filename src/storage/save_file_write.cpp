#include "storage/save_file_write.h"

#include "platform/atomic_file_write.h"
#include "platform/error_text.h"

namespace tvn::runtime {

bool writeSaveFileAtomically(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes, std::string& failureText) {
    const platform::AtomicWriteResult result =
        platform::writeFileAtomically(fileSystem, path, bytes);
    switch (result.failedStep) {
        case platform::AtomicWriteStep::None:
            return true;
        case platform::AtomicWriteStep::CreateFolder:
            failureText = "Cannot create save folder: " + result.folderError;
            break;
        case platform::AtomicWriteStep::CreateTemporary:
            failureText = platform::withSystemErrorCode("Cannot write save", result.error);
            break;
        case platform::AtomicWriteStep::Commit:
            failureText = platform::withSystemErrorCode("Cannot commit save", result.error);
            break;
    }
    return false;
}

}  // namespace tvn::runtime

#pragma once

#include "platform/file_system.h"
#include "storage/enhanced_best_ranking.h"
#include "storage/saved_payload_readers.h"

namespace tvn::runtime {

// The file system and the record readers that the commit, the folder library and the store work
// through. The readers are shared by the UI thread and the writer thread and are only called.
struct SaveFileServices {
    platform::FileSystem& fileSystem;
    SavedPayloadReaders readers;
    // The Enhanced best reader; empty until the Enhanced best file format is built in, and every
    // use of an empty one is a std::logic_error (rankEnhancedBest).
    EnhancedBestRanker enhancedBestRanker;
};

// The ranking of an Enhanced best payload through the services' reader.
EnhancedBestRanking rankEnhancedBest(const SaveFileServices& services,
                                     std::span<const std::uint8_t> payload);

}  // namespace tvn::runtime

#pragma once

#include <span>

#include "platform/file_system.h"
#include "storage/enhanced_best_ranking.h"
#include "storage/save_file_services.h"
#include "storage/saved_payload_readers.h"

namespace tvn::runtime {

// The payload check of an Enhanced personal-best file (kind 5): Valid when readEnhancedBest
// reads it, Unsupported for an UnsupportedEnhancedRecords (another version, timing method or
// compatibility); any other failure passes on, which makes the file Damaged.
SavedPayloadReader enhancedBestPayloadReader();

// What the save store weighs of an Enhanced best payload: its compatibility and ranked total.
// Throws what readEnhancedBest throws.
EnhancedBestRanking rankEnhancedBestPayload(std::span<const std::uint8_t> payload);

// Puts the records' payload readers (kinds 4 and 5) into the saved-file reader table.
void registerRecordPayloadReaders(SavedPayloadReaders& readers);

// The services of the save store over `fileSystem` with the records' readers and the Enhanced
// best ranker; the store adds its own career reader.
SaveFileServices recordFileServices(platform::FileSystem& fileSystem);

}  // namespace tvn::runtime

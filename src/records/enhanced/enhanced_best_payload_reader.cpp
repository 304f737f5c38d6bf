/*
 * Connects the record formats to the save store: a payload reader for each of the two file kinds,
 * and a ranker for Enhanced bests. Reader and ranker both go through readEnhancedBest, so a
 * payload is fully decoded and validated before its total is weighed. recordFileServices bundles
 * them over the caller's file system.
 */
#include "records/enhanced/enhanced_best_payload_reader.h"

#include "records/enhanced/enhanced_best_file.h"
#include "records/ghost/ghost_lap_payload_reader.h"
#include "storage/saved_file_envelope.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

SavedPayloadReader enhancedBestPayloadReader() {
    return payloadReaderOf<UnsupportedEnhancedRecords>(readEnhancedBest);
}

EnhancedBestRanking rankEnhancedBestPayload(std::span<const std::uint8_t> payload) {
    const EnhancedBest best = readEnhancedBest(payload);
    return EnhancedBestRanking{best.compatibility.contentId, best.compatibility.rulesId,
                               best.compatibility.timingMethod, best.time.total};
}

void registerRecordPayloadReaders(SavedPayloadReaders& readers) {
    readers.set(kGhostFileKind, ghostLapPayloadReader());
    readers.set(kEnhancedBestFileKind, enhancedBestPayloadReader());
}

SaveFileServices recordFileServices(platform::FileSystem& fileSystem) {
    SaveFileServices services{fileSystem, {}, rankEnhancedBestPayload};
    registerRecordPayloadReaders(services.readers);
    return services;
}

}  // namespace tvn::runtime

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "storage/enhanced_best_ranking.h"
#include "storage/save_file_services.h"
#include "storage/saved_payload_readers.h"

namespace tvn::runtime::testing_support {

using Bytes = std::vector<std::uint8_t>;

// A stand-in for the record formats: a payload is one checkpoint text (at most 32 bytes) and
// nothing after it. The text decides what the reader answers: "unsupported..." Unsupported,
// "damaged..." Damaged, "throws..." a std::invalid_argument; anything else is Valid. A payload
// that is not one such text fails as a real reader would (Truncated or Trailing data).
Bytes testPayload(std::string_view text);
SavedPayloadReaders testPayloadReaders();

// The whole file: an envelope of `kind` around testPayload(text).
Bytes testSavedFile(std::uint32_t kind, std::uint64_t generationNumber, std::string_view text);

// The same file as a release writing envelope `version` would write it: version 1 with the hash
// of the payload alone, any other version with the hash over the whole file (savedFileHash).
Bytes withEnvelopeVersion(Bytes file, std::uint32_t version);

// A stand-in for Enhanced best records: testPayload("best <microseconds>"), optionally followed
// by " rules <n>" for a record of another rules identity (1 otherwise).
Bytes testEnhancedBest(std::int64_t totalMicroseconds, std::uint32_t rulesId = 1);
EnhancedBestRanker testEnhancedBestRanker();

// The test readers and the stand-in ranker over `fileSystem`.
SaveFileServices testServices(platform::FileSystem& fileSystem);

}  // namespace tvn::runtime::testing_support

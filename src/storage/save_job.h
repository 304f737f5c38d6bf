#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "storage/generation_files.h"

namespace tvn::runtime {

// What a queued write puts on disk. Kinds 1, 4 and 5 are also the envelope kinds of the files
// they write; 2 and 3 are never used.
enum class SaveJobKind : std::uint32_t {
    Career = 1,        // a career folder's "career.tvn-career"
    Ghost = 4,         // a ".tvn-ghost" Original personal-best ghost
    EnhancedBest = 5,  // a ".tvn-ebest" Enhanced personal best
    LastCareer = 6,    // the last-used career line of "settings.ini": one text of <= 1,024 bytes
    Custom = 7,        // whatever the job's own writer does; its path is only a key
};

// Whether a job runs as it was queued or because the player asked to try a failed write again
// (SaveStore::retryFailed): a retry may clear what stood in the way of the first attempt.
enum class SaveAttempt {
    First,
    Retry,
};

// A job's own way of writing: returns true when its files are in place, false with a text for
// the player otherwise.
using CustomSaveWriter = std::function<bool(std::span<const std::uint8_t> payload,
                                            SaveAttempt attempt, std::string& failureText)>;

// One queued write. The target path (absolute) is also the key under which the store keeps one
// pending job and one failure per file.
struct SaveJob {
    std::filesystem::path path;
    SaveJobKind kind = SaveJobKind::Career;
    std::vector<std::uint8_t> payload;
    std::uint64_t sequence = 0;  // from the store's counter at the enqueue; the first job gets 1
    SavedPayloadValidator payloadValidator;    // kinds 4 and 5
    CustomSaveWriter customWriter;             // kind 7 only
    SaveAttempt attempt = SaveAttempt::First;  // Retry on the copies that retryFailed queues
};

}  // namespace tvn::runtime

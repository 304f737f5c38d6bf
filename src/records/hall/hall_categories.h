/*
 * Gives templates such as BasicHallStore one set of names for two families of types and functions.
 * Each struct is a bundle of aliases, constants and static functions without any changeable state,
 * and is passed as a template argument. Many functions only forward to the free function of their
 * category; the others level out differences in shape, such as where a ghost keeps its samples or
 * how an entry that cannot rank is reported. A name that shared code uses must exist in both
 * structs with a matching meaning, or one of the two instantiations stops compiling or changes its
 * behaviour.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "records/enhanced/enhanced_submission.h"
#include "records/hall/enhanced_hall_commit.h"
#include "records/hall/enhanced_hall_ghost_file.h"
#include "records/hall/enhanced_hall_index_file.h"
#include "records/hall/hall_commit.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_ghost_file.h"
#include "records/hall/hall_ghost_names.h"
#include "records/hall/hall_index_file.h"
#include "records/hall/hall_submission.h"
#include "storage/unsupported_enhanced_records.h"

// The two Hall timing categories side by side: everything in which the Original and the Enhanced
// stores, commits and ghost loads differ, so that each of those is written once over a category.
namespace tvn::runtime::archive_detail {

// The Original side. unrankable and exceedsOtherRoom answer a constant false here, so shared code
// can ask both questions without knowing which category it works on.
struct OriginalHallCategory {
    using Table = HallOfFame;
    using Entry = HallEntry;
    using Compatibility = HallCompatibility;
    using Config = HallStoreConfig;
    using Submission = HallSubmission;
    using Ghost = HallGhost;
    using Pinned = PinnedHallGhost;
    using UnsupportedGhost = UnsupportedHallGhost;
    using Index = OriginalHallIndex;  // the category's index generations
    using GenerationSet = Index::Set;
    // These are references to the free functions themselves. auto& can bind only while each name
    // has a single overload, and a call through the reference has to pass every argument, because
    // default arguments do not carry over.
    static constexpr auto& indexPath = hallIndexPath;
    static constexpr auto& readGenerations = readHallGenerations;
    static constexpr auto& selectGeneration = selectHallGeneration;

    static constexpr std::uint64_t kMaxPendingBytes = kMaxHallPendingBytes;
    static constexpr std::uint64_t kMaxGhostFileSize = kMaxHallGhostFileSize;
    static constexpr const char* kInvalidPendingLimit = "Invalid Hall pending byte limit";
    static constexpr const char* kRetryChangedRecording = "Hall retry changed its recording";
    // A retry always runs one commit pass, even with nothing queued: it repairs a Recovered
    // index and collects leftovers when the careers mode starts.
    static constexpr bool kRetryForcesPass = true;

    // The submission checks.
    static constexpr const char* kCaptureHasEncodedData =
        "Captured Hall recording already has encoded data";
    static constexpr const char* kCaptureExceedsBounds =
        "Captured Hall recording exceeds allocation bound";
    static constexpr const char* kBridgeExceedsBound =
        "Captured Hall bridge exceeds allocation bound";
    static constexpr const char* kReferenceDisagrees = "Hall ghost reference and payload disagree";
    static constexpr const char* kEncodedExceedsBound = "Hall ghost exceeds its bound";
    static constexpr const char* kDigestMismatch = "Hall ghost digest mismatch";
    static constexpr const char* kReferencesFromRecording =
        "Hall submission references must be derived from their recording";

    // The entry's own checks, through an insert into an empty table; its result is not used.
    static void checkEntry(const Entry& entry, const Compatibility& compatibility) {
        // The table is a temporary, so no real board or insertion sequence changes. A board turns
        // an entry away for its time only when it already holds 20, so an empty one leaves just
        // the checks; building the table checks the compatibility as well.
        Table(compatibility).insert(entry);
    }
    static void validateRecording(const Ghost& ghost) { validateHallGhost(ghost); }
    // Returns a reference into the ghost, so the caller sees the size and capacity of the ghost's
    // own vector and must keep the ghost alive while using it.
    static const std::vector<GhostSample>& samplesOf(const Ghost& ghost) { return ghost.samples; }
    static const std::vector<GhostBridgeRecord>& bridgeRecordsOf(const Ghost& ghost) {
        return ghost.bridgeRecords;
    }
    static bool exceedsOtherRoom(const Ghost&) { return false; }
    static bool encodedExceedsBound(const std::vector<std::uint8_t>& bytes) {
        // A file of exactly the limit is accepted. Only the size counts here, while the Enhanced
        // side looks at the capacity too.
        return bytes.size() > kMaxGhostFileSize;
    }

    static bool unrankable(const Submission&) { return false; }
    static void validate(const Submission& submission, const Compatibility& compatibility) {
        validateHallSubmission(submission, compatibility);
    }
    static std::uint64_t pendingBytes(const Submission& submission) {
        return hallSubmissionPendingBytes(submission);
    }
    // The recording is a pointer because a submission can come without one, as the race
    // submissions of HallAttemptRecorder do.
    static Entry deriveReferences(const Entry& entry, const Ghost* recording) {
        return deriveHallReferences(entry, recording);
    }
    // The name is made from the attempt identity alone, so it can be worked out again from a table
    // row, which stores no file name.
    static std::string ghostFileName(const AttemptIdentity& attempt) {
        return hallGhostFileName(attempt);
    }
    static bool isGhostFileName(std::string_view name) { return isHallGhostFileName(name); }
    static std::vector<std::uint8_t> writeGhost(const Ghost& ghost) {
        return writeHallGhost(ghost);
    }
    // Decoding sees only the bytes. Whether the ghost belongs to a certain row and compatibility
    // is a separate question for checkGhostFor, which must follow before the ghost is used for
    // that row.
    static Ghost readGhost(std::span<const std::uint8_t> bytes) { return readHallGhost(bytes); }
    static void checkGhostFor(const Ghost& ghost, const Entry& entry,
                              const Compatibility& expected) {
        checkHallGhostFor(ghost, entry, expected);
    }
    // The row comes before the ghost here but after it in checkGhostFor; the types differ, so a
    // mix-up does not compile.
    static std::shared_ptr<const Pinned> pin(const Entry& row, const Ghost& ghost,
                                             const Compatibility& compatibility) {
        return pinHallGhost(row, ghost, compatibility);
    }
    // The default for restored sits on this wrapper, so shared code may leave it out, and null is
    // then passed on. The batch points to const submissions, so a commit cannot change through it
    // what other owners of the same submission see.
    static std::uint64_t commit(platform::FileSystem& fileSystem, const Config& config,
                                const std::vector<std::shared_ptr<const Submission>>& batch,
                                bool* restored = nullptr) {
        return commitHallSubmissions(fileSystem, config, batch, restored);
    }
};

// The Enhanced side. A ghost keeps its samples, bridge records and restart times one level down,
// in its recording. UnsupportedGhost is the general UnsupportedEnhancedRecords, the type
// readEnhancedHallTable also throws for a foreign compatibility, so a handler for it around more
// than a ghost read would catch that case as well.
struct EnhancedHallCategory {
    using Table = EnhancedHallOfFame;
    using Entry = EnhancedHallEntry;
    using Compatibility = EnhancedCompatibility;
    using Config = EnhancedHallStoreConfig;
    using Submission = EnhancedSubmission;
    using Ghost = EnhancedHallGhost;
    using Pinned = PinnedEnhancedHallGhost;
    using UnsupportedGhost = UnsupportedEnhancedRecords;
    using Index = EnhancedHallIndex;
    using GenerationSet = Index::Set;
    static constexpr auto& indexPath = enhancedHallIndexPath;
    static constexpr auto& readGenerations = readEnhancedHallGenerations;
    static constexpr auto& selectGeneration = selectEnhancedHallGeneration;

    static constexpr std::uint64_t kMaxPendingBytes = kMaxEnhancedHallPendingBytes;
    static constexpr std::uint64_t kMaxGhostFileSize = kMaxEnhancedHallGhostFileSize;
    static constexpr const char* kInvalidPendingLimit = "Invalid Enhanced pending bound";
    static constexpr const char* kRetryChangedRecording = "Enhanced retry changed recording";
    // A retry only leaves the failed state: with nothing queued nothing is written.
    static constexpr bool kRetryForcesPass = false;

    // The submission checks.
    static constexpr const char* kCaptureHasEncodedData =
        "Enhanced capture already has encoded data";
    static constexpr const char* kCaptureExceedsBounds =
        "Enhanced capture exceeds allocation bounds";
    static constexpr const char* kBridgeExceedsBound = "Enhanced bridge exceeds allocation bound";
    static constexpr const char* kReferenceDisagrees = "Enhanced reference and data disagree";
    static constexpr const char* kEncodedExceedsBound = "Enhanced ghost exceeds allocation bound";
    static constexpr const char* kDigestMismatch = "Enhanced ghost digest mismatch";
    static constexpr const char* kReferencesFromRecording =
        "Enhanced references must come from a recording";

    static void checkEntry(const Entry& entry, const Compatibility& compatibility) {
        // This insert reports an entry that cannot rank through its result and not by throwing.
        // checkEntry returns nothing, so the answer has to become an exception here or the caller
        // would take the entry as good.
        if (Table(compatibility).insert(entry) == EnhancedHallInsert::Unrankable) {
            throw std::invalid_argument("Unrankable Enhanced submission");
        }
    }
    static void validateRecording(const Ghost& ghost) {
        // Only the recording and the track are handed over, so the ghost's compatibility and
        // attempt identity are not part of this check.
        validateEnhancedRecording(ghost.recording, ghost.boardKey.track);
    }
    static const std::vector<GhostSample>& samplesOf(const Ghost& ghost) {
        return ghost.recording.samples;
    }
    static const std::vector<GhostBridgeRecord>& bridgeRecordsOf(const Ghost& ghost) {
        return ghost.recording.bridgeRecords;
    }
    static bool exceedsOtherRoom(const Ghost& ghost) {
        // The capacity is compared, not the size: a short or even empty list that holds a large
        // allocation is refused too, since that memory stays in use for as long as the ghost is
        // kept.
        return ghost.recording.restartTimes.capacity() > kMaxEnhancedRecordingRestarts;
    }
    // The room is bounded too: a vector holding twice the largest file is refused.
    static bool encodedExceedsBound(const std::vector<std::uint8_t>& bytes) {
        // With the limit of 3,019,196 bytes the capacity may reach 6,038,392: 3,000,000 bytes in a
        // vector with room for 6,000,000 pass, while the same bytes with room for 6,100,000 are
        // refused.
        return bytes.size() > kMaxGhostFileSize || bytes.capacity() > 2 * kMaxGhostFileSize;
    }

    // Uses the same isRankable test on the time as the recorder, so shared code can learn the
    // answer without an exception, whereas checkEntry throws.
    static bool unrankable(const Submission& submission) {
        return !isRankable(submission.entry.time);
    }
    static void validate(const Submission& submission, const Compatibility& compatibility) {
        validateEnhancedSubmission(submission, compatibility);
    }
    static std::uint64_t pendingBytes(const Submission& submission) {
        return enhancedSubmissionPendingBytes(submission);
    }
    // Takes the entry by const reference and returns a new one, so the submitted entry keeps the
    // references it came with and the two can be compared.
    static Entry deriveReferences(const Entry& entry, const Ghost* recording) {
        return deriveEnhancedReferences(entry, recording);
    }
    static std::string ghostFileName(const AttemptIdentity& attempt) {
        return enhancedHallGhostFileName(attempt);
    }
    static bool isGhostFileName(std::string_view name) { return isEnhancedHallGhostFileName(name); }
    static std::vector<std::uint8_t> writeGhost(const Ghost& ghost) {
        return writeEnhancedHallGhost(ghost);
    }
    // Unlike readEnhancedHallTable this takes no expected compatibility; the comparison with the
    // category's own is left to checkGhostFor.
    static Ghost readGhost(std::span<const std::uint8_t> bytes) {
        return readEnhancedHallGhost(bytes);
    }
    static void checkGhostFor(const Ghost& ghost, const Entry& entry,
                              const Compatibility& expected) {
        checkEnhancedHallGhostFor(ghost, entry, expected);
    }
    static std::shared_ptr<const Pinned> pin(const Entry& row, const Ghost& ghost,
                                             const Compatibility& compatibility) {
        return pinEnhancedHallGhost(row, ghost, compatibility);
    }
    // Needs the same parameters, default and result as the Original's commit, since shared code
    // calls both through the one name.
    static std::uint64_t commit(platform::FileSystem& fileSystem, const Config& config,
                                const std::vector<std::shared_ptr<const Submission>>& batch,
                                bool* restored = nullptr) {
        return commitEnhancedSubmissions(fileSystem, config, batch, restored);
    }
};

}  // namespace tvn::runtime::archive_detail

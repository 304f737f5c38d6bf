#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/enhanced/enhanced_best.h"
#include "records/enhanced/enhanced_compatibility.h"
#include "records/ghost/ghost_library.h"
#include "records/ghost/personal_best_key.h"
#include "records/lap/lap_recorder.h"
#include "session/personal_best_notices.h"
#include "storage/save_store.h"
#include "storage/saved_game_read.h"

namespace tvn {

// The stores a personal best goes to: the career's save store (none outside a career), the
// session's ghost library and its Enhanced best book (none before careers start).
struct PersonalBestStores {
    runtime::SaveStore* saveStore = nullptr;
    runtime::GhostLibrary& ghosts;
    runtime::EnhancedBestBook* enhancedBook = nullptr;
};

// The personal bests of the race being driven: the career best it counts for, what the saved
// files held as it started, and how many new bests and recording-limit hits the live race has
// reported so far. The notices a change brings are handed back for the session's notice line.
class PersonalBestTracker {
public:
    const std::optional<runtime::PersonalBestKey>& key() const { return key_; }

    // A race starts: nothing counts until a career's best is named.
    void startRace();
    // The race counts for `key`; its saved ghost read as `ghostFile`.
    void countFor(const runtime::PersonalBestKey& key, runtime::SavedGameFileState ghostFile);
    void stopCounting() { key_.reset(); }

    // After a race tick: writes a new Original best unless its file belongs to a newer version.
    // The notices come in the order they are shown (a later one replaces an earlier).
    std::vector<SessionNotice> takeOriginalBest(const runtime::LapRecorderCounters& counters,
                                                const PersonalBestStores& stores,
                                                bool originalTiming);
    std::optional<SessionNotice> takeEnhancedBest(const runtime::LapRecorderCounters& counters,
                                                  const PersonalBestStores& stores,
                                                  bool enhancedTiming);
    // At a race start: the saved Enhanced best into the book, a faster one of this session (or a
    // repair of a recovered file) written back.
    std::optional<SessionNotice> loadEnhancedBest(const PersonalBestStores& stores,
                                                  bool enhancedTiming);

    bool hasClearable(bool enhanced, const runtime::GhostLibrary& ghosts,
                      const runtime::EnhancedBestBook* enhancedBook) const;
    // Clears the saved and the held best of the category; false when the file stays.
    bool clear(bool enhanced, const PersonalBestStores& stores);
    // The in-game menu's value: the held best, or "Not set".
    std::string menuValue(bool enhanced, const runtime::GhostLibrary& ghosts,
                          const runtime::EnhancedBestBook* enhancedBook) const;
    runtime::SavedGameFileState fileState(bool enhanced) const {
        return enhanced ? enhancedFile_ : ghostFile_;
    }

private:
    std::optional<runtime::PersonalBestKey> key_;
    runtime::SavedGameFileState ghostFile_ = {};  // the PB ghost's file at race start
    runtime::SavedGameFileState enhancedFile_ = {};
    std::uint32_t originalBests_ = 0;
    std::uint32_t limitHits_ = 0;
    std::uint32_t enhancedBests_ = 0;
};

}  // namespace tvn

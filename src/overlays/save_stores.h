#pragma once

#include <string>

#include "records/hall/enhanced_hall_store.h"
#include "records/hall/hall_store.h"
#include "storage/save_store.h"

// The three stores of careers mode seen together: the careers save store and the two Hall
// stores. Before careers mode is entered they are absent, and an absent store counts as idle
// and without failure everywhere.
namespace tvn::runtime {

struct SavedGameStores {
    SaveStore* save = nullptr;
    HallStore* hall = nullptr;
    EnhancedHallStore* enhanced = nullptr;
};

// Which of the stores has a failure recorded now.
struct StoreFailures {
    bool save = false;
    bool hall = false;
    bool enhanced = false;

    bool any() const { return save || hall || enhanced; }
};

StoreFailures storeFailures(const SavedGameStores& stores);
bool hasSaveFailures(const SavedGameStores& stores);

// With `retry` the failed writes of every store are queued again first; then the UI thread waits
// for all three in turn (never stopping early, so every queue is drained); true when none of
// them reports a failure.
bool flushSaveStores(const SavedGameStores& stores, bool retry);

// The title of the save-failure and leave pages: what was lost, most inclusive first.
// `saveSummary` is the careers store's own summary, used when only it failed.
std::string saveFailureTitle(const StoreFailures& failures, const std::string& saveSummary);
std::string saveFailureTitle(const SavedGameStores& stores);

// "" without a save store, "NOT SAVED" with any failure, "Saving..." while any store is busy,
// else "Saved".
std::string saveStatusText(const SavedGameStores& stores);

}  // namespace tvn::runtime

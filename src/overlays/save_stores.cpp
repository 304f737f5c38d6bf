/*
 * Answers for up to three stores as one. storeFailures takes a snapshot on which the failure test
 * and the page title build, while flushSaveStores acts on the stores themselves. Pointers are
 * checked one by one, so a partly filled set works too.
 */
#include "overlays/save_stores.h"

#include "session/personal_best_notices.h"

namespace tvn::runtime {

StoreFailures storeFailures(const SavedGameStores& stores) {
    return {stores.save != nullptr && stores.save->hasFailures(),
            stores.hall != nullptr && stores.hall->hasFailed(),
            stores.enhanced != nullptr && stores.enhanced->hasFailed()};
}

bool hasSaveFailures(const SavedGameStores& stores) {
    return storeFailures(stores).any();
}

bool flushSaveStores(const SavedGameStores& stores, bool retry) {
    // Retries are requested from the stores before the first wait, so the waits below cover them.
    if (retry) {
        if (stores.save != nullptr) {
            stores.save->retryFailed();
        }
        if (stores.hall != nullptr) {
            stores.hall->retry();
        }
        if (stores.enhanced != nullptr) {
            stores.enhanced->retry();
        }
    }
    bool clean = true;
    if (stores.save != nullptr) {
        // The wait must stand left of &&: with clean first, one failure would skip the waits that
        // follow.
        clean = stores.save->waitUntilIdle() && clean;
    }
    if (stores.hall != nullptr) {
        clean = stores.hall->waitUntilIdle() && clean;
    }
    if (stores.enhanced != nullptr) {
        clean = stores.enhanced->waitUntilIdle() && clean;
    }
    return clean;
}

std::string saveFailureTitle(const StoreFailures& failures, const std::string& saveSummary) {
    // A save failure with either Hall store gives the combined title; saveSummary is left for save
    // alone or for no failure.
    if (failures.enhanced) {
        if (failures.save) {
            return "Progress and Hall not saved";
        }
        return failures.hall ? "Hall records not saved" : "Enhanced Hall not saved";
    }
    if (failures.hall) {
        return failures.save ? "Progress and Hall not saved" : "Hall records not saved";
    }
    return saveSummary;
}

std::string saveFailureTitle(const SavedGameStores& stores) {
    return saveFailureTitle(storeFailures(stores),
                            stores.save != nullptr ? stores.save->failureSummary() : std::string());
}

std::string saveStatusText(const SavedGameStores& stores) {
    const bool busy = stores.save != nullptr &&
                      (stores.save->isBusy() || (stores.hall != nullptr && stores.hall->isBusy()) ||
                       (stores.enhanced != nullptr && stores.enhanced->isBusy()));
    // The qualifier is needed because the function of the same name in runtime hides the one in
    // tvn.
    return tvn::saveStatusText(stores.save != nullptr, hasSaveFailures(stores), busy);
}

}  // namespace tvn::runtime

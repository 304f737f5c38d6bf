#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "overlays/hall_browser_model.h"
#include "records/hall/hall_browser_read.h"

namespace tvn {

// What one frame of the open browser asks of the session.
enum class HallBrowserFrameAction : std::uint32_t {
    None = 0,
    Back,          // leave the browser for the menus
    RaceOriginal,  // race `original`
    RaceEnhanced,  // race `enhanced`
    GhostMissing,  // the pinning read came without a ghost: held buttons wait for release
};

// The browser's reads from the two Hall stores (HallStore and EnhancedHallStore, or stand-ins of
// the same shape): every request replaces the pending number, and a published read is applied
// once and only when it answers the pending request, so late results are harmless. While a read
// that pins a row's ghost is outstanding only back acts. UI thread only.
template <class OriginalStore, class EnhancedStore>
class HallBrowserReads {
public:
    struct Frame {
        HallBrowserFrameAction action = HallBrowserFrameAction::None;
        decltype(std::declval<typename OriginalStore::BrowserRead&>().pinnedGhost) original;
        decltype(std::declval<typename EnhancedStore::BrowserRead&>().pinnedGhost) enhanced;
    };

    HallBrowserReads(OriginalStore& original, EnhancedStore& enhanced)
        : original_(original), enhanced_(enhanced) {}

    bool waitingForGhost() const { return waitingForGhost_; }
    std::uint64_t pendingRead() const { return pendingRead_; }
    std::uint64_t appliedRead() const { return appliedRead_; }

    // Cancels both stores' reads and asks again for the model's board, without a pin.
    void requestRead(HallBrowserModel& model) {
        enhanced_.cancelBrowse();
        original_.cancelBrowse();
        waitingForGhost_ = false;
        appliedRead_ = 0;
        model.loading = true;
        pendingRead_ = request(model, runtime::HallBrowseOptions{});
    }

    // Both stores' reads cancelled: the browser closes.
    void cancel() {
        original_.cancelBrowse();
        enhanced_.cancelBrowse();
        waitingForGhost_ = false;
    }

    // One frame: the answer to the pending request, if it came, then the model's input (only back
    // while waiting for a ghost), then the reads or the race the result asks for.
    Frame step(HallBrowserModel& model, double elapsed, const NativeMenuInput& raw) {
        bool pinned = false;
        Frame frame;
        if (model.timing == kHallTimingEnhanced) {
            pinned = applyLatest(enhanced_, frame.enhanced,
                                 [&](const auto& read) { model.applyEnhancedRead(read); });
        } else {
            pinned = applyLatest(original_, frame.original,
                                 [&](const auto& read) { model.applyOriginalRead(read); });
        }
        NativeMenuInput input = raw;
        if (waitingForGhost_) {
            input.flags = 0;
            input.direct = 0;
        }
        const HallBrowserResult result = model.handleInput(elapsed, input);
        if (result == HallBrowserResult::Back) {
            frame.action = HallBrowserFrameAction::Back;
            return frame;
        }
        if (pinned) {
            waitingForGhost_ = false;
            if (frame.original) {
                frame.action = HallBrowserFrameAction::RaceOriginal;
                return frame;
            }
            if (frame.enhanced) {
                frame.action = HallBrowserFrameAction::RaceEnhanced;
                return frame;
            }
            frame.action = HallBrowserFrameAction::GhostMissing;
        }
        if (result == HallBrowserResult::ReadAgain) {
            requestRead(model);
        } else if (result == HallBrowserResult::Race) {
            runtime::HallBrowseOptions pin;
            pin.pinAttempt = model.rowIdentity(model.selectedRow);
            pin.pin = true;
            waitingForGhost_ = true;
            appliedRead_ = 0;
            model.loading = true;
            pendingRead_ = request(model, pin);
        }
        return frame;
    }

private:
    std::uint64_t request(const HallBrowserModel& model,
                          const runtime::HallBrowseOptions& options) {
        return model.timing == kHallTimingEnhanced ? enhanced_.requestBrowse(model.board, options)
                                                   : original_.requestBrowse(model.board, options);
    }

    // Applies the store's latest read when it answers the pending request and was not applied
    // yet; true when that read was a pinning one (its ghost, if any, goes to `ghost`).
    template <class Store, class Ghost, class Apply>
    bool applyLatest(Store& store, Ghost& ghost, Apply apply) {
        const auto read = store.latestBrowse();
        if (!read || read->request != pendingRead_ || read->request == appliedRead_) {
            return false;
        }
        apply(*read);
        appliedRead_ = read->request;
        if (read->pin) {
            ghost = read->pinnedGhost;
        }
        return read->pin;
    }

    OriginalStore& original_;
    EnhancedStore& enhanced_;
    bool waitingForGhost_ = false;
    std::uint64_t pendingRead_ = 0;
    std::uint64_t appliedRead_ = 0;
};

}  // namespace tvn

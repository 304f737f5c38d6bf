#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "session/personal_best_notices.h"

namespace tvn {

// The notice line over the race: the newest notice and how long it still shows, and whether the
// ghost is hidden because its recorded bridge differs from the race's (found anew every picture).
struct NoticeLine {
    std::string text;
    double seconds = 0.0;
    bool bridgeWarning = false;

    void show(SessionNotice notice) {
        text = std::move(notice.text);
        seconds = notice.seconds;
    }
    void dropNotice() {
        text.clear();
        seconds = 0.0;
    }
    // Nothing of the last race's line stays.
    void clear() {
        dropNotice();
        bridgeWarning = false;
    }
    void elapse(double elapsedSeconds) { seconds = std::max(seconds - elapsedSeconds, 0.0); }
};

}  // namespace tvn

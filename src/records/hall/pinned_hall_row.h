#pragma once

#include <memory>

// The row's part of a pinned Hall ghost, the same in both timings: every field of the table entry
// but its insertion sequence, and the category's compatibility identity. The caller adds the
// ghost's own part.
namespace tvn::runtime {

template <class Pinned, class Entry, class Compatibility>
std::shared_ptr<Pinned> pinnedHallRow(const Entry& entry, const Compatibility& compatibility) {
    auto pinned = std::make_shared<Pinned>();
    pinned->attemptIdentity = entry.attemptIdentity;
    pinned->boardKey = entry.boardKey;
    pinned->displayName = entry.displayName;
    pinned->time = entry.time;
    pinned->ghostDigest = entry.ghostDigest;
    pinned->hasGhost = entry.hasGhost;
    pinned->compatibility = compatibility;
    return pinned;
}

}  // namespace tvn::runtime

#pragma once

#include "records/hall/basic_hall_store.h"
#include "records/hall/hall_categories.h"

// The Original side of the shared Hall of Fame: the category folder "original" in
// "hall-of-fame", with "index.tvn-hall" and ".tvn-hghost" ghost files. The careers mode creates
// the store with the limit kMaxHallPendingBytes and retries it at once, so that its first pass
// (without submissions) makes the folders, rewrites a Recovered index and collects leftover
// ghosts.
namespace tvn::runtime {

extern template class BasicHallStore<archive_detail::OriginalHallCategory>;

using HallStore = BasicHallStore<archive_detail::OriginalHallCategory>;
using HallBrowserRead = HallStore::BrowserRead;
using HallTableRead = HallStore::TableRead;

}  // namespace tvn::runtime

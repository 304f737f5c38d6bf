#pragma once

#include "records/hall/basic_hall_store.h"
#include "records/hall/hall_categories.h"

// The Enhanced side of the shared Hall of Fame: the category folder "enhanced" in
// "hall-of-fame", with "index.tvn-ehall" and ".tvn-eghost" ghost files. It differs from the
// Original store in its records, its checks and charges, the Unrankable answer of submit, and a
// retry that only leaves the failed state. The careers mode creates it with the bound
// kMaxEnhancedHallPendingBytes (without a retry); the race start reads its table itself with
// readTable, waiting for the category's lock like any other reader.
namespace tvn::runtime {

extern template class BasicHallStore<archive_detail::EnhancedHallCategory>;

using EnhancedHallStore = BasicHallStore<archive_detail::EnhancedHallCategory>;
using EnhancedBrowserRead = EnhancedHallStore::BrowserRead;
using EnhancedHallTableRead = EnhancedHallStore::TableRead;

}  // namespace tvn::runtime

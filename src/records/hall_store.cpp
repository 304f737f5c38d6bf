/*
 * Instantiates the one generic store for both the Original and the Enhanced Hall category.
 */
#include "records/hall_store.h"

#include "records/basic_hall_store_impl.h"
#include "records/enhanced_hall_store.h"

namespace tvn::runtime {

template class BasicHallStore<archive_detail::OriginalHallCategory>;
template class BasicHallStore<archive_detail::EnhancedHallCategory>;

}  // namespace tvn::runtime

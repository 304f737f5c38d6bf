/*
 * Instantiates the shared store template for both categories; the extern declaration in
 * hall_store.h relies on the first.
 */
#include "records/hall/hall_store.h"

#include "records/hall/basic_hall_store_impl.h"
#include "records/hall/enhanced_hall_store.h"

namespace tvn::runtime {

template class BasicHallStore<archive_detail::OriginalHallCategory>;
template class BasicHallStore<archive_detail::EnhancedHallCategory>;

}  // namespace tvn::runtime

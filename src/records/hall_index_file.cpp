/*
 * Instantiates the generic Hall index archive for the Original table format.
 */
#include "records/hall_index_file.h"

#include "records/hall_index_generations.h"

namespace tvn::runtime {

template class HallIndexArchive<OriginalHallIndexFormat>;

}  // namespace tvn::runtime

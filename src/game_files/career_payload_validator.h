#pragma once

#include "common/chip_ram_image.h"
#include "storage/generation_files.h"

namespace tvn::runtime {

// The careers store's check of a career file's payload: the career record parses and its
// checkpoint decodes against `pristine` (a suspended season included). Valid; Unsupported for an
// UnsupportedNativeCheckpoint (another checkpoint version or asset pack), so that such a career
// is never overwritten; Damaged for any other failure. It reads only `pristine`, which must
// outlive it and not change, so the save writer thread may run it.
SavedPayloadValidator careerPayloadValidator(const ChipRamImage& pristine);

}  // namespace tvn::runtime

/*
 * Binds the base image by pointer into a callable that parses a career record, decodes its
 * checkpoint and drops both results, so that only success or the kind of exception decides the
 * file's state.
 */
#include "game_files/career_payload_validator.h"

#include <vector>

#include "game_files/career_checkpoint.h"
#include "storage/career_record.h"
#include "storage/payload_state.h"

namespace tvn::runtime {

SavedPayloadValidator careerPayloadValidator(const ChipRamImage& pristine) {
    const ChipRamImage* base = &pristine;
    return [base](std::span<const std::uint8_t> payload) {
        return payloadStateOf<UnsupportedNativeCheckpoint>([&] {
            std::vector<std::uint8_t> checkpoint;
            (void)parseCareerRecord(payload, &checkpoint);
            (void)readCareerCheckpoint(*base, checkpoint);
        });
    };
}

}  // namespace tvn::runtime

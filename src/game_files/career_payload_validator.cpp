#include "game_files/career_payload_validator.h"

#include <new>
#include <vector>

#include "game_files/career_checkpoint.h"
#include "storage/career_record.h"

namespace tvn::runtime {

SavedPayloadValidator careerPayloadValidator(const ChipRamImage& pristine) {
    const ChipRamImage* base = &pristine;
    return [base](std::span<const std::uint8_t> payload) {
        try {
            std::vector<std::uint8_t> checkpoint;
            (void)parseCareerRecord(payload, &checkpoint);
            (void)readCareerCheckpoint(*base, checkpoint);
        } catch (const UnsupportedNativeCheckpoint&) {
            return SavedGameFileState::Unsupported;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            return SavedGameFileState::Damaged;
        }
        return SavedGameFileState::Valid;
    };
}

}  // namespace tvn::runtime

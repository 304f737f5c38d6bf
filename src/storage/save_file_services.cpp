/*
 * Ranks an Enhanced best payload with the services' reader, turning an unset reader into a
 * std::logic_error before any call.
 */
#include "storage/save_file_services.h"

#include <stdexcept>

namespace tvn::runtime {

EnhancedBestRanking rankEnhancedBest(const SaveFileServices& services,
                                     std::span<const std::uint8_t> payload) {
    if (!services.enhancedBestRanker) {
        throw std::logic_error("Enhanced best files need the Enhanced best reader");
    }
    return services.enhancedBestRanker(payload);
}

}  // namespace tvn::runtime

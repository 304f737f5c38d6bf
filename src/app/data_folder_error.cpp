/*
 * Raises a platform error code as a std::system_error under the shared data-folder message, so
 * control never returns.
 */
#include "app/data_folder_error.h"

#include <system_error>

#include "platform/system_error_category.h"

namespace tvn::app {

void failDataFolder(platform::SystemError error) {
    throw std::system_error(static_cast<int>(error), platform::systemErrorCategory(),
                            kDataFolderUnusableMessage);
}

}  // namespace tvn::app

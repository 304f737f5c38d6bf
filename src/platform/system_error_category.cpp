#include "platform/system_error_category.h"

#include "platform/error_text.h"

namespace tvn::platform {

namespace {

class SystemErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "system"; }
    std::string message(int code) const override {
        return systemErrorDescription(static_cast<std::uint32_t>(code));
    }
};

}  // namespace

const std::error_category& systemErrorCategory() noexcept {
    // Categories are compared by address, so there is exactly one; it holds no state.
    static const SystemErrorCategory category;
    return category;
}

}  // namespace tvn::platform

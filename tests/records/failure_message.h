#pragma once

#include <stdexcept>
#include <string>

namespace tvn::runtime::testing_support {

// Runs `call` and returns the message of the std::invalid_argument it throws, "" when it returns.
template <typename Call>
std::string invalidArgumentOf(Call call) {
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "";
}

}  // namespace tvn::runtime::testing_support

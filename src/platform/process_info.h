#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tvn::platform {

// The running executable's full path (Windows: GetModuleFileNameW into 32,768 wide
// characters); none when the system gives no name or one that fills the whole buffer.
std::optional<std::filesystem::path> runningExecutablePath();

// The process command line split into arguments, the program first (Windows:
// CommandLineToArgvW over GetCommandLineW); none when the system cannot split it.
std::optional<std::vector<std::wstring>> processArguments();

}  // namespace tvn::platform

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tvn::app::test_support {

struct ProbeRun {
    int exitCode = -1;
    std::string output;  // what the probe wrote to its standard output
};

// Runs a probe executable that sits beside the running test binary as a second process, with
// `arguments` quoted for the system's shell, and waits for it to end. The output goes through
// a file in `scratchFolder`.
ProbeRun runProbe(const std::string& probeName, const std::vector<std::filesystem::path>& arguments,
                  const std::filesystem::path& scratchFolder);

// The value of the line "key=value" in a probe's output, or "<missing>".
std::string probeValue(const std::string& output, const std::string& key);

}  // namespace tvn::app::test_support

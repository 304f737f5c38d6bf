#include "app/probe_runner.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/game_options.h"

namespace tvn::app::test_support {

namespace {

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Windows: cmd.exe /c takes the line; quotes around each argument, and one more pair around
// the whole line, which cmd strips. Elsewhere: sh -c, single quotes.
std::string quoted(const std::string& text) {
#ifdef _WIN32
    std::string result(1, '"');
    result += text;
    result += '"';
    return result;
#else
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
#endif
}

}  // namespace

ProbeRun runProbe(const std::string& probeName, const std::vector<std::filesystem::path>& arguments,
                  const std::filesystem::path& scratchFolder) {
    const std::filesystem::path probe = executablePath().parent_path() / probeName;
    const std::filesystem::path outputFile = scratchFolder / "probe-output.txt";
    std::string command = quoted(utf8(probe));
    for (const std::filesystem::path& argument : arguments) {
        command += ' ';
        command += quoted(utf8(argument));
    }
    command += " > ";
    command += quoted(utf8(outputFile));
#ifdef _WIN32
    std::string line(1, '"');
    line += command;
    line += '"';
    command = std::move(line);
#endif
    ProbeRun run;
    const int status = std::system(command.c_str());
#ifdef _WIN32
    run.exitCode = status;
#else
    // The wait status of sh: the exit code sits in the second byte.
    run.exitCode = (status >> 8) & 0xFF;
#endif
    std::ifstream in(outputFile, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

std::string probeValue(const std::string& output, const std::string& key) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    return "<missing>";
}

}  // namespace tvn::app::test_support

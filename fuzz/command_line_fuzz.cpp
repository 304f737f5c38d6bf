// libFuzzer target: arbitrary bytes as a command line (arguments separated by NUL bytes, each
// decoded from UTF-8, after an option the first byte may choose) and as one path for the Windows
// path rules. The command line may refuse only with its own messages or the data folder's (never
// with a text that repeats the path); the path rules must keep their promises for any text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/data_folder_error.h"
#include "app/game_options.h"
#include "platform/extended_length_form.h"
#include "platform/wide_text.h"
#include "platform/windows_path_rules.h"
#include "seed_inputs.h"

using namespace tvn;

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const app::PortableDefaults& defaults() {
    static const app::PortableDefaults value =
        app::portableDefaults(std::filesystem::temp_directory_path() / "torvane-fuzz" / "game");
    return value;
}

void checkCommandLine(std::uint8_t choice, std::string_view text) {
    // The choice may put an option in front, so that the folder rules see the other arguments.
    const wchar_t* const options[] = {L"--data-dir", L"--recordings-dir", L"--fullscreen"};
    std::vector<std::wstring> arguments;
    if (choice % 4 < 3) {
        arguments.emplace_back(options[choice % 4]);
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(platform::wideFromUtf8(text.substr(start, end - start)));
        start = end + 1;
    }
    try {
        const app::GameOptions options = app::parseGameArguments(defaults(), arguments);
        require(!options.dataRoot.empty() && options.dataRoot == options.dataPaths.root);
        require(options.settingsPath == options.dataPaths.settingsPath);
    } catch (const std::filesystem::filesystem_error&) {
        // Only the recordings folder may still fail with the system's own text; the data
        // folder never does, and a temporary folder's name is short.
        require(arguments.size() >= 2);
    } catch (const std::system_error& error) {
        const std::string_view message = error.what();
        require(message.starts_with(app::kDataFolderUnusableMessage));
        require(message.size() < 300);
    } catch (const std::invalid_argument& error) {
        const std::string_view message = error.what();
        require(message ==
                    "Unknown game argument. Use --data-dir for the complete player-data folder." ||
                message == "Missing native game argument value" ||
                message == "Choose a game data folder below the drive root");
    }
}

bool isPrefix(std::u16string_view prefix, std::u16string_view text) {
    return text.substr(0, prefix.size()) == prefix;
}

void checkPathRules(std::string_view bytes) {
    const std::wstring wide = platform::wideFromUtf8(bytes);
    // The rules take UTF-16; code points above U+FFFF do not matter to them.
    std::u16string path;
    for (const wchar_t c : wide) {
        path.push_back(static_cast<char16_t>(c));
    }
    const std::u16string_view root = platform::windowsRootPart(path);
    require(isPrefix(root, path));
    require(platform::windowsRootNameLength(path) <= root.size());

    const std::u16string normal = platform::lexicallyNormalWindowsPath(path);
    require(normal.find(u'/') == std::u16string::npos);
    require(platform::lexicallyNormalWindowsPath(normal) == normal);
    const std::u16string withoutLast = platform::windowsPathWithoutLastElement(path);
    require(isPrefix(withoutLast, normal));

    if (platform::isFullyQualifiedWindowsPath(normal)) {
        const std::u16string extended = platform::extendedLengthForm(normal);
        require(isPrefix(u"\\\\?\\", extended));
        require(extended.find(u'/') == std::u16string::npos);
        require(platform::extendedLengthForm(extended) == extended);
    }
    // Whatever the name: the answer does not depend on the separators' spelling.
    std::u16string slashed = path;
    for (char16_t& c : slashed) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    require(platform::hasCharacterRefusedInWindowsNames(path) ==
                platform::hasCharacterRefusedInWindowsNames(slashed) ||
            platform::windowsRootNameLength(path) != platform::windowsRootNameLength(slashed));

    // UTF-8: the strict form exists exactly when the lenient one needs no replacement that
    // the input did not spell itself, and then both agree.
    const std::optional<std::wstring> strict = platform::strictWideFromUtf8(bytes);
    if (strict) {
        require(*strict == wide);
    } else {
        require(wide.find(L'\xFFFD') != std::wstring::npos);
    }
}

}  // namespace

// Command lines of every option and the path forms the rules tell apart.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace std::string_view_literals;
    fuzzing::writeSeedInputsWhenAsked([] {
        std::vector<fuzzing::Input> seeds;
        for (const std::string_view path :
             {"C:\\Games\\data"sv, "D:/x//y/./z/.."sv, "\\\\server\\share\\dir"sv,
              "\\\\?\\UNC\\server\\share\\x"sv, "\\\\?\\C:\\x"sv, "\\\\.\\C:\\x"sv, "C:..\\x"sv,
              "..\\a\\..\\..\\b"sv, "C:\\"sv, "rel\\J\xC3\xBCrgen"sv}) {
            seeds.push_back(fuzzing::input(0, path));
            seeds.push_back(fuzzing::input(1, path));
        }
        seeds.push_back(fuzzing::input(3, "--fullscreen\0--windowed\0--interpolate"sv));
        seeds.push_back(fuzzing::input(3, "--data-dir\0save\0--recordings-dir\0rec"sv));
        seeds.push_back(fuzzing::input(3, "--DATA-DIR\0x"sv));
        seeds.push_back(fuzzing::input(0, ""sv));
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    checkCommandLine(data[0], text);
    checkPathRules(text);
    return 0;
}

#include "setup/ExistingInstallation.h"

#include <filesystem>
#include <fstream>

#include "install/InstallPlaces.h"

namespace pagoro {

std::string firstExecArgument(std::string_view exec) {
    // The string escapes of the key's value come first.
    std::string value;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const char next = exec[++i];
            value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            value += exec[i];
        }
    }
    std::size_t i = value.find_first_not_of(' ');
    if (i == std::string::npos) return {};
    std::string argument;
    if (value[i] == '"') {
        for (++i; i < value.size() && value[i] != '"'; ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            argument += value[i];
        }
    } else {
        for (; i < value.size() && value[i] != ' '; ++i) argument += value[i];
    }
    // "%%" stands for one "%".
    std::string program;
    for (std::size_t k = 0; k < argument.size(); ++k) {
        program += argument[k];
        if (argument[k] == '%' && k + 1 < argument.size() && argument[k + 1] == '%') ++k;
    }
    return program;
}

std::string programOfDesktopEntry(const std::string& desktopEntryFile) {
    std::ifstream in(desktopEntryFile, std::ios::binary);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (key != "Exec") continue;
        std::size_t start = equals + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        return firstExecArgument(std::string_view(line).substr(start));
    }
    return {};
}

std::optional<std::string> existingInstallationDir(const std::string& applicationsDir) {
    const std::string program = programOfDesktopEntry(applicationsDir + ProgramEntryName);
    std::error_code error;
    if (program.empty() || program.front() != '/' || !std::filesystem::is_regular_file(program, error))
        return std::nullopt;
    const std::filesystem::path directory = std::filesystem::path(program).parent_path();
    return directory.empty() ? std::string(1, '/') : directory.string();
}

}  // namespace pagoro

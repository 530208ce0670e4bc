#pragma once
// Building an installer file: the program image followed by the payload files and the directory.

#include <optional>
#include <string>
#include <vector>

namespace pagoro {

struct PayloadSource {
    std::string name;    // the entry name (relative path with "/")
    std::string source;  // the file to carry; empty for a directory
    bool compress = false;  // stored in SZDD form
    bool optional = false;
};

// Writes output = image + payload + directory (E(0) named imageName). An optional entry whose
// source is missing is left out. Nothing on success, else the reason (the output is then removed).
std::optional<std::string> writeInstaller(const std::string& image, const std::string& imageName,
                                          const std::vector<PayloadSource>& sources, const std::string& output);

}  // namespace pagoro

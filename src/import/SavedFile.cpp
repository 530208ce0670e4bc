#include "import/SavedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace pagoro {

namespace {

void setError(std::string* error, const std::string& what, const std::string& path, int code) {
    if (error != nullptr) *error = what + " \"" + path + "\": " + std::strerror(code);
}

// A name beside the file that no other writer uses: created exclusively ("x"), so two programs
// saving into the same directory never share one.
std::FILE* createTemporary(const std::string& path, std::string& name) {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(generator() >> 16));
        // A long name leaves room for the suffix by using a short one instead.
        name = directory + "." + (file.size() > 200 ? std::string("pagoro") : file) + suffix;
        errno = 0;
        if (std::FILE* stream = std::fopen(name.c_str(), "wbx")) return stream;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

bool writeSavedFile(const std::string& path, std::string_view content, std::string* error) {
    if (path.empty() || path.back() == '/') {
        setError(error, "Could not write", path, EISDIR);
        return false;
    }
    std::string temporary;
    std::FILE* stream = createTemporary(path, temporary);
    if (stream == nullptr) {
        setError(error, "Could not write", path, errno != 0 ? errno : EEXIST);
        return false;
    }
    const bool written =
        content.empty() || std::fwrite(content.data(), 1, content.size(), stream) == content.size();
    const int writeError = errno;
    if (std::fclose(stream) != 0 || !written) {
        const int code = written ? errno : writeError;
        std::remove(temporary.c_str());
        setError(error, "Could not write", path, code != 0 ? code : EIO);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        std::remove(temporary.c_str());
        setError(error, "Could not replace", path, renamed.value());
        return false;
    }
    return true;
}

}  // namespace pagoro

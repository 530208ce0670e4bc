/*
 * Writes a file under a temporary name in the target's own directory and renames it over the
 * target at commit, so a failed save leaves the old file in place. The constructor opens the
 * temporary and append fills it; both only remember a failure, which commit then reports. A writer
 * destroyed without commit removes its temporary.
 */
#include "import/SavedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "platform/ContainedPath.h"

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
        // The shift leaves 48 of the 64 random bits, which is at most 12 hex digits; with the dot
        // and the closing null that takes 14 of the 20 bytes.
        std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(generator() >> 16));
        // A long name leaves room for the suffix by using a short one instead.
        name = directory + "." + (file.size() > 200 ? std::string("pagoro") : file) + suffix;
        errno = 0;
        if (std::FILE* stream = std::fopen(name.c_str(), "wbx")) return stream;
        // Only a name already taken is worth another try; any other errno is left for the
        // constructor to store.
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

SavedFileWriter::SavedFileWriter(std::string path) : m_path(std::move(path)) {
    if (m_path.empty() || m_path.back() == '/') {
        m_error = EISDIR;
        return;
    }
    // A link at the name itself is replaced by the rename; only the directories on the way matter.
    const std::size_t slash = m_path.rfind('/');
    if (slash != std::string::npos && !usableInside(m_path.substr(0, slash), &m_refusal)) {
        m_error = ELOOP;
        return;
    }
    m_stream = createTemporary(m_path, m_temporary);
    if (m_stream == nullptr) {
        m_error = errno != 0 ? errno : EEXIST;
        return;
    }
    // The buffer has to be set before the first write to the stream.
    std::setvbuf(m_stream, nullptr, _IOFBF, 256 * 1024);
}

SavedFileWriter::~SavedFileWriter() {
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        std::remove(m_temporary.c_str());
    }
}

void SavedFileWriter::append(std::string_view piece) {
    // After a failure later pieces are dropped, so m_error keeps the first cause.
    if (m_stream == nullptr || m_error != 0 || piece.empty()) return;
    if (std::fwrite(piece.data(), 1, piece.size(), m_stream) != piece.size()) m_error = errno != 0 ? errno : EIO;
}

bool SavedFileWriter::commit(std::string* error) {
    if (m_stream == nullptr) {
        if (!m_refusal.empty()) {
            if (error != nullptr) *error = m_refusal;
            return false;
        }
        setError(error, "Could not write", m_path, m_error != 0 ? m_error : EIO);
        return false;
    }
    errno = 0;
    // Closing flushes the buffer, so a full disk may show up only here.
    const bool closed = std::fclose(m_stream) == 0;
    // Cleared at once, so the destructor does not close the stream a second time.
    m_stream = nullptr;
    if (!closed && m_error == 0) m_error = errno != 0 ? errno : EIO;
    if (m_error != 0) {
        std::remove(m_temporary.c_str());
        setError(error, "Could not write", m_path, m_error);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(m_temporary, m_path, renamed);
    if (renamed) {
        std::remove(m_temporary.c_str());
        setError(error, "Could not replace", m_path, renamed.value());
        return false;
    }
    return true;
}

bool writeSavedFile(const std::string& path, std::string_view content, std::string* error) {
    SavedFileWriter writer(path);
    // Needs no check of its own: commit returns false if opening or writing failed. Empty content
    // gives an empty file.
    writer.append(content);
    return writer.commit(error);
}

}  // namespace pagoro

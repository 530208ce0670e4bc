#pragma once
// Writing a saved copy: a page downloaded or imported, a placeholder page, the link list beside it.
// The whole content goes to a temporary file in the same directory, which is then renamed over the
// old copy, so neither a reader nor a program that ends on the way ever finds half a file. Unlike
// the list and settings files, a copy is not flushed to the disk before the rename: waiting for the
// disk once per file made mirroring a site of a thousand files take many seconds longer, and a copy
// lost with a power cut is fetched again.

#include <cstdio>
#include <string>
#include <string_view>

namespace pagoro {

// Makes the file hold exactly the content; a symbolic link at the path is replaced, not followed.
// On failure the old file stays as it was, no temporary file remains, false is returned and
// *error (when given) holds a reason naming the file.
bool writeSavedFile(const std::string& path, std::string_view content, std::string* error = nullptr);

// The same for a content written piece by piece (a large page as it is rewritten), so it is never
// held whole in memory. Nothing is at the path until commit(); a writer dropped without it, or one
// whose writing failed, leaves the old file as it was and no temporary file behind.
class SavedFileWriter {
public:
    explicit SavedFileWriter(std::string path);
    ~SavedFileWriter();
    SavedFileWriter(const SavedFileWriter&) = delete;
    SavedFileWriter& operator=(const SavedFileWriter&) = delete;

    void append(std::string_view piece);
    bool commit(std::string* error = nullptr);

private:
    std::string m_path;
    std::string m_temporary;
    std::FILE* m_stream = nullptr;
    int m_error = 0;
    std::string m_refusal;  // a link on the way leads out of the download directory
};

}  // namespace pagoro

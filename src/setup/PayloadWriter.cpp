/*
 * Assembles the whole installer in memory and writes it with one atomic replacement. The image
 * comes first, then the bytes of each source in the given order, then the directory text made from
 * the entries collected on the way. Nothing goes to disk until every source has been read and
 * accepted.
 */
#include "setup/PayloadWriter.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "setup/Payload.h"
#include "setup/Szdd.h"

namespace pagoro {

std::optional<std::string> writeInstaller(const std::string& image, const std::string& imageName,
                                          const std::vector<PayloadSource>& sources, const std::string& output) {
    std::optional<std::string> content = readWholeFile(image);
    if (!content || content->empty()) return image + ": cannot be read";
    // Taken before any payload is appended, since this number is also the offset of the first
    // payload file.
    const std::uint64_t imageSize = content->size();
    std::vector<PayloadEntry> entries;
    for (const PayloadSource& source : sources) {
        // These three characters are syntax in the directory text, so a name containing one could
        // not be read back.
        if (!safeEntryName(source.name) || source.name.find_first_of("|;?") != std::string::npos)
            return source.name + ": not allowed as an entry name";
        PayloadEntry entry;
        entry.name = source.name;
        entry.optional = source.optional;
        if (!source.source.empty()) {
            std::optional<std::string> data = readWholeFile(source.source);
            if (!data) {
                // Skipped before the entry is added, so the directory never mentions a file that
                // is not carried.
                if (source.optional) continue;
                return source.source + ": cannot be read";
            }
            if (source.compress) {
                // The compressed file's name drops its last character (it ends in "_").
                data = compressSzdd(*data, source.name.back());
                if (!data) return source.source + ": too large to compress";
            }
            // A file of no bytes would read as a directory.
            if (data->empty()) return source.source + ": an empty file cannot be carried";
            // The stored size, after compression: a 1000-byte file packed into 600 bytes is
            // entered as 600, because the reader adds up these sizes to find the next file.
            entry.size = data->size();
            *content += *data;
        }
        entries.push_back(std::move(entry));
    }
    *content += payloadDirectoryText(imageName, imageSize, entries);
    std::string error;
    if (!replaceFileAtomically(output, *content, &error)) return output + ": " + error;
    ::chmod(output.c_str(), 0755);
    return std::nullopt;
}

}  // namespace pagoro

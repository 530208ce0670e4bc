#pragma once
// The WARC files of one import in one run: records appended one gzip member each, so a reader can
// seek to any record, and a file grows a whole record at a time: a record that cannot be written
// completely is cut off again, leaving the file as it was. A file that reached its size bound is
// closed and the next record opens a numbered one ("-00001" ...); every file starts with its own
// warcinfo record. An existing file is never appended to: a later run starts files of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pagoro {

class WarcFile {
public:
    // directory ends in "/" and was found usable inside the download directory (the files are
    // written from the archive's own thread, which checks no paths); files are named baseName + ".warc.gz", baseName + "-00001.warc.gz" ...
    // warcinfoFields: the warcinfo record's payload ("name: value" lines with CR LF).
    WarcFile(std::string directory, std::string baseName, std::int64_t maxBytes, std::string warcinfoFields);
    ~WarcFile();
    WarcFile(const WarcFile&) = delete;
    WarcFile& operator=(const WarcFile&) = delete;

    struct Placed {
        std::string fileName;  // without directory
        std::int64_t offset = 0;
        std::int64_t length = 0;  // of the gzip member
    };

    // How hard a record is compressed: bodies that are compressed already (pictures, media,
    // encoded answers) go into their member stored, which costs no more than copying them; so do
    // small records of any kind.
    enum class Packing { Fast, Stored };

    // One record: the WARC header lines (without the version line, Content-Length and the empty
    // line, which are added), then the block: blockStart and the bytes of bodyFile (when not empty).
    std::optional<Placed> write(const std::string& headerLines, const std::string& blockStart,
                                const std::string& bodyFile, std::string* error, Packing packing = Packing::Fast);

    const std::vector<std::string>& fileNames() const { return m_files; }
    const std::string& directory() const { return m_directory; }

private:
    bool openNext(std::string* error);
    std::optional<Placed> writeMember(const std::string& headerLines, const std::string& blockStart,
                                      const std::string& bodyFile, std::string* error, Packing packing);

    struct Deflater;
    std::unique_ptr<Deflater> m_deflater;
    std::string m_pending;  // the member being written, its capacity kept from record to record
    std::string m_directory;
    std::string m_baseName;
    std::int64_t m_maxBytes;
    std::string m_warcinfo;
    int m_fd = -1;
    int m_number = 0;  // of the next file name
    std::int64_t m_size = 0;
    std::vector<std::string> m_files;
};

// A gzip member of a WARC file with the start of its record (up to 16 KB).
struct WarcMember {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::string start;
};
// The whole gzip members at the start of the file; a member cut short (as a killed run leaves
// its last record) and anything after it are not among them. Nothing when it cannot be read.
std::optional<std::vector<WarcMember>> wholeMembers(const std::string& path);
// Cuts the file back to its first length bytes (a file left by a killed run to its whole members).
bool cutFileTo(const std::string& path, std::int64_t length);

// A new record id, "<urn:uuid:...>" (random, version 4).
std::string newRecordId();
// Now in UTC with microseconds: "2027-01-03T12:34:56.123456Z".
std::string warcDateNow();

}  // namespace pagoro

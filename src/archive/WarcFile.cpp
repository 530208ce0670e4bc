/*
 * Writes records as gzip members of their own, one after another in numbered files, and finds the
 * members of such files again. write() opens a file when needed, writeMember() builds the record
 * and sends it through StoredMember or DeflatedMember, and MemberOutput gathers the packed bytes
 * in m_pending on their way to the file. m_size is the end of the last complete record: it moves
 * on only when a record succeeded, and a failed one is cut back to it. wholeMembers() tells where
 * complete members end, and cutFileTo() can shorten a file to such a point.
 */
#include "archive/WarcFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>

#include "platform/FileSystem.h"

namespace pagoro {

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// With the base "run", 0 gives "run.warc.gz" and 1 gives "run-00001.warc.gz".
std::string numbered(const std::string& base, int number) {
    if (number == 0) return base + ".warc.gz";
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%05d", number);
    return base + suffix + ".warc.gz";
}

std::int64_t fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

}  // namespace

// One deflate state, reset for every member: setting one up costs more than a record's compression.
struct WarcFile::Deflater {
    z_stream stream{};
    bool ready = false;
    // Window bits 15 plus 16 make zlib write a gzip header and trailer. If the setup fails, ready
    // stays false and each DeflatedMember starts out failed.
    Deflater() { ready = deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ready) deflateEnd(&stream);
    }
};

namespace {

// A block up to this long is stored: deflate would save a few hundred bytes of a request or a head
// and cost more time than the rest of its record (its reset alone clears a 64 KB table).
constexpr std::int64_t SmallBlock = 4 * 1024;

// The member's bytes gather in out and go to the file in one write when it ends (or in pieces of
// a megabyte for a large one), so a record costs a single system call, whatever its pieces.
class MemberOutput {
public:
    static constexpr std::size_t WriteSize = 1 << 20;

    MemberOutput(int fd, std::string& out) : m_fd(fd), m_out(out) { m_out.clear(); }
    std::int64_t written() const { return m_written; }

protected:
    bool put(const char* data, std::size_t size) {
        m_out.append(data, size);
        // Counts bytes still waiting in m_out as well, so written() is the length in the file only
        // after the last flush().
        m_written += static_cast<std::int64_t>(size);
        return m_out.size() < WriteSize || flush();
    }
    bool flush() {
        // m_ok is never set back, so a failure behind an ignored result, as in blockHead(), still
        // makes finish() fail.
        if (!m_out.empty() && !writeAllTo(m_fd, m_out)) return m_ok = false;
        m_out.clear();
        return true;
    }

    int m_fd;
    std::string& m_out;
    bool m_ok = true;
    std::int64_t m_written = 0;
};

// Deflates pieces into one gzip member.
class DeflatedMember : public MemberOutput {
public:
    DeflatedMember(int fd, z_stream& stream, bool ready, std::string& out) : MemberOutput(fd, out), m_stream(stream) {
        m_ok = ready && deflateReset(&m_stream) == Z_OK;
    }
    bool add(const char* data, std::size_t size) { return pump(data, size, Z_NO_FLUSH); }
    bool finish() { return pump(nullptr, 0, Z_FINISH) && flush(); }

private:
    bool pump(const char* data, std::size_t size, int flush) {
        if (!m_ok) return false;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = static_cast<uInt>(size);
        unsigned char out[ChunkSize];
        for (;;) {
            m_stream.next_out = out;
            m_stream.avail_out = sizeof out;
            const int result = deflate(&m_stream, flush);
            // Z_BUF_ERROR is let through: it only says that a call had nothing to do, as when the
            // input was used up just as out filled.
            if (result == Z_STREAM_ERROR) return m_ok = false;
            if (!put(reinterpret_cast<const char*>(out), sizeof out - m_stream.avail_out)) return false;
            // Without Z_FINISH, room left in out shows that all input was taken; with it, only
            // Z_STREAM_END shows that the trailer is out too.
            if (flush == Z_FINISH ? result == Z_STREAM_END : m_stream.avail_out != 0) break;
        }
        return true;
    }

    z_stream& m_stream;
};

// A gzip member of stored deflate blocks, written here rather than by zlib: the bytes are copied
// once and only their CRC is computed. Bodies that are compressed already go this way.
class StoredMember : public MemberOutput {
public:
    StoredMember(int fd, std::string& out) : MemberOutput(fd, out) {
        static constexpr char header[10] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};  // deflate, no name, Unix
        put(header, sizeof header);
    }
    bool add(const char* data, std::size_t size) {
        while (m_ok && size > 0) {
            // A stored block's length has 16 bits, so 65536 bytes from copyInto() become a block
            // of 65535 and one of 1, each with a head of 5 bytes.
            const std::size_t piece = std::min<std::size_t>(size, 0xFFFF);
            blockHead(false, piece);
            m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(data), piece);
            m_length += static_cast<std::uint32_t>(piece);
            if (!put(data, piece)) return false;
            data += piece;
            size -= piece;
        }
        return m_ok;
    }
    bool finish() {
        // add() cannot know which piece is the last, so an empty block carries the final mark. A
        // member without data is thus 10 + 5 + 8 = 23 bytes long.
        blockHead(true, 0);
        const unsigned char trailer[8] = {
            static_cast<unsigned char>(m_crc), static_cast<unsigned char>(m_crc >> 8),
            static_cast<unsigned char>(m_crc >> 16), static_cast<unsigned char>(m_crc >> 24),
            static_cast<unsigned char>(m_length), static_cast<unsigned char>(m_length >> 8),
            static_cast<unsigned char>(m_length >> 16), static_cast<unsigned char>(m_length >> 24)};
        return m_ok && put(reinterpret_cast<const char*>(trailer), sizeof trailer) && flush();
    }

private:
    // A stored block's start: BFINAL and BTYPE 00 in one byte, then LEN and its complement.
    void blockHead(bool last, std::size_t size) {
        // For a size of 1000, or 0x03E8, that is 00 E8 03 17 FC.
        const unsigned char head[5] = {static_cast<unsigned char>(last ? 1 : 0), static_cast<unsigned char>(size),
                                       static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(~size),
                                       static_cast<unsigned char>(~size >> 8)};
        put(reinterpret_cast<const char*>(head), sizeof head);
    }

    unsigned long m_crc = crc32_z(0, nullptr, 0);
    std::uint32_t m_length = 0;  // ISIZE: the length modulo 2^32
};

}  // namespace

// A cut or damaged end is not an error: the members before it are returned, and an empty file
// gives an empty list. nullopt means that the file could not be opened or read or that zlib could
// not be set up, so it must not be taken for a file without members.
std::optional<std::vector<WarcMember>> wholeMembers(const std::string& path) {
    constexpr std::size_t StartSize = 16 * 1024;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<WarcMember> members;
    WarcMember member;
    std::int64_t consumed = 0;  // input bytes taken by inflate
    bool broken = false, failed = false;
    unsigned char in[ChunkSize];
    unsigned char out[ChunkSize];
    ssize_t got = 0;
    while (!broken && (got = ::read(fd, in, sizeof in)) > 0) {
        stream.next_in = in;
        stream.avail_in = static_cast<uInt>(got);
        while (stream.avail_in > 0) {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            const uInt before = stream.avail_in;
            const int result = inflate(&stream, Z_NO_FLUSH);
            // One read can hold the end of a member and the start of the next, so only what
            // inflate took is counted. Members of 300 and 500 bytes get offset 0 with length 300,
            // then offset 300 with length 800 - 300 = 500.
            consumed += before - stream.avail_in;
            const std::size_t produced = sizeof out - stream.avail_out;
            if (member.start.size() < StartSize)
                member.start.append(reinterpret_cast<const char*>(out),
                                    std::min(produced, StartSize - member.start.size()));
            // zlib reports the end only after the trailer's CRC and length have matched the data.
            if (result == Z_STREAM_END) {
                member.length = consumed - member.offset;
                members.push_back(std::move(member));
                member = WarcMember();
                member.offset = consumed;
                // The reset leaves next_in and avail_in alone, so the rest of the input is read as
                // the next member.
                inflateReset(&stream);
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                broken = true;  // garbage, or a cut member followed by another's start
                break;
            }
        }
    }
    // Damage leaves the loop with got above zero, so only a read error counts here.
    failed = got < 0;
    inflateEnd(&stream);
    ::close(fd);
    if (failed) return std::nullopt;
    return members;
}

bool cutFileTo(const std::string& path, std::int64_t length) {
    const std::int64_t size = fileSize(path);
    if (size < 0) return false;
    if (size == length) return true;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool cut = ::ftruncate(fd, length) == 0;
    ::close(fd);
    return cut;
}

std::string newRecordId() {
    static std::random_device device;
    static std::mt19937_64 generator(device());
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t value = generator();
        std::memcpy(bytes + i, &value, 8);
    }
    // These two lines mark a version 4 UUID: the high half of byte 6 becomes 4 and the top two
    // bits of byte 8 become 10, so AB turns into 4B and C5 into 85.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[64];
    std::snprintf(text, sizeof text,
                  "<urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x>", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string warcDateNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(micros));
    return text;
}

WarcFile::WarcFile(std::string directory, std::string baseName, std::int64_t maxBytes, std::string warcinfoFields)
    : m_directory(std::move(directory)),
      m_baseName(std::move(baseName)),
      m_maxBytes(maxBytes),
      m_warcinfo(std::move(warcinfoFields)) {}

WarcFile::~WarcFile() {
    m_deflater.reset();
    if (m_fd >= 0) ::close(m_fd);
}

bool WarcFile::openNext(std::string* error) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // m_number lives on between calls, so names already passed are not tried again; a name in use
    // moves on to the next number.
    for (;; ++m_number) {
        const std::string name = numbered(m_baseName, m_number);
        const std::string path = m_directory + name;
        // The directory was checked by its owner; a new name is created, never a link followed.
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_fd < 0 && errno == EEXIST) continue;
        if (m_fd < 0) {
            if (error) *error = path + ": " + std::strerror(errno);
            return false;
        }
        ++m_number;
        m_size = 0;
        m_files.push_back(name);
        break;
    }
    const std::string fields = "WARC-Type: warcinfo\r\nWARC-Record-ID: " + newRecordId() +
                               "\r\nWARC-Date: " + warcDateNow() + "\r\nWARC-Filename: " + m_files.back() +
                               "\r\nContent-Type: application/warc-fields\r\n";
    // Calls writeMember() directly, as write() would open yet another file if m_maxBytes were 0.
    // By now m_size must be 0 and the name in m_files, since writeMember() uses both.
    return writeMember(fields, m_warcinfo, "", error, Packing::Fast).has_value();
}

std::optional<WarcFile::Placed> WarcFile::write(const std::string& headerLines, const std::string& blockStart,
                                                const std::string& bodyFile, std::string* error, Packing packing) {
    // The limit is checked before a record, never inside one. With a limit of 1000, a file of 999
    // bytes still takes a record of 500 and ends at 1499, and the next record opens a new file.
    if (m_fd < 0 || m_size >= m_maxBytes) {
        if (!openNext(error)) return std::nullopt;
    }
    return writeMember(headerLines, blockStart, bodyFile, error, packing);
}

std::optional<WarcFile::Placed> WarcFile::writeMember(const std::string& headerLines, const std::string& blockStart,
                                                      const std::string& bodyFile, std::string* error,
                                                      Packing packing) {
    // ftruncate() leaves the write position where it was, so the position is set back too;
    // otherwise the next record would follow a gap of zeros.
    const auto fail = [&](const std::string& why) -> std::optional<Placed> {
        // The half member goes again: readers see the file as it was before this record.
        if (::ftruncate(m_fd, m_size) != 0 || ::lseek(m_fd, m_size, SEEK_SET) < 0) {
            ::close(m_fd);
            // Nothing may follow a fragment that could not be removed: without a descriptor, the
            // next write() opens a new file.
            m_fd = -1;
        }
        if (error) *error = why;
        return std::nullopt;
    };
    std::int64_t bodySize = 0;
    std::ifstream body;
    if (!bodyFile.empty()) {
        // Content-Length stands before the body, so the size is fixed here and copyInto() holds
        // the body to it.
        bodySize = fileSize(bodyFile);
        body.open(bodyFile, std::ios::binary);
        if (bodySize < 0 || !body) return fail(bodyFile + ": cannot be read");
    }
    const std::int64_t blockLength = static_cast<std::int64_t>(blockStart.size()) + bodySize;
    const std::string head =
        "WARC/1.1\r\n" + headerLines + "Content-Length: " + std::to_string(blockLength) + "\r\n\r\n";
    bool changed = false;  // the body file is not as long as it was
    const auto copyInto = [&](auto& member) {
        bool ok = member.add(head.data(), head.size()) && member.add(blockStart.data(), blockStart.size());
        std::int64_t copied = 0;
        char buffer[ChunkSize];
        while (ok && copied < bodySize && body.read(buffer, sizeof buffer).gcount() > 0) {
            const auto got = static_cast<std::size_t>(body.gcount());
            copied += static_cast<std::int64_t>(got);
            ok = member.add(buffer, got);
        }
        // A body measured at 1000 bytes that has since grown to 1200 comes in one read and fails
        // this test, as a shortened one does; its record would not match its Content-Length.
        // Asking for ok first keeps a write error from being reported as a change.
        if (ok && copied != bodySize) {
            changed = true;
            return false;
        }
        return member.add("\r\n\r\n", 4) && member.finish();
    };
    bool ok = false;
    std::int64_t written = 0;
    if (packing == Packing::Stored || blockLength <= SmallBlock) {
        StoredMember member(m_fd, m_pending);
        ok = copyInto(member);
        written = member.written();
    } else {
        // Made at the first block that needs it, so small and stored blocks alone never set up
        // deflate.
        if (!m_deflater) m_deflater = std::make_unique<Deflater>();
        DeflatedMember member(m_fd, m_deflater->stream, m_deflater->ready, m_pending);
        ok = copyInto(member);
        written = member.written();
    }
    if (changed) return fail(bodyFile + ": changed while it was archived");
    // errno is read before fail() makes calls that could change it. A zlib failure need not set
    // it, hence EIO.
    if (!ok) return fail(m_directory + m_files.back() + ": " + std::strerror(errno ? errno : EIO));
    // Takes the offset where the record began, so m_size is raised only afterwards: a record of
    // 250 bytes written at 400 gets offset 400 and leaves m_size at 650.
    Placed placed{m_files.back(), m_size, written};
    m_size += written;
    return placed;
}

}  // namespace pagoro

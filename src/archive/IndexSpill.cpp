/*
 * Sorts more lines than it keeps in memory. Added lines gather in m_pending until spill() sorts
 * them and appends them to the file, one Run per group; merge() then reads the runs and the lines
 * still in memory side by side through LineSource, smallest line first. The end m_end and the list
 * m_runs move on only after a whole write, and m_pending is emptied only then, so a failed write
 * neither loses a line nor gives it twice.
 */
#include "archive/IndexSpill.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <queue>

namespace pagoro {

namespace {

constexpr std::size_t RunBytes = 256 * 1024;
constexpr std::size_t ReadChunk = 8 * 1024;

// pwrite may take fewer bytes than asked, so the rest goes out from where it stopped. A return of
// zero counts as failure, or the loop might not end.
bool writeAll(int fd, const std::string& bytes, std::int64_t offset) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The lines of one source in their order: a run of the file (each line as four bytes of length,
// little-endian, then its bytes, so any byte may stand in a line) or lines in memory.
class LineSource {
public:
    LineSource(int fd, std::int64_t offset, std::int64_t length) : m_fd(fd), m_at(offset), m_end(offset + length) {}
    explicit LineSource(std::vector<const std::string*> lines) : m_lines(std::move(lines)) {}

    // Moves to the next line; false at the end or on a read error (then *failed is set).
    bool advance(bool* failed) {
        if (m_fd < 0) {
            if (m_next >= m_lines.size()) return false;
            m_line = *m_lines[m_next++];
            return true;
        }
        // A run ends between two lines, so running out here is the ordinary end; once a length has
        // been read, running out is an error.
        if (!fill(4, failed)) return false;
        std::uint32_t length = 0;
        // From the highest byte down: 2C 01 00 00 gives 0, 0, 1 and then 1 * 256 + 44 = 300.
        for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(m_buffer[m_used + i]);
        m_used += 4;
        if (!fill(length, failed)) {
            *failed = true;
            return false;
        }
        // The view points into m_buffer, which the next fill() may shift or reallocate, so a line
        // is valid only until the next advance().
        m_line = std::string_view(m_buffer).substr(m_used, length);
        m_used += length;
        return true;
    }
    std::string_view line() const { return m_line; }

private:
    bool fill(std::size_t need, bool* failed) {
        if (m_buffer.size() - m_used >= need) return true;
        m_buffer.erase(0, m_used);
        m_used = 0;
        while (m_buffer.size() < need) {
            if (m_at >= m_end) return false;
            // Never past m_end, where another run may begin, and at least 8 KB unless less is
            // left; a line longer than that is asked for in one read.
            const std::size_t want = static_cast<std::size_t>(
                std::min<std::int64_t>(m_end - m_at, static_cast<std::int64_t>(std::max(ReadChunk, need - m_buffer.size()))));
            const std::size_t old = m_buffer.size();
            m_buffer.resize(old + want);
            const ssize_t got = ::pread(m_fd, m_buffer.data() + old, want, m_at);
            if (got <= 0) {
                *failed = true;
                return false;
            }
            m_buffer.resize(old + static_cast<std::size_t>(got));
            m_at += got;
        }
        return true;
    }

    int m_fd = -1;
    std::int64_t m_at = 0, m_end = 0;
    std::string m_buffer;
    std::size_t m_used = 0;
    std::vector<const std::string*> m_lines;
    std::size_t m_next = 0;
    std::string_view m_line;
};

}  // namespace

IndexSpill::IndexSpill(std::string path) : m_path(std::move(path)) {}

IndexSpill::~IndexSpill() { clear(); }

void IndexSpill::clear() {
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_pendingBytes = 0;
    m_runs.clear();
    m_end = 0;
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
    m_fd = -1;
}

void IndexSpill::add(std::size_t group, std::string line) {
    // A flat 40 per line lets many short lines reach the limit too: at 100 bytes each, the 1873rd
    // brings the count to 262220 and spills. It also covers the four length bytes, so the
    // reserve() in spill() is enough.
    m_pendingBytes += line.size() + 40;
    m_pending.emplace_back(group, std::move(line));
    if (m_pendingBytes >= RunBytes && !m_failed) spill();
}

void IndexSpill::spill() {
    if (m_fd < 0) {
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) {
            m_failed = true;
            return;
        }
    }
    // Pairs sort by group first and then by line, so a group's lines lie together and make one
    // sorted run.
    std::sort(m_pending.begin(), m_pending.end());
    std::string bytes;
    bytes.reserve(m_pendingBytes);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const auto& [group, line] = m_pending[i];
        if (runs.empty() || runs.back().group != group)
            runs.push_back({group, m_end + static_cast<std::int64_t>(bytes.size()), 0});
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(line.size() >> shift & 0xFF);
        bytes += line;
        runs.back().length = m_end + static_cast<std::int64_t>(bytes.size()) - runs.back().offset;
    }
    if (!writeAll(m_fd, bytes, m_end)) {
        m_failed = true;
        return;
    }
    m_end += static_cast<std::int64_t>(bytes.size());
    m_runs.insert(m_runs.end(), runs.begin(), runs.end());
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_pendingBytes = 0;
}

bool IndexSpill::merge(std::optional<std::size_t> group, const std::function<void(std::string_view)>& out) const {
    std::vector<LineSource> sources;
    for (const Run& run : m_runs)
        if (!group || run.group == *group) sources.emplace_back(m_fd, run.offset, run.length);
    std::vector<const std::string*> inMemory;
    for (const auto& [lineGroup, line] : m_pending)
        if (!group || lineGroup == *group) inMemory.push_back(&line);
    std::sort(inMemory.begin(), inMemory.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    sources.emplace_back(std::move(inMemory));

    bool failed = false;
    // The queue keeps its greatest element on top, so comparing with > brings up the smallest
    // line.
    const auto later = [&sources](std::size_t a, std::size_t b) { return sources[a].line() > sources[b].line(); };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> next(later);
    // Started only when the vector is complete: a growing vector moves its sources, which could
    // leave their views pointing into old buffers.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].advance(&failed)) next.push(i);
    while (!next.empty()) {
        const std::size_t source = next.top();
        // Popped before advance(), since the queue orders by the line that advance() changes.
        next.pop();
        out(sources[source].line());
        if (sources[source].advance(&failed)) next.push(source);
    }
    // A source that fails drops out while the others go on, so out may have received lines
    // although the result is false.
    return !failed;
}

}  // namespace pagoro

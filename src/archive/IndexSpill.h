#pragma once
// The index lines of one run's WARC files while the run goes on: gathered up to 256 KB, then sorted
// and written as a run to a temporary file beside the WARC files (created when first needed,
// removed with this object), and merged at the end, so the lines cost the same few hundred KB
// whatever the size of the run. Lines belong to a group (the WARC file they index). When the
// temporary file cannot be written, the lines stay in memory: the index comes out the same.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagoro {

class IndexSpill {
public:
    // path: the temporary file (a name no other file has; a leftover of a killed run is removed
    // before this run archives).
    explicit IndexSpill(std::string path);
    ~IndexSpill();
    IndexSpill(const IndexSpill&) = delete;
    IndexSpill& operator=(const IndexSpill&) = delete;

    void add(std::size_t group, std::string line);
    // The lines of the group (of all groups without one), in sorted order, one at a time, without
    // their line end. False when the temporary file could not be read back.
    bool merge(std::optional<std::size_t> group, const std::function<void(std::string_view)>& out) const;
    // Forgets every line and removes the temporary file.
    void clear();

private:
    struct Run {
        std::size_t group;
        std::int64_t offset, length;
    };
    void spill();

    std::string m_path;
    int m_fd = -1;
    bool m_failed = false;  // the file could not be made or written: lines stay in memory
    std::int64_t m_end = 0;
    std::vector<std::pair<std::size_t, std::string>> m_pending;
    std::size_t m_pendingBytes = 0;
    std::vector<Run> m_runs;
};

}  // namespace pagoro

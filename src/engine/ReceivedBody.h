#pragma once
// The body of an HTTP answer as it arrives. It is kept in memory until it passes SpillThreshold
// while spilling is allowed; from then on it lives in a temporary file beside its target and
// grows there, so a large body never sits in memory, however far a compressed one unpacks. A page
// does so too: it remembers that its start looked like one, and the completion scans it through a
// mapping of the file when it is small enough to scan. The completion compares, copies,
// moves or drops it the same way in either form. A temporary file still held when the body goes
// is deleted, unless it is a partial file that a later transfer can continue.
//
// With usePartial, the file is the target's partial file ("name.part", see PartialFile.h) rather
// than a hidden temporary one, and a body that can be continued (its answer named a validator)
// goes there early (PartialThreshold), so that an interrupted run leaves most of its bytes there.

#include <cstdint>
#include <string>
#include <string_view>

namespace pagoro {

class ReceivedBody {
public:
    static constexpr std::int64_t SpillThreshold = 4 * 1024 * 1024;

    ReceivedBody() = default;
    ~ReceivedBody();
    ReceivedBody(const ReceivedBody&) = delete;
    ReceivedBody& operator=(const ReceivedBody&) = delete;

    // Lets the body move to a temporary file in the directory (created when missing) once it
    // passes the threshold. The body then never goes back to memory.
    void allowSpill(std::string directory, std::int64_t threshold = SpillThreshold);

    // Makes room for a body of the announced length, so that it is not copied again and again as
    // it grows. An announcement is only the server's claim: a body that would go to a file gets
    // no room, and no body more than ReserveLimit.
    void expect(std::int64_t length);
    static constexpr std::int64_t ReserveLimit = 16 * 1024 * 1024;

    // The partial file at path (target + ".part") takes the body when it leaves memory; url is
    // the address it is of. When the name cannot be had, a hidden temporary file serves as before.
    void usePartial(std::string path, std::string url);
    // At the answer's header: the validator that lets a later transfer continue the bytes (empty:
    // none). A body with one goes to its partial file once it passes PartialThreshold.
    void setPartialValidator(std::string validator);
    static constexpr std::int64_t PartialThreshold = 64 * 1024;
    // At the header of an answer that is not the file (an error page): no partial file is touched.
    void forgoPartial();
    // At the header of an answer that continues the partial file from its first from bytes: the
    // body is those bytes and grows at their end. False when the partial is not there as it was.
    bool continuePartial(std::int64_t from);
    // At the header of an answer that starts the file again: an earlier partial file goes (unless a
    // transfer holds it); the body may still take its name.
    void removeOldPartial();
    // Whether the body's bytes can be continued by a later transfer (a partial with a validator).
    bool resumable() const { return !m_partialPath.empty() && !m_partialValidator.empty(); }
    // Leaves the bytes in the partial file for a later transfer (writing them there first when
    // they are still in memory) when they can be continued; otherwise drops them. Empty afterwards.
    void keepPartial();

    // Adds received bytes. False when the temporary file could not be made or written; the
    // reason is in errorText() and the body keeps what it had.
    bool append(std::string_view data);
    // Drops everything after the first size bytes.
    void truncate(std::int64_t size);
    // Drops the body, deleting its temporary file.
    void clear();

    std::int64_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool inFile() const { return m_fd >= 0; }
    // The body while it is in memory; empty once it is in a file.
    const std::string& memory() const { return m_memory; }
    // The temporary file while the body is in one; empty otherwise.
    const std::string& filePath() const { return m_path; }
    const std::string& errorText() const { return m_error; }
    // Whether the start of the body looks like HTML, in memory or in its file.
    bool looksLikePage() const;

    // Whether the file at path holds exactly these bytes; read piece by piece.
    bool sameAsFile(const std::string& path) const;
    // Makes the file at path hold the body, replacing it whole (readers see the old file or the
    // new one): the body goes to a temporary file beside it (unless it is in one already), which
    // is renamed onto it. A file replaced keeps its permission bits; a symbolic link at path stays
    // and its file is replaced. The body is empty afterwards. False, with errorText(), on failure;
    // path is then left as it was.
    bool moveTo(const std::string& path);

private:
    // Moves the body from memory into a new temporary file in the directory (created when missing).
    bool spill(const std::string& directory);
    void closeFile(bool remove);

    std::string m_memory;
    std::string m_directory;  // where a temporary file goes; empty: the body stays in memory
    std::int64_t m_threshold = SpillThreshold;
    std::int64_t m_size = 0;
    std::string m_path;
    int m_fd = -1;
    bool m_pageInFile = false;  // the start of the body in the file looked like HTML
    std::string m_partialPath;  // empty: no partial file (hidden temporary files only)
    std::string m_partialURL;
    std::string m_partialValidator;
    bool m_inPartial = false;  // the file is the partial file
    std::string m_error;
};

}  // namespace pagoro

#pragma once
// The web archive of one import in one run: its WARC files in "<import directory>/archive/", the
// index entries of what they hold, the pages for the package, and the payloads seen so far
// (this run's and, through their indexes, earlier runs'), so that an answer whose bytes were
// archived before becomes a revisit record instead of a second copy. finish() writes a CDXJ index
// beside each WARC file and, when asked, the WACZ package.
//
// The records are compressed and written by a thread of the archive's own, in the order the
// exchanges ended, so the event loop only gathers bytes and digests; everything the writing uses
// (the files, the entries, the known payloads, the pages) belongs to that thread until finish()
// has waited for it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/CaptureTable.h"
#include "archive/CdxjIndex.h"
#include "archive/IndexSpill.h"
#include "archive/WarcFile.h"
#include "archive/WireSink.h"

namespace pagoro {

// One HTTP(S) exchange as it went over the wire, gathered by the recorder of its transfer.
struct WireExchange {
    std::string url;
    std::string requestHead;   // credentials removed
    std::string requestBody;
    std::string responseHead;  // status line to the empty line, as received
    std::string body;          // the raw body while it is small, else
    std::string spoolFile;     // the file it went on in (empty when it stayed small)
    std::int64_t bodySize = 0;
    // "sha1:..." of the raw body, and of head and body; taken by the recorder for a spooled body,
    // else by the archive's thread.
    std::string payloadDigest;
    std::string blockDigest;
    WireEnding ending;
};

struct ArchiveOptions {
    int mode = 1;                        // 1 WARC, 2 WARC and WACZ
    std::int64_t maxBytes = 1000 << 20;  // per WARC file
    std::string software;                // "Pagoro 0.1.0"
    std::string settings;                // "name: value" lines (CR LF) for the warcinfo record
};

class ImportArchive : public std::enable_shared_from_this<ImportArchive> {
public:
    // importDirectory ends in "/"; the start address is the import's address.
    ImportArchive(std::string importDirectory, std::string startAddress, const ArchiveOptions& options);
    ~ImportArchive();

    // A recorder for one transfer of the address; its records are written when it ends. The
    // recorder keeps the archive alive (held by a shared_ptr).
    std::unique_ptr<WireSink> recorder(const std::string& url);
    // The exchange's records: request and response (or revisit), written soon; its spool file is
    // removed once they are. Errors are kept for the report.
    void store(WireExchange exchange);
    // A file fetched by FTP, as a resource record of the saved file's bytes.
    void storeResource(const std::string& url, const std::string& file, const std::string& ipAddress);
    // A directory listing fetched by FTP, as it came (before it is made a page): a resource record.
    void storeListing(const std::string& url, std::string listing, const std::string& ipAddress);
    // The document a browser drew from the answer of url, as a conversion record that refers to
    // this run's record of that answer. It is not indexed: replay keeps to the answer as it came.
    void storeConversion(const std::string& url, std::string document);
    // Waits for the records on their way, then writes the indexes (and the package); the archive
    // takes no more records.
    void finish();

    const std::string& archiveDirectory() const { return m_directory; }
    const std::string& lastError() const { return m_error; }
    const std::vector<std::string>& warcFiles() const { return m_file.fileNames(); }

private:
    void noteEarlier(const std::string& url, const std::string& warcDate, const std::string& recordId,
                     const std::string& digest);
    void addLine(const CdxjEntry& entry);
    // The sorted lines of one WARC file (of all without one) into the file at path, which is
    // replaced whole.
    bool writeIndex(const std::string& path, std::optional<std::size_t> file);
    struct Page {
        std::string url, warcDate, title;
    };
    void loadEarlierIndexes();
    void repairUnfinished();
    void writePackage();
    // bytes: what the job holds in memory, so that much waiting wakes the writer.
    void submit(std::function<void()> job, std::size_t bytes = 0);
    void writeRecords();
    void storeNow(WireExchange& exchange);
    // The bytes of file, or listing when file is empty.
    void storeResourceNow(const std::string& url, const std::string& file, const std::string& listing,
                          const std::string& ipAddress);
    void storeConversionNow(const std::string& url, const std::string& document);

    std::string m_importDirectory;
    std::string m_directory;  // the archive directory
    std::string m_baseName;
    ArchiveOptions m_options;
    WarcFile m_file;
    // This run's index lines, made as the records are written, kept mostly on disk until finish().
    IndexSpill m_lines;
    // This run's answers and earlier runs' captures, for revisits and conversions.
    CaptureTable m_captures;
    std::vector<Page> m_pages;
    std::vector<std::string> m_unfinished;  // WARC files of killed runs, repaired first
    std::string m_error;
    bool m_finished = false;  // on the loop's side
    bool m_usable = false;    // the archive directory exists and leads nowhere else

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_closing = false;
    bool m_sleeping = false;  // the writer waits with no time limit: a new job wakes it
    std::size_t m_queuedBytes = 0;
    std::thread m_writer;  // last: it starts once everything it uses exists
};

// The title of an HTML page from the start of its raw body (gzip or deflate decoded first);
// empty when it has none.
std::string pageTitle(std::string raw, const std::string& contentEncoding);

}  // namespace pagoro

/*
 * Archives the exchanges, FTP files and browser documents of one import as WARC records, then
 * writes the indexes and an optional WACZ package. The public store methods only queue jobs
 * through submit; one writer thread runs them in order in writeRecords, where the matching ...Now
 * methods build headers, write to m_file, add index lines and note captures. The constructor loads
 * earlier runs' captures before it starts that thread, and queues the repair of unfinished files
 * ahead of other jobs. finish() stops intake, lets the queue drain and joins the thread before it
 * touches the lines and pages itself. The mutex guards only the queue and its flags, so the rest
 * depends on this order.
 */
#include "archive/ImportArchive.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "archive/WaczPackage.h"
#include "archive/WarcDigest.h"
#include "archive/WireRecorder.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// Trailing slashes go first, since the name after the last slash would otherwise be empty:
// "/data/site/" gives "site".
std::string lastDirectoryName(std::string directory) {
    while (!directory.empty() && directory.back() == '/') directory.pop_back();
    const auto slash = directory.rfind('/');
    return slash == std::string::npos ? directory : directory.substr(slash + 1);
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[20];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
    return text;
}

// A header's value in a head block (the first line of that name), empty when absent.
std::string headerValue(const std::string& head, std::string_view name) {
    // The search starts at the first line end, which skips the status or version line. The colon
    // check after the name keeps "Content-Type" from matching a longer name that starts the same
    // way. A last line without a line end is still read, then end is npos and the loop stops.
    for (std::size_t start = head.find('\n'); start != std::string::npos && start + 1 < head.size();) {
        const auto end = head.find('\n', start + 1);
        const std::string_view line = std::string_view(head).substr(start + 1, end - start - 1);
        if (startsWithNoCase(line, name) && line.size() > name.size() && line[name.size()] == ':')
            return trim(line.substr(name.size() + 1));
        start = end;
    }
    return {};
}

// "HTTP/1.1 200 OK" gives 200. A line with no blank, or with no number after it, gives 0, which
// line() leaves out of the index.
int statusOf(const std::string& head) {
    const auto blank = head.find(' ');
    return blank == std::string::npos ? 0 : std::atoi(head.c_str() + blank + 1);
}

// "Text/HTML; charset=utf-8" becomes "text/html", the form the comparisons in packingFor and
// storeNow expect.
std::string withoutParameters(const std::string& type) { return asciiLower(trim(type.substr(0, type.find(';')))); }

// Bodies that deflate would not make smaller: an encoded answer, pictures, media, archives.
WarcFile::Packing packingFor(const std::string& mime, const std::string& head) {
    const bool packed = !headerValue(head, "Content-Encoding").empty() || mime.rfind("image/", 0) == 0 ||
                        mime.rfind("video/", 0) == 0 || mime.rfind("audio/", 0) == 0 ||
                        mime == "application/zip" || mime == "application/gzip" || mime == "application/pdf" ||
                        mime == "application/octet-stream";
    // SVG is text and BMP is usually uncompressed, so both are taken back out of the "image/"
    // group and deflated.
    return packed && mime != "image/svg+xml" && mime != "image/bmp" ? WarcFile::Packing::Stored
                                                                     : WarcFile::Packing::Fast;
}

}  // namespace

namespace {

// Caps both the raw bytes read for a title and the bytes inflated from them, so a huge or highly
// compressed page costs a fixed amount of memory.
constexpr std::size_t TitleLimit = 256 * 1024;

std::string filePrefix(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string raw(TitleLimit, '\0');
    in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
    // A shorter file leaves the rest of the buffer unfilled, so it is cut to what was read; a file
    // that cannot be opened gives an empty string.
    raw.resize(static_cast<std::size_t>(in.gcount()));
    return raw;
}

}  // namespace

std::string pageTitle(std::string raw, const std::string& contentEncoding) {
    constexpr std::size_t Limit = TitleLimit;
    if (raw.size() > Limit) raw.resize(Limit);
    std::string text;
    const std::string encoding = asciiLower(contentEncoding);
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
        z_stream stream{};
        // Adding 32 to the window bits makes zlib detect a gzip or zlib header by itself, so one
        // call serves all three encoding names.
        if (inflateInit2(&stream, 15 + 32) != Z_OK) return {};
        text.resize(Limit);
        stream.next_in = reinterpret_cast<Bytef*>(raw.data());
        stream.avail_in = static_cast<uInt>(raw.size());
        stream.next_out = reinterpret_cast<Bytef*>(text.data());
        stream.avail_out = static_cast<uInt>(text.size());
        // The result is not checked, because the input may be cut at the limit and the output may
        // fill up before the stream ends. Whatever was decoded up to there is searched, and
        // avail_out tells how much that is.
        inflate(&stream, Z_SYNC_FLUSH);
        text.resize(text.size() - stream.avail_out);
        inflateEnd(&stream);
    } else {
        text = std::move(raw);
    }
    // The tags are searched in the lower-case copy, but the title is cut from text to keep its own
    // case. The offsets must therefore mean the same place in both strings.
    const std::string lower = asciiLower(text);
    auto open = lower.find("<title");
    if (open == std::string::npos) return {};
    // The tag may carry attributes, so its '>' is looked up separately. In "<title>Hi</title>"
    // open becomes 6 and close 9, which leaves 9 - 6 - 1 = 2 characters. If the '>' is missing,
    // the next search starts at npos and also fails, and the check below catches both.
    open = lower.find('>', open);
    const auto close = lower.find("</title", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    std::string title = text.substr(open + 1, close - open - 1);
    for (char& c : title)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return trim(title);
}

// The initializers run in the order the members are declared, and later ones read
// m_importDirectory because the parameter has been moved from. An import in "/data/site/" started
// at 12:34:56 UTC on 3 January 2027 gets the base name "site-20270103123456", which the WARC
// files, the line spool and the package share.
ImportArchive::ImportArchive(std::string importDirectory, std::string startAddress, const ArchiveOptions& options)
    : m_importDirectory(std::move(importDirectory)),
      m_directory(m_importDirectory + "archive/"),
      m_baseName(lastDirectoryName(m_importDirectory) + "-" + utcStamp()),
      m_options(options),
      m_file(m_directory, m_baseName, options.maxBytes,
             "software: " + options.software + "\r\nformat: WARC File Format 1.1\r\nisPartOf: " +
                 lastDirectoryName(m_importDirectory) + "\r\nstart-address: " + startAddress + "\r\n" +
                 options.settings),
      m_lines(m_directory + ".spool-" + m_baseName + ".index") {
    // create_directories returns false for a directory that is already there, so its result is
    // dropped and is_directory decides.
    std::error_code ignored;
    m_usable = usableInside(m_directory, &m_error) && (std::filesystem::create_directories(m_directory, ignored),
                                                       std::filesystem::is_directory(m_directory, ignored));
    // This runs before the writer exists, so it can fill m_captures without a lock. The repair is
    // then queued first, so its captures are known before this run's first exchange is compared.
    // The thread starts last, when there is nothing left to set up.
    loadEarlierIndexes();
    if (m_usable && !m_unfinished.empty()) submit([this] { repairUnfinished(); });
    m_writer = std::thread([this] { writeRecords(); });
}

// Destroying a std::thread that is still joinable ends the program, so the writer has to be joined
// here if finish() was not called before.
ImportArchive::~ImportArchive() { finish(); }

namespace {

// After its last record the writer waits this long before it sleeps: in a busy run the next
// records come sooner, and the loop hands them over without a wake-up of the thread each.
constexpr auto Linger = std::chrono::milliseconds(1);
// Bodies queued beyond this wake the writer at once, so the queue stays small.
constexpr std::size_t WakeBytes = 1 << 20;

}  // namespace

void ImportArchive::submit(std::function<void()> job, std::size_t bytes) {
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_queuedBytes += bytes;
        // A writer in its short timed wait or busy with a batch is not notified, since it looks at
        // the queue again by itself. With 10 KB queued during the linger, the job waits up to
        // about a millisecond; once 1 MiB is queued, the writer is woken at once. The flag is read
        // under the lock, so a writer about to sleep is not missed.
        wake = m_sleeping || m_queuedBytes >= WakeBytes;
    }
    if (wake) m_wake.notify_one();
}

// Takes the whole queue in one swap and runs it with the lock released, so submit does not wait
// for compression or disk writes. Jobs run in the order they were queued, and later jobs count on
// what earlier ones noted in m_captures.
void ImportArchive::writeRecords() {
    std::deque<std::function<void()>> jobs;
    const auto ready = [this] { return m_closing || !m_jobs.empty(); };
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!ready()) m_wake.wait_for(lock, Linger, ready);
            if (!ready()) {
                // The lock is held from the check above until wait releases it, so a submit comes
                // either before the check, and its job is seen, or after the flag is set, and it
                // notifies.
                m_sleeping = true;
                m_wake.wait(lock, ready);
                m_sleeping = false;
            }
            // The queue can be empty here only when closing, so jobs still waiting at finish() are
            // written before the thread ends.
            if (m_jobs.empty()) return;
            jobs.swap(m_jobs);  // all that waits, in one turn of the lock
            m_queuedBytes = 0;
        }
        for (auto& job : jobs) job();
        // Frees the bodies the jobs held, and makes sure the next swap hands an empty deque back
        // to m_jobs.
        jobs.clear();
    }
}

// The captures of earlier runs: a later run refers to them instead of archiving the same bytes.
void ImportArchive::loadEarlierIndexes() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_directory, error)) {
        // The spool of a run that ended before its transfer did (one run per directory at a time).
        if (entry.path().filename().string().rfind(".spool-", 0) == 0) removeInside(entry.path().string());
        const std::string name = entry.path().filename().string();
        // A WARC file without its index is a killed run's: its last record may be cut short.
        if (name.ends_with(".warc.gz") && entry.symlink_status(error).type() == std::filesystem::file_type::regular &&
            !std::filesystem::exists(m_directory + name.substr(0, name.size() - 8) + ".cdxj", error))
            m_unfinished.push_back(m_directory + name);
        if (entry.path().extension() != ".cdxj" || !entry.is_regular_file(error)) continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            // A revisit holds no payload of its own, so it is no target for another one. Resource
            // records pass this test too, as they are indexed with status 200.
            if (cdxjField(line, "mime") == "warc/revisit" || cdxjField(line, "status") != "200") continue;
            const std::string recordId = cdxjField(line, "recordid"), warcDate = cdxjField(line, "warcdate");
            // Without an id and a date the WARC-Refers-To fields of a later revisit could not be
            // filled.
            if (recordId.empty() || warcDate.empty()) continue;
            noteEarlier(cdxjField(line, "url"), warcDate, recordId, cdxjField(line, "digest"));
        }
    }
}

// Marks the capture both as a payload source, for byPayload, and as the answer of its address, for
// a later 304. noteAnswer is left out: storeNow calls it for this run's answers, which are what
// conversions refer to.
void ImportArchive::noteEarlier(const std::string& url, const std::string& warcDate, const std::string& recordId,
                                const std::string& digest) {
    const auto ref = m_captures.add(url, warcDate, recordId, digest);
    m_captures.noteWholePayload(ref);
    m_captures.noteWholeAnswer(ref);
}

// Call this right after the entry's own record was written and before any further write, which may
// begin a new file. There must have been a successful write, or the file number below would wrap
// around.
void ImportArchive::addLine(const CdxjEntry& entry) {
    // The entry is of the last file.
    m_lines.add(m_file.fileNames().size() - 1, entry.line());
}

namespace {

// The index entry of a record from its start: answers, revisits and resources are indexed.
std::optional<CdxjEntry> indexEntryOf(const WarcMember& member, const std::string& fileName) {
    const auto blank = member.start.find("\r\n\r\n");
    if (member.start.rfind("WARC/", 0) != 0 || blank == std::string::npos) return std::nullopt;
    // Two bytes past the start of the blank line keep the line end of the last header, and the
    // record's block begins at blank + 4.
    const std::string head = member.start.substr(0, blank + 2);
    const std::string type = headerValue(head, "WARC-Type");
    if (type != "response" && type != "revisit" && type != "resource") return std::nullopt;
    CdxjEntry entry;
    entry.url = headerValue(head, "WARC-Target-URI");
    entry.warcDate = headerValue(head, "WARC-Date");
    entry.recordId = headerValue(head, "WARC-Record-ID");
    entry.digest = headerValue(head, "WARC-Payload-Digest");
    entry.fileName = fileName;
    entry.offset = member.offset;
    entry.length = member.length;
    if (type == "resource") {
        entry.mime = withoutParameters(headerValue(head, "Content-Type"));
        // A resource has no HTTP status; 200 is what storeResourceNow writes too, so a rebuilt
        // index matches a regular one and later runs pick the line up.
        entry.status = 200;
    } else {
        // For responses and revisits the block starts with the HTTP head, so the status comes from
        // its first line. A revisit gets the fixed type instead of its Content-Type, which is how
        // loadEarlierIndexes tells it apart.
        const std::string http = member.start.substr(blank + 4);
        entry.status = statusOf(http.substr(0, http.find("\r\n")));
        entry.mime = type == "revisit" ? "warc/revisit"
                                       : withoutParameters(headerValue(http.substr(0, http.find("\r\n\r\n") + 2), "Content-Type"));
    }
    // The address makes the sort key and the date the timestamp, so a line without either could
    // not be looked up.
    if (entry.url.empty() || entry.warcDate.empty()) return std::nullopt;
    return entry;
}

}  // namespace

// The WARC files a killed run left without their index: cut back to their whole records and
// indexed, so they are like any other run's and this run may refer to their captures.
void ImportArchive::repairUnfinished() {
    for (const std::string& warc : m_unfinished) {
        const auto members = wholeMembers(warc);
        // The end of the last whole member is the new size: members at 0 with 500 bytes and at 500
        // with 700 bytes give 1200. With no whole member the file is cut to nothing.
        const std::int64_t whole = !members || members->empty() ? 0 : members->back().offset + members->back().length;
        if (!members || !cutFileTo(warc, whole)) {
            m_error = warc + ": its cut record could not be removed";
            continue;
        }
        const std::string fileName = warc.substr(warc.rfind('/') + 1);
        std::vector<CdxjEntry> entries;
        for (const WarcMember& member : *members) {
            const auto entry = indexEntryOf(member, fileName);
            if (!entry) continue;
            entries.push_back(*entry);
            // The same choice as in loadEarlierIndexes, since these captures would have come from
            // there had the index existed. The entry itself is indexed either way.
            if (entry->status != 200 || entry->mime == "warc/revisit" || entry->recordId.empty()) continue;
            noteEarlier(entry->url, entry->warcDate, entry->recordId, entry->digest);
        }
        // Written after the cut, and also when there are no entries: the index's presence is what
        // keeps the next run from listing this file as unfinished again.
        replaceFileAtomically(warc.substr(0, warc.size() - std::string(".warc.gz").size()) + ".cdxj", cdxjText(entries),
                              &m_error);
    }
}

std::unique_ptr<WireSink> ImportArchive::recorder(const std::string& url) {
    // A null recorder tells the caller that this transfer is not archived. shared_from_this needs
    // the archive to be owned by a shared_ptr already.
    if (m_finished || !m_usable) return nullptr;
    return std::make_unique<WireRecorder>(shared_from_this(), url);
}

void ImportArchive::store(WireExchange exchange) {
    // No job will run after finish(), so the spool file is removed here instead.
    if (m_finished) {
        if (!exchange.spoolFile.empty()) ::unlink(exchange.spoolFile.c_str());
        return;
    }
    // Taken before the exchange is moved into the job. A spooled body is on disk, so only the part
    // in memory counts towards waking the writer.
    const std::size_t bytes = exchange.body.size();
    // The job is mutable because storeNow fills in the digests. Holding a plain this is enough,
    // since finish() joins the writer before the members go away.
    submit([this, exchange = std::move(exchange)]() mutable {
        storeNow(exchange);
        // Checked when it was created; removed here, where nothing else looks at paths.
        if (!exchange.spoolFile.empty()) ::unlink(exchange.spoolFile.c_str());
    }, bytes);
}

void ImportArchive::storeNow(WireExchange& exchange) {
    // A spooled body arrives with both digests taken while it was received. For one in memory they
    // are computed here on the writer's thread: the payload digest over the body alone, the block
    // digest over head and body.
    if (exchange.spoolFile.empty()) {
        exchange.payloadDigest = sha1Label(exchange.body);
        StreamDigest block(StreamDigest::Kind::Sha1);
        block.add(exchange.responseHead);
        block.add(exchange.body);
        exchange.blockDigest = sha1Label(block);
    }
    const int status = statusOf(exchange.responseHead);
    const std::string mime = withoutParameters(headerValue(exchange.responseHead, "Content-Type"));
    const std::string date = warcDateNow();
    const std::string responseId = newRecordId();
    const std::string requestId = newRecordId();
    const std::string ip = exchange.ending.ipAddress.empty() ? "" : "WARC-IP-Address: " + exchange.ending.ipAddress + "\r\n";
    const std::string truncated =
        exchange.ending.truncated.empty() ? "" : "WARC-Truncated: " + exchange.ending.truncated + "\r\n";

    // A whole answer whose payload the archive holds already, or a 304, refers to that capture.
    std::optional<CaptureTable::Capture> earlier;
    // From here on a non-empty profile is what makes the record a revisit. A 304 is one even when
    // no earlier answer is known; it then carries no WARC-Refers-To fields.
    std::string profile;
    if (status == 304) {
        profile = "http://netpreserve.org/warc/1.1/revisit/server-not-modified";
        earlier = m_captures.lastWholeAnswer(exchange.url);
    } else if (status == 200 && exchange.bodySize > 0 && exchange.ending.truncated.empty()) {
        // The assignment is meant: a hit both sets earlier and selects the profile. Empty bodies
        // are kept out above because they all share one digest, and truncated ones because their
        // bytes are not the whole payload.
        if ((earlier = m_captures.byPayload(exchange.payloadDigest)))
            profile = "http://netpreserve.org/warc/1.1/revisit/identical-payload-digest";
    }

    // The fields a response and a revisit have in common; the type is put in front of them below,
    // once it is decided.
    std::string fields = "WARC-Record-ID: " + responseId + "\r\nWARC-Date: " + date +
                         "\r\nWARC-Target-URI: " + exchange.url + "\r\n" + ip +
                         "Content-Type: application/http;msgtype=response\r\n";
    std::optional<WarcFile::Placed> placed;
    CdxjEntry entry;
    entry.url = exchange.url;
    entry.warcDate = date;
    entry.status = status;
    entry.digest = exchange.payloadDigest;
    entry.recordId = responseId;
    if (!profile.empty()) {
        fields = "WARC-Type: revisit\r\n" + fields + "WARC-Profile: " + profile + "\r\n";
        if (earlier) {
            ((fields += "WARC-Refers-To: ") += earlier->recordId) += "\r\n";
            ((fields += "WARC-Refers-To-Target-URI: ") += earlier->url) += "\r\n";
            ((fields += "WARC-Refers-To-Date: ") += earlier->warcDate) += "\r\n";
        }
        // The block of a revisit is the HTTP head alone, so its block digest covers just that,
        // while the payload digest still names the body that was received.
        fields += "WARC-Payload-Digest: " + exchange.payloadDigest + "\r\nWARC-Block-Digest: " +
                  sha1Label(exchange.responseHead) + "\r\n" + truncated;
        placed = m_file.write(fields, exchange.responseHead, "", &m_error);
        entry.mime = "warc/revisit";
    } else {
        fields = "WARC-Type: response\r\n" + fields + "WARC-Payload-Digest: " + exchange.payloadDigest +
                 "\r\nWARC-Block-Digest: " + exchange.blockDigest + "\r\n" + truncated;
        placed = m_file.write(fields, exchange.responseHead + exchange.body, exchange.spoolFile, &m_error,
                              packingFor(mime, exchange.responseHead));
        entry.mime = mime;
    }
    // Without a record there must be no index line and no capture, or later revisits would refer
    // to something the archive does not hold. The request is skipped as well.
    if (!placed) return;
    entry.fileName = placed->fileName;
    entry.offset = placed->offset;
    entry.length = placed->length;
    addLine(entry);
    // Revisits are noted as answers too, so a conversion can refer to them. Only a full 200
    // response is noted as a payload below: if A is stored whole and B has the same bytes, B
    // refers to A, and a third copy also refers to A and not to B.
    const auto capture = m_captures.add(exchange.url, date, responseId, exchange.payloadDigest);
    m_captures.noteAnswer(capture);
    if (profile.empty() && status == 200 && exchange.ending.truncated.empty()) {
        m_captures.noteWholePayload(capture);
        m_captures.noteWholeAnswer(capture);
        // The pages are the package's: without one they are not kept.
        if (m_options.mode >= 2 && mime == "text/html" && exchange.bodySize > 0)
            m_pages.push_back({exchange.url, date,
                               pageTitle(exchange.spoolFile.empty() ? exchange.body : filePrefix(exchange.spoolFile),
                                         headerValue(exchange.responseHead, "Content-Encoding"))});
    }

    const std::string request = exchange.requestHead + exchange.requestBody;
    const std::string requestFields = "WARC-Type: request\r\nWARC-Record-ID: " + requestId + "\r\nWARC-Date: " +
                                      date + "\r\nWARC-Target-URI: " + exchange.url + "\r\n" + ip +
                                      "WARC-Concurrent-To: " + responseId +
                                      "\r\nContent-Type: application/http;msgtype=request\r\nWARC-Block-Digest: " +
                                      sha1Label(request) + "\r\n";
    // Comes after addLine because this write may move on to another file. Requests get no index
    // line.
    if (!exchange.requestHead.empty()) m_file.write(requestFields, request, "", &m_error);
}

void ImportArchive::storeResource(const std::string& url, const std::string& file, const std::string& ipAddress) {
    if (m_finished || !m_usable) return;
    // The job copies the strings but reads the file only when the writer reaches it, so the file
    // has to stay in place and unchanged until then.
    submit([this, url, file, ipAddress] { storeResourceNow(url, file, {}, ipAddress); });
}

void ImportArchive::storeListing(const std::string& url, std::string listing, const std::string& ipAddress) {
    if (m_finished || !m_usable) return;
    // The size is read first because the capture in the next statement empties listing.
    const std::size_t bytes = listing.size();
    submit([this, url, listing = std::move(listing), ipAddress] { storeResourceNow(url, {}, listing, ipAddress); },
           bytes);
}

void ImportArchive::storeResourceNow(const std::string& url, const std::string& file, const std::string& listing,
                                     const std::string& ipAddress) {
    // The digest stands in the record's header, ahead of the bytes, so the file is read once here
    // and again by m_file.write. It must not change between the two.
    StreamDigest digest(StreamDigest::Kind::Sha1);
    if (file.empty()) {
        digest.add(listing);
    } else {
        std::ifstream in(file, std::ios::binary);
        char buffer[64 * 1024];
        // The byte count, not the stream's state, drives the loop, so the short last block is
        // included: 150000 bytes are read as 65536, 65536 and 18928.
        while (in.read(buffer, sizeof buffer).gcount() > 0)
            digest.add(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
        // A stream that stopped for another reason than the end of the file, such as one that
        // could not be opened, leaves no record. An empty file does reach its end and is stored.
        if (!in.eof()) return;
    }
    const std::string date = warcDateNow();
    const std::string id = newRecordId();
    // A resource's block is its payload, so one digest serves both fields.
    const std::string label = sha1Label(digest);
    // A listing is NLST's text: one name a line.
    const std::string mime = file.empty() ? "text/plain" : "application/octet-stream";
    const std::string fields = "WARC-Type: resource\r\nWARC-Record-ID: " + id + "\r\nWARC-Date: " + date +
                               "\r\nWARC-Target-URI: " + url + "\r\n" +
                               (ipAddress.empty() ? "" : "WARC-IP-Address: " + ipAddress + "\r\n") +
                               "Content-Type: " + mime + "\r\nWARC-Payload-Digest: " + label +
                               "\r\nWARC-Block-Digest: " + label + "\r\n";
    const auto placed = m_file.write(fields, listing, file, &m_error);
    if (!placed) return;
    addLine({url, date, mime, 200, label, id, placed->fileName, placed->offset, placed->length});
}

void ImportArchive::storeConversion(const std::string& url, std::string document) {
    if (m_finished || !m_usable) return;
    const std::size_t bytes = document.size();
    submit([this, url, document = std::move(document)] { storeConversionNow(url, document); }, bytes);
}

void ImportArchive::storeConversionNow(const std::string& url, const std::string& document) {
    const std::string digest = sha1Label(document);
    // Looked up when the job runs, not when it is queued, so an exchange stored just before the
    // conversion has been noted by now. Without one the reference is left out.
    const auto answer = m_captures.lastAnswer(url);
    const std::string fields = "WARC-Type: conversion\r\nWARC-Record-ID: " + newRecordId() + "\r\nWARC-Date: " +
                               warcDateNow() + "\r\nWARC-Target-URI: " + url + "\r\n" +
                               (answer ? "WARC-Refers-To: " + std::string(answer->recordId) + "\r\n" : "") +
                               "Content-Type: text/html; charset=utf-8\r\nWARC-Payload-Digest: " + digest +
                               "\r\nWARC-Block-Digest: " + digest + "\r\n";
    m_file.write(fields, document, "", &m_error);
}

// May be called more than once, as the destructor calls it again. m_finished is set first, so the
// store methods turn new work away while the queue drains.
void ImportArchive::finish() {
    if (m_finished) return;
    m_finished = true;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that the writer cannot check the condition, miss the change and
        // then sleep through the notification.
        m_closing = true;
    }
    m_wake.notify_one();
    // After the join the files, lines, captures and pages belong to the calling thread, and the
    // code below uses them without a lock.
    if (m_writer.joinable()) m_writer.join();
    // Each file's lines, merged from the runs they were spilled in, go straight to its index.
    const auto& files = m_file.fileNames();
    // The position i is the file number addLine stored with each line, so every index gets the
    // lines of its own WARC file.
    for (std::size_t i = 0; i < files.size(); ++i)
        writeIndex(m_directory + files[i].substr(0, files[i].size() - std::string(".warc.gz").size()) + ".cdxj", i);
    // The package merges the same lines once more, so they are cleared only after it.
    if (m_options.mode >= 2 && !m_file.fileNames().empty()) writePackage();
    m_lines.clear();
}

// The package needs one index over all WARC files, so a temporary one is merged from all lines and
// removed again whether or not the package could be written. If that index fails, no package is
// made.
void ImportArchive::writePackage() {
    WaczContents contents;
    contents.title = lastDirectoryName(m_importDirectory);
    contents.software = m_options.software;
    for (const std::string& warc : m_file.fileNames()) contents.warcFiles.push_back(m_directory + warc);
    contents.indexFile = m_directory + ".spool-" + m_baseName + ".wacz-index";
    if (!writeIndex(contents.indexFile, std::nullopt)) return;
    contents.pages = "{\"format\":\"json-pages-1.0\",\"id\":\"pages\",\"title\":\"All Pages\"}\n";
    for (const Page& page : m_pages)
        contents.pages += "{\"url\":" + jsonString(page.url) + ",\"ts\":" + jsonString(page.warcDate) +
                          ",\"title\":" + jsonString(page.title) + "}\n";
    writeWacz(m_directory + m_baseName + ".wacz", contents, &m_error);
    removeInside(contents.indexFile);
}

bool ImportArchive::writeIndex(const std::string& path, std::optional<std::size_t> file) {
    // Written under a spool name (a killed run's is removed by the next one) and renamed when whole.
    const std::string temporary = m_directory + ".spool-" + path.substr(path.rfind('/') + 1) + ".part";
    // Both names are checked before the first is opened, so a refused target leaves no temporary
    // file behind.
    if (!usableInside(temporary, &m_error) || !usableInside(path, &m_error)) return false;
    // The x flag makes the open fail when the name already exists, rather than writing into
    // whatever is there; e keeps the descriptor from child processes.
    std::FILE* out = std::fopen(temporary.c_str(), "wbxe");
    if (!out) {
        m_error = path + ": " + std::strerror(errno);
        return false;
    }
    bool written = true;
    // The lines are kept without their ends, so each gets one here. After the first failed write
    // the callback does nothing more, while the merge runs on.
    const bool merged = m_lines.merge(file, [&](std::string_view line) {
        written = written && std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fputc('\n', out) != EOF;
    });
    // The bytes are forced to disk before the rename, so that a crash does not leave the final
    // name on a file with missing content.
    written = written && std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
    // fclose stands on the left so that it runs even when a write has failed already.
    written = std::fclose(out) == 0 && written;
    if (!merged || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        m_error = path + ": " + (merged ? "could not be written" : "its entries could not be read back");
        removeInside(temporary);
        return false;
    }
    return true;
}

}  // namespace pagoro

#include "archive/WireRecorder.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/ContainedPath.h"
#include "text/StringHelpers.h"

namespace pagoro {

std::string withoutCredentials(std::string_view head) {
    static constexpr std::string_view secret[] = {"authorization:", "proxy-authorization:", "cookie:"};
    std::string out;
    for (std::size_t start = 0; start < head.size();) {
        const auto end = head.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? head.size() : end + 1;
        const std::string_view line = head.substr(start, next - start);
        bool drop = false;
        for (const std::string_view name : secret) drop = drop || startsWithNoCase(trim(line), name);
        if (!drop) out += line;
        start = next;
    }
    return out;
}

WireRecorder::WireRecorder(std::shared_ptr<ImportArchive> archive, std::string url)
    : m_archive(std::move(archive)) {
    m_exchange.url = std::move(url);
}

WireRecorder::~WireRecorder() { dropSpool(); }

void WireRecorder::dropSpool() {
    if (m_spool) std::fclose(m_spool);
    m_spool = nullptr;
    if (!m_exchange.spoolFile.empty()) removeInside(m_exchange.spoolFile);
    m_exchange.spoolFile.clear();
}

void WireRecorder::requestHead(std::string_view bytes) {
    m_exchange.requestHead = withoutCredentials(bytes);
    m_exchange.requestBody.clear();
}

void WireRecorder::requestBody(std::string_view bytes) { m_exchange.requestBody.append(bytes); }

void WireRecorder::responseHeaderLine(std::string_view line) {
    if (startsWithNoCase(line, "HTTP/")) {
        m_exchange.responseHead.clear();
        m_headComplete = false;
    }
    if (m_headComplete) return;  // trailers
    m_exchange.responseHead.append(line);
    if (startsWithNoCase(line, "content-length:")) {
        // The body's room at once, rather than growing piece by piece (a spooled one needs none).
        const long long length = std::atoll(std::string(line.substr(15)).c_str());
        if (length > 0 && static_cast<unsigned long long>(length) <= MemoryLimit)
            m_exchange.body.reserve(static_cast<std::size_t>(length));
    }
    if (line == "\r\n" || line == "\n") m_headComplete = true;
}

bool WireRecorder::responseBody(std::string_view bytes) {
    if (m_failed) return false;
    m_exchange.bodySize += static_cast<std::int64_t>(bytes.size());
    // A small body stays in memory (the archive's thread takes its digests); a larger one goes on
    // in the spool file, its digests taken as it streams.
    if (!m_spool && m_exchange.body.size() + bytes.size() <= MemoryLimit) {
        m_exchange.body.append(bytes);
        return true;
    }
    if (!m_spool) {
        // Only a spooled body has its digests taken here; the archive's thread takes the others'.
        m_payload = std::make_unique<StreamDigest>(StreamDigest::Kind::Sha1);
        m_block = std::make_unique<StreamDigest>(StreamDigest::Kind::Sha1);
        m_block->add(m_exchange.responseHead);
        m_block->add(m_exchange.body);
        m_payload->add(m_exchange.body);
        m_exchange.spoolFile = m_archive->archiveDirectory() + ".spool-" + std::to_string(::getpid()) + "-" +
                               std::to_string(reinterpret_cast<std::uintptr_t>(this));
        if (usableInside(m_exchange.spoolFile)) m_spool = std::fopen(m_exchange.spoolFile.c_str(), "wbxe");
        if (!m_spool) {
            m_exchange.spoolFile.clear();
            m_failed = true;
            return false;
        }
        if (std::fwrite(m_exchange.body.data(), 1, m_exchange.body.size(), m_spool) != m_exchange.body.size())
            m_failed = true;
        std::string().swap(m_exchange.body);
    }
    if (m_failed || std::fwrite(bytes.data(), 1, bytes.size(), m_spool) != bytes.size()) {
        m_failed = true;
        return false;
    }
    m_payload->add(bytes);
    m_block->add(bytes);
    return true;
}

void WireRecorder::ended(const WireEnding& ending) {
    if (m_ended) return;
    m_ended = true;
    if (m_spool && std::fclose(m_spool) != 0) m_failed = true;
    m_spool = nullptr;
    if (!m_exchange.spoolFile.empty() && m_payload) {
        m_exchange.payloadDigest = sha1Label(*m_payload);
        m_exchange.blockDigest = sha1Label(*m_block);
    }
    m_exchange.ending = ending;
    // Nothing came back: there is no answer to archive.
    if (!m_failed && !m_exchange.responseHead.empty()) {
        m_archive->store(std::move(m_exchange));  // the spool file goes with it
        m_exchange = WireExchange();
    }
    dropSpool();
}

}  // namespace pagoro

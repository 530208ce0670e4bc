#pragma once
// The WireSink of one transfer: keeps the request head (without any Authorization, Cookie or
// Proxy-Authorization line), the final answer's head, and the raw body while its digests are
// computed: up to 1 MB in memory, beyond that streamed into a spool file in the archive
// directory, so no large body is held in memory. When the
// transfer ends, its exchange goes to the import's archive and the spool file is removed.

#include <cstdio>
#include <memory>

#include "archive/ImportArchive.h"
#include "archive/WarcDigest.h"

namespace pagoro {

class WireRecorder : public WireSink {
public:
    static constexpr std::size_t MemoryLimit = 1 << 20;  // a larger body goes to the spool file

    WireRecorder(std::shared_ptr<ImportArchive> archive, std::string url);
    ~WireRecorder() override;

    void requestHead(std::string_view bytes) override;
    void requestBody(std::string_view bytes) override;
    void responseHeaderLine(std::string_view line) override;
    bool responseBody(std::string_view bytes) override;
    void ended(const WireEnding& ending) override;

private:
    void dropSpool();

    std::shared_ptr<ImportArchive> m_archive;
    WireExchange m_exchange;
    std::unique_ptr<StreamDigest> m_payload;
    std::unique_ptr<StreamDigest> m_block;
    std::FILE* m_spool = nullptr;
    bool m_headComplete = false;
    bool m_failed = false;
    bool m_ended = false;
};

// The request head without the lines that carry a login or a cookie.
std::string withoutCredentials(std::string_view head);

}  // namespace pagoro

#pragma once
// One FTP request: a file fetched in binary, or the name listing (NLST) of a directory. The data
// comes from the server alone: in passive mode (the default) this side connects to the server it
// talks to, whatever address a PASV reply names; in active mode (the server connects back to a
// port this side announces) a data connection from any address but the control connection's
// peer is refused, and the request fails with "425". The received data replaces localFile only
// when the request succeeded; a failed or aborted request leaves localFile as it was.
// A file (not a listing) with a partialFile arrives there ("name.part", see PartialFile.h); its
// validator is the server's answers to MDTM and SIZE. A failed or aborted request leaves the bytes
// there when they have a validator; a request with resumeFrom continues them with REST, unless the
// server's file changed or the server does not take REST (mustStartAgain()).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "engine/CurlTransfer.h"

class QSaveFile;

namespace pagoro {

struct FtpRequest {
    std::string hostName;
    int port = 21;
    std::string userName, password;  // empty user: libcurl's anonymous login
    std::string directory;            // changed to as given: "/pub/" is absolute, "pub/" relative
    std::string fileName;             // not used for a listing
    bool listing = false;
    // The time of the copy there (seconds since 1970, 0: none): the file is fetched only when the
    // server's time for it (MDTM) is later.
    std::int64_t unchangedSince = 0;
    std::string localFile;            // its directory must exist
    bool passive = true;              // setting FtpPassive; false: active mode (EPRT/PORT)
    std::string partialFile;          // empty: the data goes straight to a temporary file of localFile
    std::string partialURL;           // the address the partial file's bytes are of
    std::int64_t resumeFrom = 0;      // REST: the bytes the partial file holds already
    std::string resumeValidator;      // what the server said of the file when they came
};

class FtpTransfer : public CurlTransfer {
public:
    FtpTransfer(CurlMulti& multi, FtpRequest request, QObject* parent = nullptr);
    ~FtpTransfer() override;

    // Runs from the event loop as data arrives, with the bytes received so far.
    std::function<void(std::int64_t count)> onProgress;

    // Before start(): more bytes than this (0: no limit) end the request as failed; nothing of it
    // replaces localFile. tooLarge() says it happened.
    void setSizeLimit(std::int64_t bytes) { m_sizeLimit = bytes; }
    bool tooLarge() const { return m_tooLarge; }
    // The partial file could not be continued (REST refused, or the server's file changed): the
    // file must be fetched again from its start; the partial file is gone.
    bool mustStartAgain() const { return m_mustStartAgain; }

    const FtpRequest& request() const { return m_request; }
    // The file size the server reported (SIZE), -1 when unknown.
    std::int64_t serverSize() const { return m_serverSize; }
    std::int64_t receivedCount() const { return m_received; }
    // The file's time on the server (MDTM), seconds since 1970; -1 when it did not say.
    std::int64_t serverTime() const { return m_serverTime; }
    // The server's file is no later than unchangedSince: nothing was fetched, localFile stays.
    bool unchanged() const { return m_unchanged; }
    // Once done: see ftpResultText(); "426 Connection aborted on request" after abort(), "500 No
    // data received within the stall limit" after a stall, and "451 ..." when the local file
    // could not be written, "425 ..." when a data connection came from another address than the
    // server's.
    const std::string& resultText() const { return m_resultText; }
    // The address handed to libcurl.
    std::string address() const;
    // The server's address as connected (for a web archive); empty before a connection.
    std::string serverAddress() const;

protected:
    CURLcode beforeStart() override;
    void progress() override;
    void finished(CURLcode result) override;

private:
    static size_t replyCallback(char* data, size_t size, size_t count, void* self);
    static size_t writeCallback(char* data, size_t size, size_t count, void* self);
    static int socketOptions(void* self, curl_socket_t socket, curlsocktype purpose);
    bool endedUnchanged(CURLcode result);
    void updateServerSize();
    std::string localFileError() const;
    bool partialMode() const { return !m_request.listing && !m_request.partialFile.empty(); }
    bool openPartialNow();
    bool commitPartial();
    void leavePartial();

    FtpRequest m_request;
    std::unique_ptr<QSaveFile> m_file;
    std::string m_lastReply;
    std::string m_resultText;
    bool m_localFailure = false;
    std::string m_foreignPeer;  // the address of a data connection refused, with the server's
    std::int64_t m_serverSize = -1;
    std::int64_t m_received = 0;
    std::int64_t m_serverTime = -1;
    bool m_unchanged = false;
    std::int64_t m_reportedReceived = 0;
    bool m_progressPending = false;
    std::int64_t m_sizeLimit = 0;
    bool m_tooLarge = false;
    int m_partialFd = -1;
    std::string m_validator;  // the server's 213 replies before the data
    bool m_mustStartAgain = false;
};

}  // namespace pagoro

#include "engine/FtpTransfer.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>

#include "engine/FtpResultText.h"
#include "engine/PartialFile.h"
#include "platform/ContainedPath.h"

namespace pagoro {

namespace {

std::string percentEncoded(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding("/").toStdString();
}

// "226 Transfer complete." but not "226-first line of several".
bool isFinalReplyLine(std::string_view line) {
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2])) &&
           line[3] == ' ';
}

// An IPv4 address written as IPv6 ("::ffff:127.0.0.1") compares as the IPv4 one.
std::string sameFamilyText(std::string address) {
    if (address.starts_with("::ffff:") && address.find('.') != std::string::npos) address.erase(0, 7);
    return address;
}

// The address of the other end of a connected socket; empty when it cannot be told.
std::string peerAddress(curl_socket_t socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = address.ss_family == AF_INET
                            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr)
                            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr);
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6) return {};
    if (!::inet_ntop(address.ss_family, bytes, text, sizeof text)) return {};
    return sameFamilyText(text);
}

}  // namespace

FtpTransfer::FtpTransfer(CurlMulti& multi, FtpRequest request, QObject* parent)
    : CurlTransfer(multi, parent), m_request(std::move(request)) {
    CURL* handle = easy();
    curl_easy_setopt(handle, CURLOPT_URL, address().c_str());
    // FTP only, whatever the address turns out to be.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    if (!m_request.userName.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, m_request.userName.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, m_request.password.c_str());
    }
    if (m_request.passive) {
        // EPSV names no address, and the one a PASV reply names is not taken either: the data
        // connection goes to the server the control connection reached, never elsewhere.
        curl_easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(handle, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    } else {
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");  // active mode on the control connection's address
        // libcurl accepts the first connection to the announced port, from wherever it comes;
        // the accepted socket passes here before any byte of it is read.
        curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &FtpTransfer::socketOptions);
        curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, this);
    }
    if (!m_request.listing) {
        // The file's time goes into the import's book, so a repeat asks only whether it changed.
        curl_easy_setopt(handle, CURLOPT_FILETIME, 1L);
        if (m_request.unchangedSince > 0) {
            curl_easy_setopt(handle, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
            curl_easy_setopt(handle, CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(m_request.unchangedSince));
        }
    }
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(handle, CURLOPT_DIRLISTONLY, m_request.listing ? 1L : 0L);
    if (partialMode()) {
        curl_easy_setopt(handle, CURLOPT_FILETIME, 1L);  // MDTM, for the validator
        if (m_request.resumeFrom > 0)
            curl_easy_setopt(handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_request.resumeFrom));
    }
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &FtpTransfer::replyCallback);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &FtpTransfer::writeCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
}

FtpTransfer::~FtpTransfer() {
    if (m_partialFd >= 0) leavePartial();
}

// The directory is changed to in one step as given; a leading "/" is kept by encoding it, since
// the first "/" after the server only separates the path.
std::string FtpTransfer::address() const {
    std::string host = m_request.hostName;
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    std::string directory = m_request.directory;
    if (directory.empty() || directory.back() != '/') directory += '/';
    std::string path = percentEncoded(directory);
    if (path.front() == '/') path = "%2F" + path.substr(1);
    if (!m_request.listing) path += percentEncoded(m_request.fileName);
    return "ftp://" + host + ":" + std::to_string(m_request.port) + "/" + path;
}

CURLcode FtpTransfer::beforeStart() {
    if (!usableInside(m_request.localFile)) {
        m_localFailure = true;
        return CURLE_WRITE_ERROR;
    }
    if (partialMode()) return CURLE_OK;  // the partial file is opened when the server has spoken
    m_file = std::make_unique<QSaveFile>(QString::fromStdString(m_request.localFile));
    if (m_file->open(QIODevice::WriteOnly)) return CURLE_OK;
    m_localFailure = true;
    return CURLE_WRITE_ERROR;
}

// Inside libcurl: an accepted data connection whose peer is not the control connection's is
// refused (libcurl closes it and ends the request with CURLE_ABORTED_BY_CALLBACK).
int FtpTransfer::socketOptions(void* self, curl_socket_t socket, curlsocktype purpose) {
    if (purpose != CURLSOCKTYPE_ACCEPT) return CURL_SOCKOPT_OK;
    auto* transfer = static_cast<FtpTransfer*>(self);
    const char* server = nullptr;
    curl_easy_getinfo(transfer->easy(), CURLINFO_PRIMARY_IP, &server);
    const std::string peer = peerAddress(socket);
    if (server && !peer.empty() && peer == sameFamilyText(server)) return CURL_SOCKOPT_OK;
    transfer->m_foreignPeer = (peer.empty() ? std::string("an unknown address") : peer) + ", the server is " +
                              (server ? std::string(server) : std::string("unknown"));
    return CURL_SOCKOPT_ERROR;
}

std::string FtpTransfer::serverAddress() const {
    const char* server = nullptr;
    curl_easy_getinfo(easy(), CURLINFO_PRIMARY_IP, &server);
    return server ? std::string(server) : std::string();
}

std::string FtpTransfer::localFileError() const {
    const std::string reason = m_file ? m_file->errorString().toStdString() : std::string();
    return "451 Local file could not be written: " + m_request.localFile + (reason.empty() ? "" : ": " + reason);
}

// Inside libcurl: the server's replies on the control connection pass here line by line.
size_t FtpTransfer::replyCallback(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<FtpTransfer*>(self);
    transfer->noteReceived();
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (isFinalReplyLine(line)) transfer->m_lastReply = line;
    // The answers to MDTM and SIZE, which come before the data: the file's validator.
    if (line.starts_with("213 ") && transfer->m_partialFd < 0) {
        transfer->m_validator += (transfer->m_validator.empty() ? "" : "|") + std::string(line);
        // A file that changed since the partial's bytes came ends the attempt before REST.
        const std::string& before = transfer->m_request.resumeValidator;
        if (transfer->m_request.resumeFrom > 0 && !(before.starts_with(transfer->m_validator) &&
                                                    (before.size() == transfer->m_validator.size() ||
                                                     before[transfer->m_validator.size()] == '|'))) {
            transfer->m_mustStartAgain = true;
            return 0;
        }
    }
    return size * count;
}

size_t FtpTransfer::writeCallback(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<FtpTransfer*>(self);
    const size_t length = size * count;
    if (transfer->wasAborted()) return 0;
    transfer->noteReceived();
    if (transfer->m_sizeLimit > 0 && transfer->m_received + static_cast<std::int64_t>(length) > transfer->m_sizeLimit) {
        transfer->m_tooLarge = true;
        return 0;
    }
    // The first data opens the partial file (or, when its name is taken, a temporary file instead).
    if (transfer->partialMode() && transfer->m_partialFd < 0 && !transfer->openPartialNow()) return 0;
    if (transfer->partialMode()) {
        const char* rest = data;
        std::size_t left = length;
        while (left > 0) {
            const ssize_t written = ::write(transfer->m_partialFd, rest, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                transfer->m_localFailure = true;
                return 0;
            }
            rest += written;
            left -= static_cast<std::size_t>(written);
        }
    } else if (transfer->m_file->write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
        transfer->m_localFailure = true;
        return 0;
    }
    transfer->m_received += static_cast<std::int64_t>(length);
    transfer->updateServerSize();
    transfer->m_progressPending = true;
    transfer->scheduleDelivery();
    return length;
}

// libcurl knows the size from the SIZE reply (or the "(n bytes)" of the 150 reply).
void FtpTransfer::updateServerSize() {
    curl_off_t size = -1;
    if (curl_easy_getinfo(easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK && size >= 0)
        m_serverSize = size;
}

// The file's time, and whether it was no later than the copy's: then nothing came, nothing
// replaces the copy, and the request ends here.
bool FtpTransfer::endedUnchanged(CURLcode result) {
    curl_off_t time = -1;
    if (curl_easy_getinfo(easy(), CURLINFO_FILETIME_T, &time) == CURLE_OK && time > 0) m_serverTime = time;
    long unmet = 0;
    curl_easy_getinfo(easy(), CURLINFO_CONDITION_UNMET, &unmet);
    m_unchanged = result == CURLE_OK && unmet != 0 && !wasAborted();
    if (!m_unchanged) return false;
    long reply = 0;
    curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &reply);
    m_resultText = ftpResultText(result, reply, m_lastReply, curlMessage(result));
    m_file.reset();
    return true;
}

void FtpTransfer::progress() {
    if (!m_progressPending) return;
    m_progressPending = false;
    m_reportedReceived = m_received;
    if (onProgress) onProgress(m_received);
}

// The partial file, once the server has named the file's time and size: continued when they are
// what they were when its bytes came, else emptied (the first attempt) or given up (a resume,
// which must start again).
bool FtpTransfer::openPartialNow() {
    const PartialInfo info{m_request.partialURL, m_validator.find("213 ") == std::string::npos ? "" : m_validator};
    if (m_request.resumeFrom > 0) {
        if (info.validator.empty() || info.validator != m_request.resumeValidator ||
            (m_partialFd = openPartial(m_request.partialFile, info, m_request.resumeFrom)) < 0) {
            m_mustStartAgain = true;
            return false;
        }
        ::lseek(m_partialFd, 0, SEEK_END);
        return true;
    }
    m_partialFd = openPartial(m_request.partialFile, info, 0);
    if (m_partialFd >= 0) return true;
    // The name is taken (by a file that is not Pagoro's partial, or by another transfer): the
    // data goes to a temporary file of localFile, as it did before partial files.
    m_request.partialFile.clear();
    m_file = std::make_unique<QSaveFile>(QString::fromStdString(m_request.localFile));
    if (m_file->open(QIODevice::WriteOnly)) return true;
    m_localFailure = true;
    return false;
}

// The whole file takes its name; it is no partial any more.
bool FtpTransfer::commitPartial() {
    if (m_partialFd < 0) {  // an empty file, or one whole already
        if (!openPartialNow()) return false;
        if (!partialMode()) return m_file->commit();
    }
    ::fremovexattr(m_partialFd, PartialAttribute);
    const bool closed = ::close(m_partialFd) == 0;
    m_partialFd = -1;
    if (closed && usableInside(m_request.localFile) &&
        ::rename(m_request.partialFile.c_str(), m_request.localFile.c_str()) == 0)
        return true;
    ::unlink(m_request.partialFile.c_str());
    return false;
}

// Bytes that can be continued stay for the next attempt; others go, and so do the bytes of a file
// too large or of data that came from elsewhere.
void FtpTransfer::leavePartial() {
    struct stat info {};
    const bool keep = m_validator.find("213 ") != std::string::npos && !m_tooLarge && !m_localFailure &&
                      m_foreignPeer.empty() && ::fstat(m_partialFd, &info) == 0 && info.st_size > 0;
    if (!keep) ::unlink(m_request.partialFile.c_str());
    ::close(m_partialFd);
    m_partialFd = -1;
}

void FtpTransfer::finished(CURLcode result) {
    if (endedUnchanged(result)) return;
    updateServerSize();
    // A server that does not take REST, or a partial file longer than the server's file.
    if (m_request.resumeFrom > 0 && (result == CURLE_FTP_COULDNT_USE_REST || result == CURLE_BAD_DOWNLOAD_RESUME))
        m_mustStartAgain = true;
    if (m_mustStartAgain) {
        if (m_partialFd >= 0) ::close(m_partialFd);
        m_partialFd = -1;
        removePartial(m_request.partialFile, m_request.partialURL);
    }
    if (wasAborted()) {
        m_received = m_reportedReceived;
        // A stall ends like a connection that broke: the engine tries again after its rest time.
        m_resultText = stalled() ? "500 No data received within the stall limit" : "426 Connection aborted on request";
    } else if (m_localFailure) {
        m_resultText = localFileError();
    } else if (!m_foreignPeer.empty()) {
        m_resultText = "425 Data connection refused: it came from " + m_foreignPeer;
    } else if (m_tooLarge) {
        m_resultText = "552 Larger than the size limit";
    } else {
        long reply = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &reply);
        m_resultText = ftpResultText(result, reply, m_lastReply, curlMessage(result));
        if (m_mustStartAgain)
            m_resultText = "350 The partial file cannot be continued; fetched again from its start";
        else if (result == CURLE_OK && !(partialMode() ? commitPartial() : m_file && m_file->commit()))
            m_resultText = localFileError();
    }
    if (m_partialFd >= 0) leavePartial();
    m_file.reset();  // without a commit the temporary file goes and localFile stays as it was
}

}  // namespace pagoro

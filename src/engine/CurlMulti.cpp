#include "engine/CurlMulti.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pagoro {

namespace {

// A cookies.txt of a browser holds some thousand lines; this bounds a wrong file named instead.
constexpr std::uintmax_t MaxCookieFileBytes = 16 * 1024 * 1024;

// Marks the time a libcurl multi function is on the stack; nothing may call back into it then.
class InsideCurl {
public:
    explicit InsideCurl(bool& flag) : m_flag(flag) { m_flag = true; }
    ~InsideCurl() { m_flag = false; }

private:
    bool& m_flag;
};

void initialiseCurlOnce() {
    static const bool done = [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) qWarning("libcurl could not be initialised");
        if (!CurlMulti::hasAsynchDns())
            qWarning("this libcurl resolves host names synchronously: a slow lookup blocks the program");
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace

bool CurlMulti::hasAsynchDns() {
    return (curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS) != 0;
}

CurlMulti::CurlMulti(QObject* parent) : QObject(parent) {
    initialiseCurlOnce();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::socketCallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // An HTTP/2 connection carries a few requests at once, not all: one TCP connection alone
    // cannot fill a link with a long round trip, and a mirror fetches many large files.
    curl_multi_setopt(m_multi, CURLMOPT_MAX_CONCURRENT_STREAMS, 4L);
    // The cache of idle connections holds one for every connection slot of the engine: libcurl's
    // own size follows the number of transfers under way, which falls between two batches, and a
    // connection closed then must be opened again for the next file from the same server.
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, static_cast<long>(IdleConnections));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
    // The handles live on the loop's thread alone, so the share needs no lock functions.
    m_cookies = curl_share_init();
    curl_share_setopt(m_cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CurlMulti::~CurlMulti() {
    m_closing = true;
    m_timer.stop();
    // The socket callback still fires in here (for every socket libcurl closes).
    InsideCurl inside(m_insideCurl);
    for (const auto& transfer : m_transfers) curl_multi_remove_handle(m_multi, transfer.first);
    // libcurl says goodbye on idle FTP connections (QUIT) and waits for the answer, blocking, up
    // to two minutes. Connections cut here make that wait end at once.
    for (const curl_socket_t socket : m_openSockets) ::shutdown(socket, SHUT_RDWR);
    curl_multi_cleanup(m_multi);
    m_transfers.clear();
    for (auto& [socket, watch] : m_watches) {
        if (watch.read) watch.read->setEnabled(false);
        if (watch.write) watch.write->setEnabled(false);
    }
    m_watches.clear();
    // A transfer object still alive keeps its easy handle on the share; then the share stays
    // (libcurl refuses to free it in use) rather than leave the handle with a freed one.
    if (curl_share_cleanup(m_cookies) == CURLSHE_IN_USE) m_cookies = nullptr;
}

void CurlMulti::shareCookies(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_SHARE, m_cookies);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // the cookie engine on, no file of its own
}

bool CurlMulti::loadCookieFile(const std::string& path, std::string* failure) {
    if (path.empty()) return true;
    const auto known = m_cookieFiles.find(path);
    if (known != m_cookieFiles.end()) {
        if (failure) *failure = known->second;
        return known->second.empty();
    }
    std::string& reason = m_cookieFiles[path];
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file || !std::filesystem::is_regular_file(path, error)) {
        reason = "error reading cookie file: " + path + " (CookieFile) cannot be read";
    } else if (size > MaxCookieFileBytes) {
        reason = "error reading cookie file: " + path + " (CookieFile) is larger than 16 MB";
    } else {
        // A handle of its own reads the file into the shared store, without a transfer.
        CURL* reader = curl_easy_init();
        curl_easy_setopt(reader, CURLOPT_SHARE, m_cookies);
        curl_easy_setopt(reader, CURLOPT_COOKIEFILE, path.c_str());
        curl_easy_setopt(reader, CURLOPT_COOKIELIST, "RELOAD");
        curl_easy_cleanup(reader);
    }
    if (failure) *failure = reason;
    return reason.empty();
}

void CurlMulti::addBrowserCookies(const std::vector<BrowserCookie>& cookies) {
    if (cookies.empty()) return;
    CURL* writer = curl_easy_init();
    curl_easy_setopt(writer, CURLOPT_SHARE, m_cookies);
    for (const BrowserCookie& cookie : cookies) {
        bool usable = true;
        for (const std::string* field : {&cookie.name, &cookie.value, &cookie.domain, &cookie.path})
            if (field->find_first_of("\t\r\n") != std::string::npos) usable = false;
        if (!usable || cookie.name.empty() || cookie.domain.empty()) continue;
        // One line of a cookies.txt, the form in which libcurl takes a whole cookie with its rules:
        // a domain with a leading dot counts for its subdomains too, a host alone for itself.
        const std::string line = (cookie.httpOnly ? "#HttpOnly_" : "") + cookie.domain + "\t" +
                                 (cookie.domain.front() == '.' ? "TRUE" : "FALSE") + "\t" +
                                 (cookie.path.empty() ? std::string("/") : cookie.path) + "\t" +
                                 (cookie.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(cookie.expires) + "\t" +
                                 cookie.name + "\t" + cookie.value;
        curl_easy_setopt(writer, CURLOPT_COOKIELIST, line.c_str());
    }
    curl_easy_cleanup(writer);
}

void CurlMulti::add(CURL* easy, Completion completion) {
    Q_ASSERT(!m_insideCurl);
    m_transfers[easy] = std::move(completion);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlMulti::openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlMulti::closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    {
        InsideCurl inside(m_insideCurl);
        curl_multi_add_handle(m_multi, easy);
    }
    // libcurl asks for a time-out of 0 to start the transfer; starting it here saves the turn of
    // the event loop that the timer would wait for (the connection is made at once).
    socketAction(CURL_SOCKET_TIMEOUT, 0);
}

void CurlMulti::remove(CURL* easy) {
    Q_ASSERT(!m_insideCurl);
    if (m_transfers.erase(easy) == 0) return;
    InsideCurl inside(m_insideCurl);
    curl_multi_remove_handle(m_multi, easy);
}

int CurlMulti::socketCallback(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlMulti*>(self)->watch(socket, what);
    return 0;
}

curl_socket_t CurlMulti::openSocket(void* self, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD) static_cast<CurlMulti*>(self)->m_openSockets.insert(socket);
    return socket;
}

int CurlMulti::closeSocket(void* self, curl_socket_t socket) {
    static_cast<CurlMulti*>(self)->m_openSockets.erase(socket);
    return ::close(socket);
}

// Runs inside libcurl: only the timer is touched. A new start replaces the pending one.
int CurlMulti::timerCallback(CURLM*, long timeoutMs, void* self) {
    auto* multi = static_cast<CurlMulti*>(self);
    if (timeoutMs < 0 || multi->m_closing)
        multi->m_timer.stop();
    else
        multi->m_timer.start(static_cast<int>(qMin<long>(timeoutMs, 0x7fffffff)));
    return 0;
}

// Runs inside libcurl: only notifiers are touched. A descriptor keeps its one pair of notifiers
// until the next sweep, because libcurl may hand the same number back at once.
void CurlMulti::watch(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        const auto found = m_watches.find(socket);
        if (found == m_watches.end()) return;
        Watch& removed = found->second;
        if (removed.read) removed.read->setEnabled(false);
        if (removed.write) removed.write->setEnabled(false);
        removed.retired = true;
        if (!m_sweepQueued && !m_closing) {
            m_sweepQueued = true;
            QTimer::singleShot(0, this, [this] { sweepRetired(); });
        }
        return;
    }
    m_watches[socket].retired = false;
    const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (reading || m_watches[socket].read) notifier(socket, false)->setEnabled(reading);
    if (writing || m_watches[socket].write) notifier(socket, true)->setEnabled(writing);
}

QSocketNotifier* CurlMulti::notifier(curl_socket_t socket, bool forWriting) {
    std::unique_ptr<QSocketNotifier>& slot = forWriting ? m_watches[socket].write : m_watches[socket].read;
    if (!slot) {
        slot = std::make_unique<QSocketNotifier>(socket, forWriting ? QSocketNotifier::Write : QSocketNotifier::Read);
        const int events = forWriting ? CURL_CSELECT_OUT : CURL_CSELECT_IN;
        connect(slot.get(), &QSocketNotifier::activated, this, [this, socket, events] { socketAction(socket, events); });
    }
    return slot.get();
}

void CurlMulti::socketAction(curl_socket_t socket, int events) {
    int running = 0;
    {
        InsideCurl inside(m_insideCurl);
        curl_multi_socket_action(m_multi, socket, events, &running);
    }
    takeFinished();
}

// The running count does not say which transfer ended; the message queue does.
void CurlMulti::takeFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = m_transfers.find(easy);
        if (found == m_transfers.end()) continue;
        Completion completion = std::move(found->second);
        m_transfers.erase(found);
        {
            InsideCurl inside(m_insideCurl);
            curl_multi_remove_handle(m_multi, easy);
        }
        if (completion) completion(result);
    }
}

// Deletes the notifiers of descriptors libcurl gave up, outside any notifier's own signal.
void CurlMulti::sweepRetired() {
    m_sweepQueued = false;
    std::erase_if(m_watches, [](const auto& entry) { return entry.second.retired; });
}

}  // namespace pagoro

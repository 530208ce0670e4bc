#pragma once
// One libcurl multi handle driven by the Qt event loop: libcurl says which sockets to watch and
// when to wake it; the loop's socket notifiers and one timer call it back. Every transfer runs on
// the thread that owns this object.

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include "engine/CaBundle.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "import/BrowserCookie.h"

class QSocketNotifier;

namespace pagoro {

class CurlMulti : public QObject {
public:
    // Called once when libcurl has finished an easy handle, after it left the multi handle.
    using Completion = std::function<void(CURLcode result)>;

    // Idle connections kept for the next requests: one per connection slot of the engine (50),
    // and as many again for the robots.txt and page-loading requests beside them.
    static constexpr int IdleConnections = 100;

    explicit CurlMulti(QObject* parent = nullptr);
    ~CurlMulti() override;

    // Both are called from the event loop only, never from inside a libcurl callback
    // (transfers run no outside code inside their callbacks, so that holds by construction).
    void add(CURL* easy, Completion completion);
    // Takes a running handle out; its completion is not called.
    void remove(CURL* easy);

    // The certificates the transfers of this multi handle trust beside the system's.
    CaBundle& caBundle() { return m_caBundle; }

    // The run's cookie store: libcurl's cookie engine, shared by every HTTP transfer of this multi
    // handle, so a cookie a server sets goes back to it by RFC 6265 (domain, path, Secure only
    // over HTTPS, expiry). It lives in memory only: nothing writes it anywhere.
    void shareCookies(CURL* easy);
    // Adds the cookies of a Netscape cookies.txt file (setting CookieFile) to the store, once per
    // file and run. False, with the reason, when the file cannot be read or is no such file.
    bool loadCookieFile(const std::string& path, std::string* failure);
    // Adds cookies of the user's browser to the store (an import from that browser); one that
    // could not stand in a cookies.txt line (a tab or line break in a field) is left out.
    void addBrowserCookies(const std::vector<BrowserCookie>& cookies);

    // Whether this libcurl resolves host names without blocking the loop.
    static bool hasAsynchDns();

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read, write;
        bool retired = false;  // libcurl is done with the descriptor; deleted at the next sweep
    };

    static int socketCallback(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int timerCallback(CURLM* multi, long timeoutMs, void* self);
    static curl_socket_t openSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* self, curl_socket_t socket);
    void watch(curl_socket_t socket, int what);
    QSocketNotifier* notifier(curl_socket_t socket, bool forWriting);
    void socketAction(curl_socket_t socket, int events);
    void takeFinished();
    void sweepRetired();

    CaBundle m_caBundle;  // outlives the handles that name its files
    CURLM* m_multi = nullptr;
    CURLSH* m_cookies = nullptr;
    std::map<std::string, std::string> m_cookieFiles;  // loaded file -> why it failed (empty: loaded)
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    std::map<CURL*, Completion> m_transfers;
    std::set<curl_socket_t> m_openSockets;  // every connection libcurl holds, idle ones included
    bool m_insideCurl = false;
    bool m_sweepQueued = false;
    bool m_closing = false;
};

}  // namespace pagoro

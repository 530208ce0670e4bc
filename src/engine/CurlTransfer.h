#pragma once
// The life of one libcurl easy handle on a CurlMulti: started, possibly aborted, and finished with
// exactly one onDone. All events reach their handlers from the event loop, never from inside a
// libcurl callback, and never synchronously from start() or abort(); handlers may call abort(),
// start other transfers and run the event loop. Only onDone may delete the transfer.

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <string>

namespace pagoro {

class CurlMulti;

class CurlTransfer : public QObject {
public:
    ~CurlTransfer() override;
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // The last event of a transfer, also after abort() and failures. The transfer may be
    // deleted from here on (deleteLater, or delete from inside onDone itself).
    std::function<void()> onDone;

    // Starts the transfer once; a transfer aborted before it started does not start.
    void start();
    // Ends the transfer at any time until onDone has run (from the loop, also from its own
    // handlers); onDone follows from the loop. No further progress events are delivered, and
    // data not yet reported by one counts as not received.
    void abort();

    // Before start(): a transfer that receives no byte for this many seconds (0: no limit) is
    // aborted, and stalled() says why. Header and reply lines count as received bytes. One that
    // receives less than a byte a second over as long ends too (libcurl's low-speed limit, a
    // time-out), so a server sending a byte now and then cannot hold a connection for ever.
    void setStallLimit(int seconds);
    bool stalled() const { return m_stalled; }

    // Before start(): server certificates are also checked against the certificates of this PEM
    // file (setting CACertificates; empty: the system's store alone). A file that cannot be used
    // ends the transfer at its start with CURLE_SSL_CACERT_BADFILE and a message naming it.
    void trustCertificates(const std::string& pemFile);
    // Before start(): the transfer takes part in the run's cookie store (CurlMulti::shareCookies),
    // which holds the cookies of this cookies.txt file too (setting CookieFile; empty: none). A
    // file that cannot be read ends the transfer at its start with a message naming it.
    void useCookies(const std::string& cookieFile);

    bool wasAborted() const { return m_aborted; }
    bool isRunning() const { return m_state == State::Running; }
    // libcurl is done with it (or it was aborted); onDone may still be on its way.
    bool isFinished() const { return m_state == State::Finished; }

protected:
    CurlTransfer(CurlMulti& multi, QObject* parent);

    CURL* easy() const { return m_easy; }
    // Safe inside libcurl callbacks: asks the loop for one call of deliver() soon.
    void scheduleDelivery();
    // Safe inside libcurl callbacks: bytes arrived, the stall limit starts again.
    void noteReceived() { m_lastReceived = std::chrono::steady_clock::now(); }
    // libcurl's own words for a failure (its error buffer, else the code's text).
    std::string curlMessage(CURLcode result) const;

    // Hooks. beforeStart: just before the handle joins the multi; a result other than CURLE_OK
    // ends the transfer at once with it. progress: delivers the events gathered since the last
    // call (never after abort). finished: once, before onDone, with libcurl's result (without
    // meaning when wasAborted()).
    virtual CURLcode beforeStart() { return CURLE_OK; }
    virtual void progress() = 0;
    virtual void finished(CURLcode result) = 0;

private:
    enum class State { Idle, Running, Finished };

    void completed(CURLcode result);
    void deliver();
    void checkStall();

    CurlMulti& m_multi;
    CURL* m_easy = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    State m_state = State::Idle;
    CURLcode m_result = CURLE_OK;
    bool m_aborted = false;
    bool m_deliveryQueued = false;
    bool m_delivering = false;   // a progress handler is on the stack
    bool m_deliverAgain = false;  // events came while it ran
    bool m_doneDelivered = false;
    std::chrono::seconds m_stallLimit{0};
    std::chrono::steady_clock::time_point m_lastReceived;
    std::chrono::steady_clock::time_point m_stallCheckDue;
    QTimer m_stallTimer;
    bool m_stalled = false;
    std::string m_trustFailure;  // why the extra certificates cannot be used
    std::string m_cookieFailure;  // why the cookie file cannot be read
};

}  // namespace pagoro

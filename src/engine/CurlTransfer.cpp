#include "engine/CurlTransfer.h"

#include <QPointer>

#include <algorithm>

#include "engine/CurlMulti.h"

namespace pagoro {

namespace {

// A stall check this late found the loop busy elsewhere (a long scan, say), while bytes may have
// been waiting in the socket: they get their turn first, and the check looks again after it.
constexpr std::chrono::milliseconds StallCheckSlack{1000};

}  // namespace

CurlTransfer::CurlTransfer(CurlMulti& multi, QObject* parent)
    : QObject(parent), m_multi(multi), m_easy(curl_easy_init()) {
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] { checkStall(); });
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    // An abort during a slow name lookup must not wait for the resolver thread to return.
    curl_easy_setopt(m_easy, CURLOPT_QUICK_EXIT, 1L);
    // Proxies come from the settings only, never from the environment.
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    // Server certificates are checked against one CA bundle file: the system's, or the combined
    // one of trustCertificates. With the CA directory as well, libcurl builds its certificate
    // store anew (hundreds of certificates, about a megabyte) for every TLS connection; with the
    // bundle alone it keeps one for the whole run.
    curl_easy_setopt(m_easy, CURLOPT_CAPATH, nullptr);
}

void CurlTransfer::setStallLimit(int seconds) {
    m_stallLimit = std::chrono::seconds(seconds > 0 ? seconds : 0);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, seconds > 0 ? 1L : 0L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(seconds > 0 ? seconds : 0));
}

void CurlTransfer::trustCertificates(const std::string& pemFile) {
    m_trustFailure.clear();
    const auto bundle = m_multi.caBundle().bundleFor(pemFile, &m_trustFailure);
    // Empty: libcurl's own bundle (the system's) stays; a null one would mean none at all.
    if (bundle && !bundle->empty()) curl_easy_setopt(m_easy, CURLOPT_CAINFO, bundle->c_str());
}

void CurlTransfer::useCookies(const std::string& cookieFile) {
    m_multi.shareCookies(m_easy);
    m_cookieFailure.clear();
    m_multi.loadCookieFile(cookieFile, &m_cookieFailure);
}

CurlTransfer::~CurlTransfer() {
    if (m_state == State::Running) m_multi.remove(m_easy);
    curl_easy_cleanup(m_easy);
}

void CurlTransfer::start() {
    if (m_state != State::Idle) return;
    m_state = State::Running;
    if (m_stallLimit.count() > 0) {
        noteReceived();
        m_stallCheckDue = m_lastReceived + m_stallLimit;
        m_stallTimer.start(m_stallLimit);
    }
    if (!m_trustFailure.empty()) {
        m_trustFailure.copy(m_errorBuffer, CURL_ERROR_SIZE - 1);
        m_errorBuffer[std::min<std::size_t>(m_trustFailure.size(), CURL_ERROR_SIZE - 1)] = '\0';
        completed(CURLE_SSL_CACERT_BADFILE);
        return;
    }
    if (!m_cookieFailure.empty()) {
        m_cookieFailure.copy(m_errorBuffer, CURL_ERROR_SIZE - 1);
        m_errorBuffer[std::min<std::size_t>(m_cookieFailure.size(), CURL_ERROR_SIZE - 1)] = '\0';
        completed(CURLE_READ_ERROR);
        return;
    }
    const CURLcode prepared = beforeStart();
    if (prepared != CURLE_OK) {
        completed(prepared);
        return;
    }
    m_multi.add(m_easy, [this](CURLcode result) { completed(result); });
}

// Takes effect until onDone has run, even when libcurl has already finished: what had not been
// reported then counts as not received (a header check that aborts must not see the body).
void CurlTransfer::abort() {
    if (m_doneDelivered || m_aborted) return;
    m_aborted = true;
    m_stallTimer.stop();
    if (m_state == State::Idle) m_state = State::Finished;
    scheduleDelivery();
}

void CurlTransfer::checkStall() {
    if (m_state != State::Running || m_aborted) return;
    const auto now = std::chrono::steady_clock::now();
    const auto quiet = now - m_lastReceived;
    std::chrono::steady_clock::duration next = m_stallLimit - quiet;
    if (now - m_stallCheckDue > StallCheckSlack) next = StallCheckSlack;
    if (next <= std::chrono::steady_clock::duration::zero()) {
        m_stalled = true;
        abort();
        return;
    }
    m_stallCheckDue = now + next;
    m_stallTimer.start(std::chrono::ceil<std::chrono::milliseconds>(next));
}

std::string CurlTransfer::curlMessage(CURLcode result) const {
    return m_errorBuffer[0] != '\0' ? std::string(m_errorBuffer) : std::string(curl_easy_strerror(result));
}

void CurlTransfer::scheduleDelivery() {
    if (m_deliveryQueued || m_doneDelivered) return;
    m_deliveryQueued = true;
    QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
}

void CurlTransfer::completed(CURLcode result) {
    if (m_state != State::Running) return;
    m_state = State::Finished;
    m_stallTimer.stop();
    m_result = result;
    // libcurl's low-speed limit and our stall check watch the same seconds: a transfer that got
    // nothing at all for the whole limit stalled, whichever of the two noticed first.
    if (result == CURLE_OPERATION_TIMEDOUT && m_stallLimit.count() > 0 &&
        std::chrono::steady_clock::now() - m_lastReceived >= m_stallLimit)
        m_stalled = true;
    scheduleDelivery();
}

// The one place where handlers run. The handle leaves the multi here after an abort, so that
// an abort from a handler never calls into libcurl while libcurl is on the stack. A handler that
// runs the event loop gets no nested events of its own transfer: they follow once it returns.
void CurlTransfer::deliver() {
    m_deliveryQueued = false;
    if (m_delivering) {
        m_deliverAgain = true;
        return;
    }
    if (!m_aborted && m_state != State::Idle) {
        const QPointer<CurlTransfer> alive(this);
        m_delivering = true;
        progress();
        if (!alive) return;
        m_delivering = false;
        if (m_deliverAgain) {
            m_deliverAgain = false;
            scheduleDelivery();
            return;
        }
    }
    if (m_aborted && m_state == State::Running) {
        m_multi.remove(m_easy);
        m_state = State::Finished;
    }
    if (m_state != State::Finished || m_doneDelivered) return;
    m_doneDelivered = true;
    finished(m_result);
    // A copy: the handler may delete this transfer, and with it onDone.
    const auto done = onDone;
    if (done) done();
}

}  // namespace pagoro

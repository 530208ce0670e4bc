#include "app/HeadlessRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/ConsoleDialogs.h"
#include "app/HeadlessStatus.h"
#include "app/Session.h"
#include "config/LoadConfiguration.h"
#include "engine/DownloadEngine.h"
#include "engine/EngineTexts.h"
#include "import/ImportFlows.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

const char* resultName(TransferResult result) {
    switch (result) {
        case TransferResult::Saved: return "saved";
        case TransferResult::Unchanged: return "unchanged";
        case TransferResult::FromCache: return "from cache";
        case TransferResult::Retried: return "retried";
        case TransferResult::GivenUp: return "given up";
        case TransferResult::Cancelled: return "cancelled";
        case TransferResult::Excluded: return "excluded by robots.txt";
        case TransferResult::Failed: break;
    }
    return "failed";
}

// Prints one line per finished transfer and keeps the tally for the summary.
class ConsoleObserver : public TransferObserver {
public:
    explicit ConsoleObserver(std::ostream& out) : m_out(out) {}
    void transferFinished(const std::string& address, const std::string& localPath, TransferResult result,
                          const TransferReason& reason) override {
        if (result == TransferResult::Retried) return;  // the next attempt reports
        // Addresses and names come from pages and servers: no password and no control byte reaches
        // the terminal. A fourth field says why, when there is something to say.
        m_out << consoleText(address) << "\t" << consoleText(localPath) << "\t" << resultName(result);
        if (!reason.text.empty()) m_out << "\t" << consoleText(reason.text);
        m_out << "\n" << std::flush;
        if (result == TransferResult::Saved || result == TransferResult::Unchanged ||
            result == TransferResult::FromCache) {
            ++succeeded;
        } else if (result == TransferResult::Cancelled && reason.putAside) {
            // Counted once, among the lines put aside for later (the engine's to-do count).
        } else if (result != TransferResult::Excluded) {  // what robots.txt forbids is no failure
            ++failed;
            countReason(reason.kind.empty() ? resultName(result) : reason.kind);
        }
        if (finished) finished();
    }
    // The bytes of all transfers: each slot's count grows while its transfer runs.
    void slotAppeared(int slot, const std::string&, bool) override { m_slotBytes[slot] = 0; }
    void slotBytes(int slot, std::int64_t received) override {
        std::int64_t& last = m_slotBytes[slot];
        bytes += received >= last ? received - last : received;
        last = received;
    }
    std::int64_t bytes = 0;
    void transferNote(const std::string& localPath, const std::string& text) override {
        if (notes) *notes << "Pagoro: " << consoleText(localPath) << ": " << text << "\n" << std::flush;
    }
    void runNote(const std::string& text) override {
        if (notes) *notes << "Pagoro: " << consoleText(text) << "\n" << std::flush;
    }
    std::ostream* notes = nullptr;  // where notes about saved files go
    int succeeded = 0;
    int failed = 0;
    // The failures by the kind of their reason, in the order each kind first came.
    std::vector<std::pair<std::string, int>> failedBy;
    void countReason(const std::string& kind) {
        const auto known = std::find_if(failedBy.begin(), failedBy.end(), [&](const auto& entry) { return entry.first == kind; });
        if (known != failedBy.end())
            ++known->second;
        else
            failedBy.emplace_back(kind, 1);
    }
    std::function<void()> finished;

private:
    std::ostream& m_out;
    std::map<int, std::int64_t> m_slotBytes;
};

// Without a desktop nothing is opened and nothing beeps.
struct QuietShell : Shell {
    void openDirectory(const std::string&) override {}
    void openPage(const std::string&, bool) override {}
    void beep() override {}
};

// SIGTERM and SIGINT end the run the way closing the main window does. The handler only writes
// the signal's number into a pipe, which the event loop watches. A signal takes its handler away
// as it arrives, and the loop puts the earlier handlers back when it reads it: a second signal
// ends the program at once, even while the loop is busy.
class StopSignals {
public:
    StopSignals() {
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        s_writeEnd = m_pipe[1];
        struct sigaction action {};
        action.sa_handler = &StopSignals::handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        ::sigaction(SIGINT, &action, &m_oldInt);
        m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            if (take() != 0 && onSignal) onSignal();
        });
    }
    ~StopSignals() {
        m_notifier.reset();
        restore();
        for (const int fd : m_pipe)
            if (fd >= 0) ::close(fd);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal received so far (0: none); reads what waits in the pipe.
    int take() {
        unsigned char number = 0;
        while (m_pipe[0] >= 0 && ::read(m_pipe[0], &number, 1) == 1) {
            if (m_signal == 0) m_signal = number;
            restore();
        }
        return m_signal;
    }
    std::function<void()> onSignal;  // from the event loop, once per signal

private:
    static void handler(int signal) {
        const int saved = errno;
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &number, 1);
        errno = saved;
    }
    void restore() {
        if (m_restored || m_pipe[1] < 0) return;
        m_restored = true;
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
        ::sigaction(SIGINT, &m_oldInt, nullptr);
    }

    static inline volatile std::sig_atomic_t s_writeEnd = -1;
    int m_pipe[2] = {-1, -1};
    struct sigaction m_oldTerm {}, m_oldInt {};
    bool m_restored = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_signal = 0;
};

// After a stop signal: nothing new starts, the running transfers are cancelled as their panels'
// cancel buttons do, and they and the queued lines go to the to-do list, so the next run takes up
// the work (SaveAborteds decides that for the cancel buttons and the close question only).
void stopRun(DownloadEngine& engine) {
    engine.HaltNewTransfers = true;
    engine.putQueueAside();
    for (int n = 1; n <= DownloadEngine::SlotCount; ++n) {
        const ConnectionSlot* slot = engine.slot(n);
        if (!slot || !slot->busy) continue;
        if (slot->ftp)
            engine.FTPcanceldownload(n, true);
        else if (slot->http)
            engine.canceldownload(n, true);
    }
    engine.stopRendering();
}

// Runs the event loop until no transfer runs and nothing waits in the download list. The check
// follows every finished transfer as soon as the engine has started what comes after it (a
// queued call), so the run ends with its last transfer; a run with none ends at the first turn of
// the loop, and the timer covers whatever else may end it.
void runUntilIdle(DownloadEngine& engine, ConsoleObserver& observer) {
    QEventLoop loop;
    const auto quitWhenIdle = [&] {
        if (engine.ActiveConnections() < 1 && (engine.DownloadQueue.empty() || engine.HaltNewTransfers)) loop.quit();
    };
    observer.finished = [&] { QTimer::singleShot(0, &loop, quitWhenIdle); };
    QTimer::singleShot(0, &loop, quitWhenIdle);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, quitWhenIdle);
    poll.start(50);
    loop.exec();
    observer.finished = nullptr;
}

}  // namespace

int runHeadless(const CommandLine& line, std::ostream& outStream, std::ostream& errStream, bool errIsTerminal) {
    // Whatever the run prints erases a status line drawn on the terminal first.
    StatusLine status(errStream.rdbuf(), errIsTerminal);
    ErasingBuffer outBuffer(outStream.rdbuf(), status), errBuffer(errStream.rdbuf(), status);
    std::ostream out(&outBuffer), err(&errBuffer);
    ConsoleDialogs dialogs(err, line.answerNo);
    QuietShell shell;
    ConsoleObserver observer(out);
    if (!line.quiet) observer.notes = &err;
    NoBrowserBridge browser;
    // "--later" stands for the main window's "later" box: the import goes to the to-do list.
    SessionHooks hooks;
    hooks.later = [later = line.later] { return later; };
    // Without a browser the report mode names the frameset it built.
    hooks.presentReport = [&out](const std::string& page) { out << consoleText(page) << "\n" << std::flush; };
    // A misspelt key would otherwise go unnoticed: its setting silently keeps the default.
    hooks.startup.unknownKey = [&err](const std::string& configuration, const std::string& key) {
        const auto nearest = nearestConfigurationKey(key);
        err << "Pagoro: unknown key \"" << consoleText(key) << "\" in [config] of " << consoleText(configuration)
            << (nearest ? "; did you mean " + *nearest + "?" : std::string()) << " (ignored; it stays in the file)\n";
    };
    hooks.startup.note = [&err](const std::string& text) { err << "Pagoro: " << consoleText(text) << "\n"; };
    Session session({dialogs, shell, observer, browser}, std::move(hooks));
    if (const auto ended = session.startUp(line)) return *ended;

    DownloadEngine& engine = session.engine();
    StopSignals stopSignals;
    bool stopping = false;
    stopSignals.onSignal = [&] {
        if (stopping) return;
        stopping = true;
        err << "Pagoro: " << (stopSignals.take() == SIGINT ? "SIGINT" : "SIGTERM")
            << " received, the run ends; running and queued transfers go to the to-do list\n" << std::flush;
        stopRun(engine);
    };
    if (line.importURL) {
        const std::string title = line.importTitle.value_or(*line.importURL);
        newdragdropdivideClick(session.imports(), *line.importURL, title, true, "");
        if (engine.TotalCount < 1 && engine.ActiveConnections() < 1 && engine.TodoList.empty()) {
            err << "Pagoro: the import of " << consoleText(*line.importURL) << " did not start\n";
            session.FormClose();
            return 2;
        }
    }
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer statusTimer;
    statusTimer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire the ten seconds early
    QObject::connect(&statusTimer, &QTimer::timeout, [&] {
        const RunStatus now{engine.DoneCount, engine.TotalCount, engine.ActiveConnections(), observer.bytes,
                            sinceStart.elapsed()};
        status.show(statusText(now, session.settings.languageFlag()));
    });
    if (!line.quiet) statusTimer.start(errIsTerminal ? RedrawIntervalMs : StatusLineIntervalMs);
    runUntilIdle(engine, observer);
    statusTimer.stop();
    status.erase();
    // The report of new files (ShowReport) follows the last transfer, as in the windows.
    if (!stopping) engine.endBatchNow();
    session.FormClose();
    const int stopSignal = stopSignals.take();
    out << "Pagoro: " << observer.succeeded << " saved, unchanged or from the cache; " << observer.failed
        << " given up or failed; " << std::max(engine.TodoCount, 0) << " put aside for later\n";
    if (!observer.failedBy.empty()) {
        std::string counts;
        for (const auto& [kind, count] : observer.failedBy)
            counts += (counts.empty() ? "" : ", ") + kind + " " + std::to_string(count);
        out << "Pagoro: " << pick(texts::engine::FailedByReason, session.settings.languageFlag(), {consoleText(counts)})
            << "\n";
    }
    if (session.loginsUnprotected()) return 2;
    if (stopSignal != 0) return 128 + stopSignal;
    return observer.failed > 0 ? 1 : 0;
}

}  // namespace pagoro

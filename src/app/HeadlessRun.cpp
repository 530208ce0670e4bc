#include "app/HeadlessRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/ConsoleDialogs.h"
#include "app/Session.h"
#include "engine/DownloadEngine.h"
#include "import/ImportFlows.h"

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
    void transferFinished(const std::string& address, const std::string& localPath, TransferResult result) override {
        if (result == TransferResult::Retried) return;  // the next attempt reports
        m_out << address << "\t" << localPath << "\t" << resultName(result) << "\n" << std::flush;
        if (result == TransferResult::Saved || result == TransferResult::Unchanged ||
            result == TransferResult::FromCache)
            ++succeeded;
        else if (result != TransferResult::Excluded)  // what robots.txt forbids is no failure
            ++failed;
        if (finished) finished();
    }
    int succeeded = 0;
    int failed = 0;
    std::function<void()> finished;

private:
    std::ostream& m_out;
};

// Without a desktop nothing is opened and nothing beeps.
struct QuietShell : Shell {
    void openDirectory(const std::string&) override {}
    void openPage(const std::string&, bool) override {}
    void beep() override {}
};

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

int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& err) {
    ConsoleDialogs dialogs(err, line.answerNo);
    QuietShell shell;
    ConsoleObserver observer(out);
    NoBrowserBridge browser;
    // "--later" stands for the main window's "later" box: the import goes to the to-do list.
    SessionHooks hooks;
    hooks.later = [later = line.later] { return later; };
    // Without a browser the report mode names the frameset it built.
    hooks.presentReport = [&out](const std::string& page) { out << page << "\n" << std::flush; };
    Session session({dialogs, shell, observer, browser}, std::move(hooks));
    if (const auto ended = session.startUp(line)) return *ended;

    DownloadEngine& engine = session.engine();
    if (line.importURL) {
        const std::string title = line.importTitle.value_or(*line.importURL);
        newdragdropdivideClick(session.imports(), *line.importURL, title, true, "");
        if (engine.TotalCount < 1 && engine.ActiveConnections() < 1 && engine.TodoList.empty()) {
            err << "Pagoro: the import of " << *line.importURL << " did not start\n";
            session.FormClose();
            return 2;
        }
    }
    runUntilIdle(engine, observer);
    session.FormClose();
    out << "Pagoro: " << observer.succeeded << " saved, unchanged or from the cache; " << observer.failed
        << " given up or failed; " << std::max(engine.TodoCount, 0) << " put aside for later\n";
    return observer.failed > 0 ? 1 : 0;
}

}  // namespace pagoro

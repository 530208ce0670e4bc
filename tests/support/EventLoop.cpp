#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace pagoro::test {

void ensureCoreApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "pagoro-tests";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: destroying it among the static destructors is not safe.
    new QCoreApplication(argc, argv);
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    ensureCoreApplication();
    if (done()) return true;
    // A real nested loop (not bare processEvents) so that objects deleted later are deleted.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void spinFor(int ms) {
    spinUntil([] { return false; }, ms);
}

}  // namespace pagoro::test

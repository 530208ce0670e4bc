#include "support/HeadlessChromium.h"

#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "support/EventLoop.h"

namespace pagoro::test {

std::string HeadlessChromium::program() {
    const QFileInfo debian(QStringLiteral("/usr/bin/chromium"));
    if (debian.isExecutable()) return debian.filePath().toStdString();
    return QStandardPaths::findExecutable(QStringLiteral("chromium")).toStdString();
}

ChromiumPage HeadlessChromium::dumpDom(const std::string& url, int virtualTimeMs,
                                       std::chrono::milliseconds hardLimit) {
    ensureCoreApplication();
    ChromiumPage page;
    const std::string browser = program();
    if (browser.empty()) {
        page.log = "chromium is not installed";
        return page;
    }
    // A fresh profile per run: nothing remembered from an earlier page, no lock held by another test.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        page.log = "no temporary directory for the browser profile";
        return page;
    }
    const QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--allow-file-access-from-files"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--disable-popup-blocking"),  // a harness may open the page in a window of its own
        QStringLiteral("--user-data-dir=") + profile.path(),
        QStringLiteral("--virtual-time-budget=") + QString::number(virtualTimeMs),
        QStringLiteral("--dump-dom"),
        QString::fromStdString(url),
    };

    QProcess process;
    // Its own process group, so the hard limit ends the renderer and helper processes too.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QString::fromStdString(browser), arguments);
    if (!process.waitForStarted(10000)) {
        page.log = "chromium did not start: " + process.errorString().toStdString();
        return page;
    }
    const qint64 group = process.processId();
    page.ended = process.waitForFinished(static_cast<int>(hardLimit.count()));
    if (!page.ended) {
        // The group leader still runs, so the group is still the one started here.
        ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished(5000);
    }
    page.ended = page.ended && process.exitStatus() == QProcess::NormalExit;
    page.exitCode = page.ended ? process.exitCode() : -1;
    page.dom = process.readAllStandardOutput().toStdString();
    page.log = process.readAllStandardError().toStdString();
    return page;
}

std::string elementText(const std::string& dom, const std::string& id) {
    const std::size_t attribute = dom.find("id=\"" + id + "\"");
    if (attribute == std::string::npos) return {};
    const std::size_t start = dom.find('>', attribute);
    if (start == std::string::npos) return {};
    const std::size_t end = dom.find('<', start + 1);
    std::string text = dom.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += 1)
            text.replace(at, std::string(entity).size(), character);
    }
    return text;
}

std::string fileUrl(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace pagoro::test

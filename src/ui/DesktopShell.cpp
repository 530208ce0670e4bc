#include "ui/DesktopShell.h"

#include "browser/DesktopBrowser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace pagoro {

namespace {

// Local paths become file: addresses so that the desktop opens them with the right program.
QUrl addressOf(const std::string& target) {
    const QString text = QString::fromStdString(target);
    if (text.startsWith('/')) return QUrl::fromLocalFile(text);
    return QUrl(text);
}

}  // namespace

DesktopShell::DesktopShell(DesktopBrowser& browser) : m_browser(&browser) {}

DesktopShell::DesktopShell(std::function<std::string()> browserProgram)
    : m_browserProgram(std::move(browserProgram)) {}

void DesktopShell::openDirectory(const std::string& directory) {
    QDesktopServices::openUrl(addressOf(directory));
}

void DesktopShell::openPage(const std::string& page, bool newWindow) {
    if (m_browser) {
        if (newWindow)
            m_browser->startNewBrowser(page, true);
        else
            m_browser->BrowserOpenHTML(page);
        return;
    }
    const std::string program = m_browserProgram ? m_browserProgram() : std::string();
    if (program.empty()) {
        QDesktopServices::openUrl(addressOf(page));
        return;
    }
    // The page goes as one argument of its own: no shell ever sees it.
    QStringList arguments;
    if (newWindow) arguments << "--new-window";
    arguments << addressOf(page).toString();
    QProcess::startDetached(QString::fromStdString(program), arguments);
}

void DesktopShell::openInDefaultBrowser(const std::string& page) {
    if (m_browser)
        m_browser->StartBrowser(page);
    else
        openPage(page, true);
}

void DesktopShell::beep() { QApplication::beep(); }

}  // namespace pagoro

#include "browser/DesktopBrowser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "browser/BrowserTexts.h"
#include "browser/BrowserText.h"
#include "render/DevToolsClient.h"
#include "browser/FirefoxSession.h"
#include "config/ConfigSettings.h"
#include "platform/AssociatedProgram.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "text/TextCatalogue.h"

namespace pagoro {

namespace {

// The endpoint of the setting; an empty setting asks no browser. An address that is no loopback
// host and port is refused with a message, before anything is contacted.
std::optional<DevToolsClient> endpointOf(const ConfigSettings& settings, Dialogs& dialogs) {
    const std::string& setting = settings.text(Setting::BrowserDebugAddress);
    if (setting.empty()) return std::nullopt;
    const auto address = loopbackDebugAddress(setting);
    if (!address) {
        const char language = settings.languageFlag();
        dialogs.ShowMessageDialog(pick(texts::browser::DebugAddressRefused, language, {setting}), MessageKind::Error,
                                  language, mbOK);
        return std::nullopt;
    }
    return DevToolsClient(*address);
}

// Empty for an unset or refused address as well as for a browser that does not answer or shows no
// usable page; callers treat these alike.
std::optional<DevToolsTarget> frontPageOf(const ConfigSettings& settings, Dialogs& dialogs) {
    const auto endpoint = endpointOf(settings, dialogs);
    if (!endpoint) return std::nullopt;
    return endpoint->frontPage(DesktopBrowser::RequestTimeoutMs);
}

}  // namespace

std::string browserAddressOf(const std::string& document) {
    if (document.starts_with('/'))
        return QUrl::fromLocalFile(QString::fromStdString(document)).toString(QUrl::FullyEncoded).toStdString();
    return normalizeBrowserURL(document);
}

// The profile directory, the program lookup and the home directory are public and get their usual
// values here; a caller may replace them before use.
DesktopBrowser::DesktopBrowser(Dialogs& dialogs)
    : profileDirectory(PagoroDataDir() + "browser-profile/"),
      associatedProgram([](std::string_view extension) { return GetAssociatedProgram(extension); }),
      homeDirectory(QDir::homePath().toStdString()),
      m_dialogs(dialogs) {}

std::optional<BrowserPage> DesktopBrowser::CapURL() {
    if (const auto page = frontPageOf(settings(), m_dialogs))
        return BrowserPage{page->url, browserPageTitle(page->title)};
    return firefoxCurrentPage(homeDirectory);
}

// Follows the order of CapURL, so both speak of the same source. It is also true when neither
// source knows a page.
bool DesktopBrowser::handsOverDocument() {
    if (frontPageOf(settings(), m_dialogs)) return true;
    return !firefoxCurrentPage(homeDirectory);
}

std::vector<BrowserCookie> DesktopBrowser::sessionCookies(const std::string& url) {
    const auto endpoint = endpointOf(settings(), m_dialogs);
    if (!endpoint) return {};
    const auto page = endpoint->frontPage(RequestTimeoutMs);
    if (!page) return {};
    return endpoint->cookies(*page, url, documentAnswerMs);
}

bool DesktopBrowser::saveDocument(const std::string& path) {
    const auto endpoint = endpointOf(settings(), m_dialogs);
    if (!endpoint) return false;
    const auto page = endpoint->frontPage(RequestTimeoutMs);
    // Left before the removal below: without a page the existing file stays untouched.
    if (!page) return false;
    // The file that was there is gone first: when the browser fails, no old copy passes for its page.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    const DocumentAnswer answer = endpoint->document(*page, documentAnswerMs, documentCompleteMs);
    const char language = settings().languageFlag();
    switch (answer.result) {
        case DocumentAnswer::Result::Saved:
            // The declared charset is corrected before writing, because the markup arrives here as
            // UTF-8.
            return replaceFileAtomically(path, declaredUtf8(answer.html), nullptr);
        case DocumentAnswer::Result::NoConnection:
            m_dialogs.ShowMessageDialog(pick(texts::browser::CouldNotOpenLink, language), MessageKind::Error,
                                        language, mbOK);
            return false;
        case DocumentAnswer::Result::Refused:
            m_dialogs.ShowMessageDialog(pick(texts::browser::BrowserError, language, {answer.error}),
                                        MessageKind::Error, language, mbOK);
            return false;
        // A timeout is reported only through the return value, without a message.
        case DocumentAnswer::Result::TimedOut:
            break;
    }
    return false;
}

// A refused or silent endpoint is no failure yet: the document then goes to a newly started
// browser.
bool DesktopBrowser::BrowserOpenHTML(const std::string& document) {
    if (const auto endpoint = endpointOf(settings(), m_dialogs))
        if (endpoint->openInNewTab(browserAddressOf(document), RequestTimeoutMs)) return true;
    return startNewBrowser(document);
}

std::vector<std::string> DesktopBrowser::startArguments(const std::string& program, const std::string& document,
                                                        bool newWindow) const {
    std::vector<std::string> arguments;
    if (isChromiumFamily(program)) {
        if (const auto address = loopbackDebugAddress(settings().text(Setting::BrowserDebugAddress))) {
            arguments.push_back("--remote-debugging-port=" + std::to_string(address->port));
            // A debugging port is opened only on a profile of Pagoro's own, never on the user's usual one.
            arguments.push_back("--user-data-dir=" + profileDirectory);
        }
    }
    if (newWindow) arguments.push_back("--new-window");
    // The address comes last, after the options.
    arguments.push_back(browserAddressOf(document));
    return arguments;
}

bool DesktopBrowser::start(const std::string& program, const std::string& document, bool newWindow) {
    QStringList arguments;
    for (const std::string& argument : startArguments(program, document, newWindow))
        arguments << QString::fromStdString(argument);
    if (isChromiumFamily(program)) {
        // The profile keeps the user's sessions: for the user alone.
        const QString profile = QString::fromStdString(profileDirectory);
        // Created and restricted before the browser starts, so that its first files already land
        // in a directory closed to other users.
        QDir().mkpath(profile);
        QFile::setPermissions(profile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // True means that the process was launched, not that the page is shown. The browser runs on
    // independently of Pagoro.
    return QProcess::startDetached(QString::fromStdString(program), arguments);
}

bool DesktopBrowser::startNewBrowser(const std::string& document, bool newWindow) {
    std::string program = settings().text(Setting::Browser);
    // The lookup may have been replaced by an empty function, and calling one would throw. "htm"
    // stands for web pages in general.
    if (program.empty() && associatedProgram) program = associatedProgram("htm");
    // A program that fails to start leads to the same message as having none.
    if (!program.empty() && start(program, document, newWindow)) return true;
    const char language = settings().languageFlag();
    m_dialogs.ShowMessageDialog(pick(texts::browser::SelectValidBrowser, language), MessageKind::Confirmation,
                                language, mbOK);
    return false;
}

bool DesktopBrowser::hasDesktopBrowser() { return associatedProgram && !associatedProgram("htm").empty(); }

// Unlike startNewBrowser this passes over the Browser setting, so a wrong program there does not
// matter.
bool DesktopBrowser::StartBrowser(const std::string& document) {
    const std::string program = associatedProgram ? associatedProgram("htm") : std::string();
    if (!program.empty() && start(program, document, false)) return true;
    const char language = settings().languageFlag();
    m_dialogs.ShowMessageDialog(pick(texts::browser::NoConnectedBrowser, language), MessageKind::Warning, language,
                                mbOK);
    return false;
}

}  // namespace pagoro

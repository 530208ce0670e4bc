#pragma once
// The user's browser for the import and for the pages Pagoro shows. A Chromium-family browser is
// reached through its debugging endpoint at the address of the setting BrowserDebugAddress (on
// loopback only): the page it shows, that page's document as it holds it (so a page reached with
// cookies, forms or a login is imported exactly as seen), and pages opened in its window. Firefox,
// which has no such endpoint by default, tells its page through its session store; its document is
// fetched from the net instead.
//
// A browser Pagoro starts (BrowserEdit, else the desktop's program for pages) gets the debugging
// port and, for the Chromium family, a profile of Pagoro's own that stays from run to run: the user
// signs in there once, and imports see that session. Programs are started with their arguments
// as a list, never through a shell.

#include <functional>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "import/BrowserBridge.h"

namespace pagoro {

class Dialogs;

class DesktopBrowser final : public BrowserBridge {
public:
    // The settings are the defaults until useSettings names those of the run.
    explicit DesktopBrowser(Dialogs& dialogs);
    void useSettings(const ConfigSettings& settings) { m_settings = &settings; }

    // Title and address of the browser's current page: the front tab of the debugging endpoint
    // when one answers within 1000 ms, else the selected tab of a Firefox session store written in
    // the last minutes. The title keeps only what stands between "[" and "]" when it has a "[".
    std::optional<BrowserPage> CapURL() override;
    // saveBrowserDocument: the current page's document written to the file, replacing it. False
    // without a page, when the browser does not answer within 5 s, or the document is not complete
    // within 15 s.
    bool saveDocument(const std::string& path) override;
    // False when only a Firefox session store knows the page.
    bool handsOverDocument() override;
    // The cookies of the debugging endpoint's browser for the address; none without an endpoint
    // (Firefox's session store holds no cookies).
    std::vector<BrowserCookie> sessionCookies(const std::string& url) override;
    // The desktop's program for pages (associatedProgram "htm") exists.
    bool hasDesktopBrowser() override;
    bool asksRunningBrowser() override { return true; }

    // Shows the file or address in the running browser (a new tab of its window, brought to the
    // front); without a browser answering, starts one with it (startNewBrowser). False when nothing
    // could show it.
    bool BrowserOpenHTML(const std::string& document);
    // Starts the browser program (BrowserEdit, else the desktop's program for "htm") with the
    // document; newWindow asks for a window of its own. Without a program, asks for one.
    bool startNewBrowser(const std::string& document, bool newWindow = false);
    // Starts the desktop's program for "htm" with the document, whatever BrowserEdit says.
    bool StartBrowser(const std::string& document);

    // The arguments a browser program is started with for the document: the Chromium family gets
    // the debugging port of the setting and the profile directory.
    std::vector<std::string> startArguments(const std::string& program, const std::string& document,
                                            bool newWindow) const;

    // The profile of the browsers Pagoro starts; the data directory's "browser-profile/" unless set.
    std::string profileDirectory;
    // The program for an extension; GetAssociatedProgram unless replaced.
    std::function<std::string(std::string_view extension)> associatedProgram;
    // Where Firefox profiles are looked for; the home directory unless set.
    std::string homeDirectory;

    static constexpr int RequestTimeoutMs = 1000;
    // The waits of saveDocument: for the browser's first answer, and for the whole document.
    int documentAnswerMs = 5000;
    int documentCompleteMs = 15000;

private:
    bool start(const std::string& program, const std::string& document, bool newWindow);
    const ConfigSettings& settings() const { return *m_settings; }
    ConfigSettings m_defaults;
    const ConfigSettings* m_settings = &m_defaults;
    Dialogs& m_dialogs;
};

// The address a browser is given for a document: a local path as a file: address, an address as
// it is, both through normalizeBrowserURL.
std::string browserAddressOf(const std::string& document);

}  // namespace pagoro

#pragma once
// The desktop services of the windows build: directories in the file manager, pages in the
// user's browser, the system beep. With the browser bridge, a page for the existing window goes
// to the running browser (started when none answers), one for a new window to a newly started
// browser, and the maker's home page to the desktop's browser.

#include <functional>
#include <string>

#include "platform/Shell.h"

namespace pagoro {

class DesktopBrowser;

class DesktopShell : public Shell {
public:
    // Pages go to the browser bridge.
    explicit DesktopShell(DesktopBrowser& browser);
    // Without the bridge: browserProgram gives the configured browser's command at the moment of
    // the call (empty: the desktop's default browser).
    explicit DesktopShell(std::function<std::string()> browserProgram);
    void openDirectory(const std::string& directory) override;
    void openPage(const std::string& page, bool newWindow) override;
    void openInDefaultBrowser(const std::string& page) override;
    void beep() override;

private:
    DesktopBrowser* m_browser = nullptr;
    std::function<std::string()> m_browserProgram;
};

}  // namespace pagoro

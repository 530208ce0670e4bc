#pragma once
// The desktop services the core uses: the windows build implements them with the desktop
// (xdg-open, the browser, the beep); the headless mode and the tests record or ignore them.

#include <string>

namespace pagoro {

class Shell {
public:
    virtual ~Shell() = default;
    // Shows a directory in the file manager, without waiting for it.
    virtual void openDirectory(const std::string& directory) = 0;
    // Opens a page in the browser; newWindow asks for a new browser window.
    virtual void openPage(const std::string& page, bool newWindow) = 0;
    // Opens a page in the desktop's own program for pages, whatever browser Pagoro is set to use.
    virtual void openInDefaultBrowser(const std::string& page) { openPage(page, true); }
    // The system's default beep.
    virtual void beep() = 0;
};

}  // namespace pagoro

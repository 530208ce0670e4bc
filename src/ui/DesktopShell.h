#pragma once
// The desktop services of the windows build: directories in the file manager, pages in the
// user's browser (the configured program, else the desktop's default), the system beep.

#include <functional>
#include <string>

#include "platform/Shell.h"

namespace pagoro {

class DesktopShell : public Shell {
public:
    // browserProgram gives the configured browser's command at the moment of the call (empty:
    // the desktop's default browser).
    explicit DesktopShell(std::function<std::string()> browserProgram);
    void openDirectory(const std::string& directory) override;
    void openPage(const std::string& page, bool newWindow) override;
    void beep() override;

private:
    std::function<std::string()> m_browserProgram;
};

}  // namespace pagoro

#pragma once
// Opening a generated report page in the browser.

#include <string>

namespace pagoro {

class ConfigSettings;
class Shell;

// The keys held down when the user chose the command; the windows read them, the core cannot.
struct ReportKeys {
    bool shift = false;  // generate, but do not open the browser
    bool ctrl = false;   // open a new browser window even when the existing one is to be used
};

// Opens the page (a local path; the shell makes its file: address) in the running browser window
// when the option "use existing Browser window" is on (SlideShowNewWindow off) and Ctrl is not
// held, otherwise in a new browser window. Nothing happens while Shift is held.
void showreport(const std::string& page, const ConfigSettings& settings, Shell& shell, ReportKeys keys = {});

}  // namespace pagoro

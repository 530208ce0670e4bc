#pragma once
// The help: one HTML page per language (help/en/index.html, help/de/index.html) with an anchor
// "ctx-N" for every help context N the windows use, opened in the browser at that anchor.

#include <span>
#include <string>

#include "platform/Shell.h"

namespace pagoro {

// Help contexts of the windows and of the pages of the configuration window.
namespace helpcontext {
inline constexpr int MainWindow = 1;
inline constexpr int ButtonBar = 3;
inline constexpr int ConfigWindow = 20;
inline constexpr int ImportPage = 21;
inline constexpr int DownloadPage = 22;
inline constexpr int TypesPage = 23;  // also the file type dialog
inline constexpr int SavePage = 24;
inline constexpr int FinishPage = 25;
inline constexpr int MiscPage = 26;
inline constexpr int SaveCfgButton = 28;
inline constexpr int ProxiesPage = 29;
inline constexpr int ReportPage = 30;
inline constexpr int PermanentLinks = 31;
inline constexpr int LinkEditor = 33;
inline constexpr int FileManager = 34;
}  // namespace helpcontext

// Every help context that has an anchor in the help pages.
std::span<const int> helpContexts();

class HelpPages {
public:
    // directory: the help directory (with the "en/" and "de/" pages); empty: helpDirectory().
    explicit HelpPages(Shell& shell, std::string directory = {});

    // Opens the page of the language ('g' German, else English) at the context's anchor.
    void showHelp(int context, char language) const;
    // The address showHelp opens: a file: URL with the fragment "ctx-N".
    std::string pageAddress(int context, char language) const;

    // "help/" beside the program when it holds the pages, else the docs/help/ of the source tree
    // the program was built from (a run from the build directory).
    static std::string helpDirectory();

private:
    Shell& m_shell;
    std::string m_directory;
};

}  // namespace pagoro

/*
 * Turns a help context number and a language letter into a file: URL and hands it to the shell to
 * open. The help directory is settled once, in the constructor, and kept there with a trailing
 * slash because page paths are made by plain concatenation. Each address is then built afresh from
 * that directory.
 */
#include "ui/HelpPages.h"

#include <QUrl>
#include <array>
#include <filesystem>

#include "platform/Environment.h"

namespace pagoro {
namespace {

constexpr std::array Contexts{
    helpcontext::MainWindow,     helpcontext::ButtonBar,    helpcontext::ConfigWindow,
    helpcontext::ImportPage,     helpcontext::DownloadPage, helpcontext::TypesPage,
    helpcontext::SavePage,       helpcontext::FinishPage,   helpcontext::MiscPage,
    helpcontext::SaveCfgButton,  helpcontext::ProxiesPage,  helpcontext::ReportPage,
    helpcontext::PermanentLinks, helpcontext::LinkEditor,   helpcontext::FileManager};

// The directory must already end in a slash. Only the English page is looked for, and the
// error_code overload turns a failed lookup into false instead of an exception.
bool holdsHelpPages(const std::string& directory) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(directory + "en/index.html", ignored);
}

// docs/help/ of the source tree, found from this file's own place in it (src/ui/).
std::string sourceTreeHelpDirectory() {
    // Three steps up from /p/src/ui/HelpPages.cpp lead to /p, which gives /p/docs/help/.
    const std::filesystem::path source(__FILE__);
    return (source.parent_path().parent_path().parent_path() / "docs" / "help").string() + "/";
}

}  // namespace

std::span<const int> helpContexts() {
    return Contexts;
}

HelpPages::HelpPages(Shell& shell, std::string directory)
    : m_shell(shell), m_directory(directory.empty() ? helpDirectory() : std::move(directory)) {
    if (m_directory.back() != '/') m_directory += '/';
}

std::string HelpPages::helpDirectory() {
    const std::string besideProgram = ProgramDir() + "help/";
    if (holdsHelpPages(besideProgram)) return besideProgram;
    return sourceTreeHelpDirectory();
}

std::string HelpPages::pageAddress(int context, char language) const {
    const std::string page = m_directory + (language == 'g' ? "de" : "en") + "/index.html";
    QUrl address = QUrl::fromLocalFile(QString::fromStdString(page));
    address.setFragment(QStringLiteral("ctx-%1").arg(context));
    return address.toString(QUrl::FullyEncoded).toStdString();
}

void HelpPages::showHelp(int context, char language) const {
    m_shell.openPage(pageAddress(context, language), false);
}

}  // namespace pagoro

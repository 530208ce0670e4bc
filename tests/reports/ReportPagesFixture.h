#pragma once
// A small download tree for the report page tests: a program directory with the logo, a data
// directory with a group log, a configuration file, a download directory with day directories, import directories and
// permanent files, all with fixed time stamps, and the context the page writers are called with.
// The expected pages live in tests/reports/fixtures/ as templates (see expandTemplate).

#include <QDateTime>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "platform/Environment.h"
#include "reports/ReportContext.h"
#include "reports/ReportPageContext.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro::test {

// Sets the modification time of a file or directory (local time).
void setModified(const std::string& path, const QDateTime& time);
QDateTime at(int year, int month, int day, int hour = 12);

// The system's answers the pages depend on: US dates (12/26/1998).
struct ReportEnvironment : Environment {
    QLocale locale() const override { return QLocale(QLocale::English, QLocale::UnitedStates); }
};

class ReportTree {
public:
    ReportTree();

    // An import directory with its "Pagoro.url" and, unless document is empty, the saved page.
    // The directory gets the time stamp (stamped by stamp()).
    void addImport(const std::string& day, const std::string& importDir, const std::string& url,
                   const std::string& document, const QDateTime& time);
    // Any file below the root; its time stamp is set at once.
    void addFile(const std::string& relativePath, const QDateTime& time, const std::string& content = "x");
    // Records a time stamp for a directory below the root, set by stamp().
    void stampLater(const std::string& relativeDirectory, const QDateTime& time);
    // Sets every recorded directory time stamp; call after the last file was added.
    void stamp();

    // The standard tree: two day directories with imports (one needing the converted script name,
    // one with "#" in its name), one without any, permanent files with a numbered copy, and two
    // further configurations in the group log.
    void buildStandard();

    ReportPageContext context();
    // "<file>": the file below the root, empty when missing.
    std::string read(const std::string& relativePath) const { return m_temp.read(relativePath); }
    bool exists(const std::string& relativePath) const;

    TempDirectory m_temp;
    std::string root, programDir, dataDir, downloadDir, configFile;
    ConfigSettings settings;
    ScriptedDialogs dialogs;
    ReportContext logs;
    std::vector<std::string> permanentList;
    bool windowsEnabled = true;
    std::vector<bool> enableCalls;

private:
    ReportEnvironment m_environment;
    ScopedEnvironment m_useEnvironment{m_environment};
    std::vector<std::pair<std::string, QDateTime>> m_stamps;
};

// The settings a template is expanded for.
struct PageVariant {
    char language;  // 'e' or 'g'
    int fontSize;   // ReportFontSize
    int frame;      // ReportFrame: 0 left, 1 right
};

// Expands a page template of tests/reports/fixtures/: "{{english|german}}" picks the language,
// "@SIZE@" and "@SIZE+1@" are the font sizes as the font line writes them (-2, +1, 0), "@FRAMES@"
// the three frameset lines of the frame side, "@ROOT@" the tree's root without its leading "/";
// lines end with CR LF.
std::string expandTemplate(const std::string& text, const PageVariant& variant, const std::string& root);

// The directory of the expected pages.
std::string fixturesDir();

// The relative paths of all files below a directory, sorted.
std::vector<std::string> filesBelow(const std::string& directory);

}  // namespace pagoro::test

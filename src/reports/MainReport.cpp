#include "reports/MainReport.h"

#include <memory>

#include "platform/FileSystem.h"
#include "platform/SharedFileLock.h"
#include "reports/ReportPageCreationError.h"
#include "reports/GroupLog.h"
#include "reports/LogLines.h"
#include "reports/ReportHtml.h"
#include "reports/ReportPageFile.h"
#include "reports/ReportPageTexts.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

void makeMainReport(const ReportPageContext& context) {
    // The page follows the group log as read now; another run changing the log waits until the
    // page is written, so the last page written lists every configuration. A message about a
    // page not written comes after the lock is let go: it may wait for the user.
    auto lock = std::make_unique<SharedFileLock>(context.logs.DataDir);
    std::vector<std::string> lines = {"<HTML><HEAD>",
                                      std::string(GeneratorLine),
                                      "<TITLE>Report</TITLE>",
                                      "</HEAD>",
                                      "<body text=\"#FFFFFF\" bgcolor=\"#000099\" link=\"#99FF99\" "
                                      "vlink=\"#CCCCCC\" alink=\"#FFCC33\">",
                                      fontLine(context.settings.integer(Setting::ReportFontSize)),
                                      pick(texts::reportpages::ConfigurationsHeading, context.language())};
    const std::vector<std::string> records =
        readLogLines(GroupLog(context.logs.DataDir, context.logs.Group));
    // Opened inside the list frame: the links carry no target, so a configuration's import list
    // replaces this page there. Configurations without a generated report are left out.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const std::string directory = withTrailingSlash(getField(*record, ";", "", 1));
        if (directory.empty() || sizeOfFile(directory + "report.htm") < 0) continue;
        lines.push_back("<nobr><A HREF=\"" + htmlLink(backslashToSlash(getlocalname(directory))) +
                        "report.htm\">" + htmlText(fileNamePart(getField(*record, ";", "", 0))) +
                        "</A></nobr><BR>");
        lines.push_back("<BR>");
    }
    lines.insert(lines.end(), {"</BODY>", "</HTML>"});
    const std::string page = GroupPage(context.logs.DataDir, context.logs.Group);
    const bool saved = savePage(page, lines);
    lock.reset();
    if (!saved) erstellungsfehler(page, context.dialogs, context.language());
}

}  // namespace pagoro

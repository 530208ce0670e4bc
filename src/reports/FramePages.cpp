#include "reports/FramePages.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "reports/ReportPageCreationError.h"
#include "reports/ReportConstants.h"
#include "reports/ReportHtml.h"
#include "reports/ReportPageFile.h"
#include "reports/ReportPageTexts.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

namespace tx = texts::reportpages;

// Turns the two frames into two windows: the list 150 pixels wide at the left edge, the content
// page in a window of its own beside it. The blanks at the line ends are part of the page.
const char* const SplitFramesScript[] = {
    "<script language=\"JavaScript\">   ",
    "<!--                      ",
    "function singleframes() {         ",
    "    temprechts=parent.rechts.location.href;   ",
    "    templinks=parent.links.location.href;     ",
    "    top.location.href=templinks;   ",
    "    top.name=\"links\";         ",
    "    top.moveTo(0,0);          ",
    "    top.resizeTo(150,screen.availHeight);  ",
    "    rechts2 = window.open(temprechts,\"rechts2\",\"width=100,height=100,scrollbars=yes,location=yes,"
    "toolbar=yes,resizable=yes\");  ",
    "    rechts2.name=\"rechts\";     ",
    "    rechts2.moveTo(150,0);     ",
    "    rechts2.resizeTo(screen.availWidth-150,screen.availHeight);  ",
    "}           ",
    "// -->    ",
    "</script>  ",
};

std::vector<std::string> framesetPage(const ReportPageContext& context) {
    std::vector<std::string> lines = {
        "<HTML><HEAD>",
        std::string(GeneratorLine),
        // A frameset opened inside another frame reloads itself as the whole window.
        "<script language=\"JavaScript\">",
        "<!-- ",
        "function loadtotop() {",
        "  top.location.href=document.location.href;",
        "}",
        "if (self.parent.frames.length != 0)",
        "  setTimeout('loadtotop()', 100);",
        "// -->",
        "</script>",
        "<TITLE>Torvale's Pagoro - Report</TITLE>",
    };
    // The two sources are relative to the frameset and must stay the names under which
    // writeFramePages saves the pages.
    const std::string listFrame = "  <FRAME SRC=\"report.htm\" NAME=\"links\">";
    const std::string contentFrame = "  <FRAME SRC=\"empty.htm\" NAME=\"rechts\">";
    // A browser fills the columns in the order of the FRAME lines, so the widths and the frames
    // swap together. The list keeps its 150 pixels on either side: at the left for 0, at the right
    // for any other value.
    if (context.settings.integer(Setting::ReportFrame) == 0) {
        lines.insert(lines.end(), {"<FRAMESET COLS=\"150,*\" >", listFrame, contentFrame});
    } else {
        lines.insert(lines.end(), {"<FRAMESET COLS=\"*,150\" >", contentFrame, listFrame});
    }
    lines.insert(lines.end(), {"</FRAMESET>", "</HEAD>", "<BODY>", "</BODY>", "</HTML>"});
    return lines;
}

std::vector<std::string> placeholderList(const ReportPageContext& context, bool inDownloadDir) {
    std::vector<std::string> lines = {"<HTML><HEAD>",
                                      std::string(GeneratorLine),
                                      "<TITLE>Report</TITLE>",
                                      "</HEAD>",
                                      bodyLine(context.settings),
                                      fontLine(context.settings.integer(Setting::ReportFontSize))};
    // Only the list in the download directory leads on to the configurations; any other report
    // directory gets the message alone.
    if (inDownloadDir) {
        for (std::string& line : configurationsLink(context, "\">", "</A></nobr><BR><HR>"))
            lines.push_back(std::move(line));
    }
    // The configuration's name becomes part of the page, so it goes through htmlText before it is
    // put into the message.
    lines.push_back(pick(tx::NoEntriesFound, context.language(), {htmlText(configurationName(context))}));
    lines.insert(lines.end(), {"</BODY>", "</HTML>"});
    return lines;
}

// The logo linked to the maker's home page. An exported report gets a copy of the picture, so that
// it is complete without the program directory.
std::string logoLine(const std::string& reportDirectory, bool inDownloadDir,
                     const ReportPageContext& context) {
    const std::string logo = reportLogoFile(context.logs.ProgramDir);
    std::string source;
    if (inDownloadDir) {
        const std::string canonical = ShortFilename(logo);
        source = getURLfromFILE(canonical.empty() ? logo : canonical);
    } else {
        std::error_code ignored;
        if (usableInside(reportDirectory + std::string(PagoroLogoFile)))
            std::filesystem::copy_file(logo, reportDirectory + std::string(PagoroLogoFile),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        source = std::string(PagoroLogoFile);
    }
    return "<a href=\"" + std::string(PagoroHomePage) + "\"><IMG SRC=\"" + htmlLink(source) +
           "\" BORDER=0 ></A><HR><blockquote>";
}

std::vector<std::string> startPage(const std::string& reportDirectory, bool inDownloadDir,
                                   const ReportPageContext& context) {
    std::vector<std::string> lines = {"<HTML><HEAD>", std::string(GeneratorLine), "<TITLE>Report</TITLE>"};
    // The length comes from the array itself, so script lines can be added or removed without
    // adjusting a count.
    lines.insert(lines.end(), std::begin(SplitFramesScript), std::end(SplitFramesScript));
    lines.insert(lines.end(),
                 {"</HEAD>", "<body text=\"#000000\" bgcolor=\"#FFFFFF\" link=\"#0000EE\">",
                  fontLine(context.settings.integer(Setting::ReportFontSize) + 1),
                  logoLine(reportDirectory, inDownloadDir, context), "<font size=+3>Report</font><HR>",
                  pick(tx::StartPageHint, context.language()),
                  // The link that splits the frames is offered only while the page is in the frameset.
                  "<script language=\"JavaScript\">", "<!--", "if (self.parent.frames.length != 0)", "  {",
                  pick(tx::SplitFramesLink, context.language()), "}", "// -->", "</script>",
                  "</blockquote></BODY>", "</HTML>"});
    return lines;
}

// Saves the page; a failure is reported.
bool saveReported(const std::string& path, const std::vector<std::string>& lines,
                  const ReportPageContext& context) {
    // The failure is reported here, so callers just pass the false on and do not report it again.
    if (savePage(path, lines)) return true;
    erstellungsfehler(path, context.dialogs, context.language());
    return false;
}

}  // namespace

std::string reportLogoFile(const std::string& programDir) {
    const std::string besideProgram = programDir + std::string(PagoroLogoFile);
    // A negative size means that the file cannot be found; an empty file still counts as present.
    // The name is joined directly, so programDir has to end in "/".
    if (sizeOfFile(besideProgram) >= 0) return besideProgram;
    const std::string inSourceTree = PAGORO_SOURCE_LOGO;
    // With neither picture there, the path beside the program is returned all the same. The result
    // is therefore no proof that the file exists, and logoLine copes with a missing one.
    return sizeOfFile(inSourceTree) >= 0 ? inSourceTree : besideProgram;
}

bool writeFramePages(const std::string& reportDirectory, const ReportPageContext& context) {
    // The page names are appended directly below, so the slash has to be there first.
    const std::string directory = withTrailingSlash(reportDirectory);
    const bool inDownloadDir = isDownloadDir(directory, context.logs);
    // The pages and the copy of the logo need the directory. A failure here returns without a
    // report, unlike a page that cannot be saved.
    if (!forceDirectories(directory)) return false;
    if (!saveReported(directory + (inDownloadDir ? "all.htm" : "index.htm"), framesetPage(context), context))
        return false;
    // An existing report.htm may hold the real list and is never overwritten here. A missing one
    // is filled in so that the list frame has a page to load.
    if (sizeOfFile(directory + "report.htm") < 0 &&
        !saveReported(directory + "report.htm", placeholderList(context, inDownloadDir), context))
        return false;
    // The start page is written anew on each call, like the frameset, so a changed language or
    // font size reaches it; a placeholder list from an earlier call stays as it was.
    return saveReported(directory + "empty.htm", startPage(directory, inDownloadDir, context), context);
}

}  // namespace pagoro

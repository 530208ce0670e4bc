// The generated report loaded in headless Chromium, from an import as it lies on disk to the
// picture shown by the slide show: the frameset with both frames, the import list, the day page,
// the imported page in the content frame, and the slide show of that page.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <chrono>
#include <string>

#include "config/ConfigSettings.h"
#include "import/ImportReportRecord.h"
#include "platform/DateTimeText.h"
#include "platform/Environment.h"
#include "reports/ReportContext.h"
#include "reports/ReportCreator.h"
#include "reports/ReportLists.h"
#include "reports/ReportLogs.h"
#include "reports/ReportPageContext.h"
#include "support/HeadlessChromium.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

struct ChristmasEve : Environment {
    QDateTime now() const override { return QDateTime(QDate(1998, 12, 24), QTime(12, 0)); }
    QLocale locale() const override { return QLocale(QLocale::English, QLocale::UnitedStates); }
};

// The harness opens the frameset in a window of its own, as the browser shows it to the user (in a
// frame of the harness, the frameset's script would reload it over the harness), and follows the
// links a user would click: the day, the imported page, its slide show and the show's >>>.
constexpr const char* HarnessScript = R"(var report = window.open('dl/all.htm', 'report');
function frame(name) { return report.frames[name]; }
async function run() {
  await until('the frames', function () { return loaded(report) && loaded(frame('links')) && loaded(frame('rechts')); });
  note('window ' + tail(report.location.href) + ' with ' + report.frames.length + ' frames');
  note('frames ' + tail(frame('links').location.href) + ' + ' + tail(frame('rechts').location.href));
  note('content says ' + frame('rechts').document.querySelector('font[size="+3"]').textContent);
  note('list ' + anchors(frame('links')));
  click(frame('links'), '@DAY@');
  await until('the day page', function () { return loaded(frame('links'), '@DAY@/report.htm'); });
  note('day page ' + anchors(frame('links')));
  click(frame('links'), 'Daily news');
  await until('the imported page', function () { return loaded(frame('rechts'), 'Daily news/index.htm'); });
  note('content ' + frame('rechts').document.getElementById('headline').textContent);
  click(frame('links'), 'S');
  await until('the slide show', function () { return loaded(frame('links'), 'Daily news/PagoroSL.htm'); });
  note('slide show ' + anchors(frame('links')));
  frame('links').document.querySelector('input[value=">>>"]').click();
  await until('a picture', function () { return loaded(frame('rechts')) && tail(frame('rechts').location.href).endsWith('.jpg'); });
  note('content ' + tail(frame('rechts').location.href));
  note('done');
}
run().catch(function (e) { note('failed ' + e); });
</script></body></html>
)";

TEST(ReportBrowserTest, FramesetShowsTheImportListTheDayPageTheImportAndItsSlideShow) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    ChristmasEve christmasEve;
    ScopedEnvironment useDay(christmasEve);
    test::TempDirectory temp;
    const std::string downloadDir = temp.path() + "dl/";
    temp.write("prog/pagoro.gif", "GIF89a");
    temp.write("cfg/news.pgr", "[config]\r\n");

    // An import of today as the import flows leave it: the shortcut, the saved page, its linked
    // pictures, and the record waiting for today's report.log.
    const std::string day = textToFilename(formatShortDate(QDate(1998, 12, 24)));
    const std::string importDir = "dl/" + day + "/Daily news/";
    temp.write(importDir + "Pagoro.url", "[InternetShortcut]\r\nURL=http://news.example/index.htm\r\n");
    const std::string page = temp.write(
        importDir + "index.htm",
        "<HTML><HEAD><TITLE>Daily news</TITLE></HEAD><BODY><H1 id=\"headline\">Saved headline</H1>\r\n"
        "<A HREF=\"index.htm-links/first.jpg\">first</A> <A HREF=\"index.htm-links/second.jpg\">second</A>\r\n"
        "</BODY></HTML>\r\n");
    temp.write(importDir + "index.htm-links/first.jpg", "not really a picture");
    temp.write(importDir + "index.htm-links/second.jpg", "not really a picture");

    test::ScriptedDialogs dialogs;
    ConfigSettings settings;
    settings.setBool(Setting::SlideShow, true);
    ReportContext logs;
    logs.DownloadDir = downloadDir;
    logs.ProgramDir = temp.path() + "prog/";
    logs.DataDir = temp.path() + "data/";
    logs.ConfigFileName = temp.path() + "cfg/news.pgr";
    logs.LanguageFlag = settings.languageFlag();
    logs.dialogs = &dialogs;
    connectReportPages(logs, settings, dialogs);
    ReportLists lists;
    lists.PendingImportLines.push_back(importReportRecord(QDate(1998, 12, 24), page, downloadDir, "Daily news"));
    ASSERT_EQ(savereportlists(lists, logs), downloadDir + day + "/report.log");

    ReportPageContext context{logs, settings, dialogs};
    context.SelectedPatterns = "*.jpg;*.jpeg;*.gif;*.jpe;";
    ASSERT_TRUE(reportcreator(false, downloadDir, false, context));
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front().text;
    std::string harness = std::string(test::ReportHarnessStart) + HarnessScript;
    for (std::size_t at; (at = harness.find("@DAY@")) != std::string::npos;) harness.replace(at, 5, day);
    temp.write("harness.htm", harness);

    const auto started = std::chrono::steady_clock::now();
    const test::ChromiumPage result = test::HeadlessChromium::dumpDom(test::fileUrl(temp.path() + "harness.htm"), 20000);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(result.ended) << result.log;
    EXPECT_EQ(test::elementText(result.dom, "log"),
              "window dl/all.htm with 2 frames\n"
              "frames dl/report.htm + dl/empty.htm\n"
              "content says Report\n"
              "list Configurations | " + day + "\n"
              "day page Importlist | D | S | Daily news\n"
              "content Saved headline\n"
              "slide show " + day + " | index.htm-links/first.jpg | index.htm-links/second.jpg\n"
              "content index.htm-links/first.jpg\n"
              "done\n")
        << "browser run took " << seconds << " s\n"
        << result.dom;
}

}  // namespace
}  // namespace pagoro

// A day copied to an empty directory outside the download directory is a report of its own that
// a browser shows offline: its frameset, its import list, the day page and the copied page.

#include <gtest/gtest.h>

#include <filesystem>

#include "FilesFixture.h"
#include "files/ExportModel.h"
#include "support/HeadlessChromium.h"

namespace pagoro {
namespace {

// The test exports one day with ExportModel and has a headless Chromium use the result as a reader
// would. The script is the second half of a harness page; until, note, loaded, click and the other
// helpers it calls come from the start put in front of it. It opens the exported index.htm in a
// window, clicks from the day to the page to the page's link, and notes each stage in a log. The
// test then compares the whole log.
constexpr const char* HarnessScript = R"(var report = window.open('export/index.htm', 'report');
function frame(name) { return report.frames[name]; }
async function run() {
  await until('the frames', function () { return loaded(report) && loaded(frame('links')) && loaded(frame('rechts')); });
  note('window ' + tail(report.location.href) + ' with ' + report.frames.length + ' frames');
  note('frames ' + tail(frame('links').location.href) + ' + ' + tail(frame('rechts').location.href));
  note('list ' + anchors(frame('links')));
  click(frame('links'), 'D1');
  await until('the day page', function () { return loaded(frame('links'), 'D1/report.htm'); });
  click(frame('links'), 'News');
  await until('the copied page', function () { return loaded(frame('rechts'), 'News/index.htm'); });
  note('content ' + frame('rechts').document.body.textContent.trim());
  frame('rechts').document.querySelector('a').click();
  await until('its link', function () { return loaded(frame('rechts'), 'index.htm-links/more.htm'); });
  note('link ' + frame('rechts').document.body.textContent.trim());
  note('done');
}
run().catch(function (e) { note('failed ' + e); });
</script></body></html>
)";

TEST(ExportBrowserTest, ACopiedDayIsABrowsableReportOfItsOwn) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    test::FilesTree tree;
    tree.buildStandard();
    // This replaces the standard page, so the text and link the script looks for are known here.
    tree.write("dl/D1/News/index.htm",
               "<HTML><HEAD><TITLE>News</TITLE></HEAD><BODY>Saved news <A HREF=\"index.htm-links/more.htm\">more</A>"
               "</BODY></HTML>");
    tree.write("dl/D1/News/index.htm-links/more.htm", "<HTML><BODY>More news</BODY></HTML>");
    const std::string destination = tree.root + "export/";
    // The answer for the destination dialog has to be ready before setAction(Copy), which asks for
    // it.
    tree.dialogs.files = {destination};
    ReportPageContext context = tree.context();
    ExportModel model(context);
    model.fill();
    model.setAction(ExportAction::Copy);
    // A child index of -1 selects the whole day.
    ASSERT_TRUE(model.select({findTopNode(model.left(), "D1"), -1}));
    ASSERT_TRUE(model.WeiterButtonClick());
    ASSERT_TRUE(std::filesystem::exists(destination + "index.htm"));
    // The harness lies beside export/, because the script opens that directory by a relative
    // address.
    tree.write("harness.htm", std::string(test::ReportHarnessStart) + HarnessScript);

    const test::ChromiumPage result =
        test::HeadlessChromium::dumpDom(test::fileUrl(tree.root + "harness.htm"), 20000);
    // The browser must have ended by itself; otherwise the log below may be cut short.
    ASSERT_TRUE(result.ended) << result.log;
    // The list names D1 alone, though the tree also has other days. A step that throws would give
    // a "failed" line in place of "done".
    EXPECT_EQ(test::elementText(result.dom, "log"),
              "window export/index.htm with 2 frames\n"
              "frames export/report.htm + export/empty.htm\n"
              "list D1\n"
              "content Saved news more\n"
              "link More news\n"
              "done\n")
        << result.dom;
}

}  // namespace
}  // namespace pagoro

// What a saved file makes out of date: its day page and the nearest slide show above it, never
// the file itself, whether the path is named as the run names the download directory or not.

#include <filesystem>

#include "SessionFixture.h"

namespace pagoro {
namespace {

using SessionReportTest = test::SessionFixture;

TEST_F(SessionReportTest, ASavedFileMakesItsDayPageAndNearestSlideShowStale) {
    const std::string dl = dir.path() + "dl/";
    dir.write("dl/day/report.htm", "day page");
    dir.write("dl/day/News/PagoroSL.htm", "show");
    dir.write("dl/day/News/page.htm-links/deep/x.gif", "GIF");
    dir.write("dl/day/Other/y.gif", "GIF");
    dir.write("dl/top.gif", "GIF");
    std::filesystem::create_directory_symlink(dir.path() + "dl", dir.path() + "link");

    const struct {
        std::string saved;
        std::vector<std::string> stale;
    } cases[] = {
        {dl + "day/News/page.htm-links/deep/x.gif", {dl + "day/report.htm", dl + "day/News/PagoroSL.htm"}},
        {dl + "day/Other/y.gif", {dl + "day/report.htm"}},
        {dl + "top.gif", {}},                               // no day directory above it
        {dl + "day/News/missing.htm", {}},                  // nothing saved there
        {dir.path() + "elsewhere.gif", {}},                 // outside the download directory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        if (c.saved == dir.path() + "elsewhere.gif") dir.write("elsewhere.gif", "GIF");
        auto session = startSession({writeConfiguration()});
        session->pageSaving().reportSavedFile(c.saved);
        EXPECT_EQ(session->state.reportLists.StaleReportFiles, c.stale);
    }

    // The same file named through a link to the download directory goes the long way and finds
    // the same pages in their canonical form.
    auto session = startSession({writeConfiguration()});
    session->pageSaving().reportSavedFile(dir.path() + "link/day/News/page.htm-links/deep/x.gif");
    const std::string real = std::filesystem::canonical(dl).string() + "/";
    EXPECT_EQ(session->state.reportLists.StaleReportFiles,
              (std::vector<std::string>{real + "day/report.htm", real + "day/News/PagoroSL.htm"}));
    EXPECT_TRUE(std::filesystem::exists(dl + "day/News/page.htm-links/deep/x.gif"));
}

}  // namespace
}  // namespace pagoro

#include "import/ViewPages.h"

#include <gtest/gtest.h>

#include "import/ImportCopies.h"
#include "import/QueueRecord.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

TEST(ViewLocalName, IsOneSafeSegmentMadeFromTheRoute) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a", "a.html"},
        {"/docs/api", "docs-api.html"},
        {"!/pet/add", "pet-add.html"},
        {"/guide.html", "guide.html"},
        {"/find?q=1", "find.html"},
        {"/", "view.html"},
        {"!", "view.html"},
    };
    for (const auto& [route, name] : cases) EXPECT_EQ(viewLocalName(route), name) << route;
    // However it climbs, the name stays one segment.
    for (const char* route : {"/../../etc/passwd", "/..", "/a\\..\\b"}) {
        const std::string name = viewLocalName(route);
        EXPECT_EQ(name.find('/'), std::string::npos) << route << " " << name;
        EXPECT_EQ(name.find('\\'), std::string::npos) << route << " " << name;
        EXPECT_NE(name, "..");
    }
}

struct ListSink : DownloadListSink {
    std::vector<std::string> queue;
    void insertAtTop(std::string line, bool) override { queue.insert(queue.begin(), std::move(line)); }
    void append(std::string line, bool) override { queue.push_back(std::move(line)); }
    void loadlist() override {}
    void updatetitle() override {}
};

// A page with three views: each saved beside it, the links to the routes pointed at their files
// (also a route written with "&"), a plain fragment kept, the views' own links queued one level
// below the page and each view an address of its own in the import's copies.
TEST(ViewPages, EachViewIsAPageOfItsOwnAndTheRouteLinksLeadToIt) {
    test::TempDirectory dir;
    ConfigSettings settings;
    settings.setBool(Setting::CompleteCopy, true);
    test::ScriptedDialogs dialogs;
    ListSink sink;
    ImportCopies copies;
    PageSavingContext context{settings, dialogs, sink};
    context.selectedPatterns = [] { return std::string(); };
    context.copies = &copies;

    TDownload page;
    page.URL = "http://example.com/docs/index.html";
    page.SavePath = dir.path() + "imp/index.html";
    page.LinkLevel = 2;
    const std::string menu = "<a href=\"#/a\">A</a><a href=\"#/a&amp;b\">AB</a><a href=\"#!/c\">C</a><a href=\"#top\">T</a>";
    checkfollowinglinks(context, "<html><body>" + menu + "Home</body></html>", page, {});

    const std::string viewA = "<html><body>" + menu + "View A <a href=\"more.html\">more</a></body></html>";
    const std::string viewAB = "<html><body>" + menu + "View AB</body></html>";
    const std::string viewC = "<html><body>" + menu + "View C</body></html>";
    ASSERT_TRUE(saveViewPages(context, page, page.SavePath,
                              {{"/a", viewA, 1}, {"/a&b", viewAB, 1}, {"!/c", viewC, 2}}, {}));

    const std::string ab = viewLocalName("/a&b");
    ASSERT_EQ(ab, "a&b.html");
    const std::string abWritten = "a&amp;b.html";
    const std::string links = "<a href=\"index.html-links/a.html\">A</a><a href=\"index.html-links/" + abWritten +
                              "\">AB</a><a href=\"index.html-links/c.html\">C</a><a href=\"#top\">T</a>";
    EXPECT_EQ(dir.read("imp/index.html"), "<html><body>" + links + "Home</body></html>");
    const std::string inViews = "<a href=\"a.html\">A</a><a href=\"" + abWritten + "\">AB</a><a href=\"c.html\">C</a><a href=\"#top\">T</a>";
    EXPECT_NE(dir.read("imp/index.html-links/a.html").find(inViews + "View A"), std::string::npos)
        << dir.read("imp/index.html-links/a.html");
    EXPECT_NE(dir.read("imp/index.html-links/" + ab).find(inViews + "View AB"), std::string::npos);
    EXPECT_NE(dir.read("imp/index.html-links/c.html").find(inViews + "View C"), std::string::npos);

    // The link of the first view is a page one level below it.
    ASSERT_EQ(sink.queue.size(), 1u);
    const QueueRecord more = readQueueRecord(sink.queue[0]);
    EXPECT_EQ(more.URL(), "http://example.com/docs/more.html");
    EXPECT_EQ(more.LinkLevel(), 0);

    ImportCopies::Import& import = copies.importOf(page.SavePath, true);
    EXPECT_EQ(copies.copyOf(import, "http://example.com/docs/index.html#/a"), dir.path() + "imp/index.html-links/a.html");
    EXPECT_EQ(copies.copyOf(import, "http://example.com/docs/index.html#!/c"), dir.path() + "imp/index.html-links/c.html");
    EXPECT_EQ(copies.copyOf(import, "http://example.com/docs/index.html"), page.SavePath);
}

// A route with "<" is found whether the browser wrote it escaped or not.
TEST(ViewPages, ARouteWithAnglesIsFoundEscapedOrNot) {
    test::TempDirectory dir;
    ConfigSettings settings;
    test::ScriptedDialogs dialogs;
    ListSink sink;
    PageSavingContext context{settings, dialogs, sink};
    context.selectedPatterns = [] { return std::string(); };
    TDownload page;
    page.URL = "http://example.com/index.html";
    page.SavePath = dir.path() + "imp/index.html";
    page.LinkLevel = 1;
    const std::string links = "<a href=\"#/x<y\">1</a><a href=\"#/x&lt;y\">2</a>";
    checkfollowinglinks(context, "<html><body>" + links + "</body></html>", page, {});
    ASSERT_TRUE(saveViewPages(context, page, page.SavePath, {{"/x<y", "<html><body>View</body></html>", 1}}, {}));
    const std::string name = "index.html-links/" + viewLocalName("/x<y");
    EXPECT_EQ(dir.read("imp/index.html"),
              "<html><body><a href=\"" + name + "\">1</a><a href=\"" + name + "\">2</a></body></html>");
}

// Route links to another page ("docs.html#/a"): the page's routes to draw are those linked, and
// once its views are saved, the links lead to them: a page written before by the after-crawl pass,
// a page written after at once. A route whose view was not drawn and a plain fragment stay at the
// page's copy.
TEST(ViewPages, ARouteLinkToAnotherPageLeadsToItsViewOnceThatIsSaved) {
    test::TempDirectory dir;
    ConfigSettings settings;
    settings.setBool(Setting::CompleteCopy, true);
    settings.setInteger(Setting::RenderPages, 1);
    test::ScriptedDialogs dialogs;
    ListSink sink;
    ImportCopies copies;
    PageSavingContext context{settings, dialogs, sink};
    context.selectedPatterns = [] { return std::string(); };
    context.copies = &copies;

    TDownload menu;
    menu.URL = "http://example.com/docs/menu.html";
    menu.SavePath = dir.path() + "imp/menu.html";
    menu.LinkLevel = 1;
    const auto links = [](const std::string& to) {
        return "<a href=\"" + to + "#/a\">A</a><a href=\"" + to + "#!/b\">B</a><a href=\"" + to + "#/c\">C</a><a href=\"" +
               to + "#part\">P</a>";
    };
    checkfollowinglinks(context, "<html><body>" + links("docs.html") + "</body></html>", menu, {});
    ASSERT_EQ(sink.queue.size(), 1u);
    const QueueRecord line = readQueueRecord(sink.queue[0]);
    EXPECT_EQ(line.URL(), "http://example.com/docs/docs.html");
    EXPECT_EQ(copies.routesLinked(line.savePath, "http://example.com/docs/docs.html"),
              (std::vector<std::string>{"/a", "!/b", "/c"}));
    EXPECT_TRUE(copies.routesLinked(line.savePath, "http://example.com/docs/menu.html").empty());

    TDownload docs;
    docs.URL = line.URL();
    docs.SavePath = line.savePath;
    docs.Referer = menu.URL;
    checkfollowinglinks(context, "<html><body>Docs</body></html>", docs, {});
    ASSERT_TRUE(saveViewPages(context, docs, docs.SavePath,
                              {{"/a", "<html><body>View A</body></html>", 0}, {"!/b", "<html><body>View B</body></html>", 0}},
                              {}));
    // Written once the views are there.
    TDownload late = menu;
    late.URL = "http://example.com/docs/late.html";
    late.SavePath = dir.path() + "imp/late.html";
    late.Referer = menu.URL;
    checkfollowinglinks(context, "<html><body>" + links("docs.html") + "</body></html>", late, {});
    const std::string page = relativePath(dir.path() + "imp/", docs.SavePath);
    const std::string expected = "<html><body><a href=\"" + page + "-links/a.html\">A</a><a href=\"" + page +
                                 "-links/b.html\">B</a><a href=\"" + page + "#/c\">C</a><a href=\"" + page +
                                 "#part\">P</a></body></html>";
    EXPECT_EQ(dir.read("imp/late.html"), expected);
    EXPECT_NE(dir.read("imp/menu.html"), expected);
    copies.finish();
    EXPECT_EQ(dir.read("imp/menu.html"), expected);
    EXPECT_EQ(dir.read("imp/late.html"), expected);
    EXPECT_EQ(dir.read(docs.SavePath.substr(dir.path().size()) + "-links/a.html"), "<html><body>View A</body></html>");
}

}  // namespace
}  // namespace pagoro

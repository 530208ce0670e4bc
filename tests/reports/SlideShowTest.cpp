/*
 * Tests how a slide show picks its pictures and how its pages are written beside the import's
 * document. A test puts a document and saved files below a temporary import directory, then either
 * compares the list from slideShowPictures or calls createSlideShow and reads the pages back.
 * arrayOf recovers the picture list from a page's script, so contents can be checked without
 * matching the whole page. Several tests call createSlideShow again in the same directory, where a
 * later call has to deal with the pages of an earlier one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "reports/SlideShow.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;

// An import below a day directory of the download directory, as the report generator finds it.
class SlideShowTest : public ::testing::Test {
protected:
    static constexpr const char* ImportDir = "dl/24-12-98/News/";

    std::string document() const { return m_temp.path() + ImportDir + "document.htm"; }
    std::string importPath(const std::string& name) const { return m_temp.path() + ImportDir + name; }
    void put(const std::string& relative, const std::string& content = "GIF89a") const {
        m_temp.write(std::string(ImportDir) + relative, content);
    }
    // n counts from zero: page 0 is PagoroSL.htm and page 1 is PagoroSL-1.htm, although the pages
    // call themselves page1 and page2.
    std::string page(std::size_t n) const { return m_temp.read(std::string(ImportDir) + slideShowPageName(n)); }
    bool pageExists(std::size_t n) const { return fs::exists(importPath(slideShowPageName(n))); }

    // The pictures as a page's script array holds them, in index order.
    static std::vector<std::string> arrayOf(const std::string& text) {
        std::vector<std::string> pictures;
        std::size_t at = 0;
        // An entry is recognised by the line break before it, so the l[x] inside the script's
        // writing loop is not taken for one. at then moves to the start of the line and not past
        // it, because the CR LF that ends one entry also introduces the next.
        while ((at = text.find("\r\nl[", at)) != std::string::npos) {
            at += 2;
            const std::size_t end = text.find("\r\n", at);
            const std::string line = text.substr(at, end - at);
            // The index must equal the number of entries so far, so a gap or a wrong order fails
            // here. From l[0] = "a.gif"; the prefix and the closing two characters go, leaving
            // a.gif.
            const std::string index = "l[" + std::to_string(pictures.size()) + "] = \"";
            EXPECT_TRUE(line.starts_with(index) && line.ends_with("\";")) << line;
            pictures.push_back(line.substr(index.size(), line.size() - index.size() - 2));
        }
        return pictures;
    }

    // Pads to three digits, 7 to pic007.jpg, so that name order is number order. i must stay
    // between 0 and 999, the range that three digits hold.
    static std::string picName(int i) {
        std::string digits = std::to_string(i);
        return "pic" + std::string(3 - digits.size(), '0') + digits + ".jpg";
    }

    test::TempDirectory m_temp;
    ConfigSettings m_settings;
};

TEST_F(SlideShowTest, OneHundredTwentyLinkedPicturesGiveThreeLinkedPages) {
    std::string html = "<HTML><BODY>\r\n";
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        put("document.htm-links/" + picName(i));
        html += "<A HREF=\"document.htm-links/" + picName(i) + "\">picture</A>\r\n";
        expected.push_back("document.htm-links/" + picName(i));
    }
    html += "</BODY></HTML>\r\n";
    put("document.htm", html);
    // Pages 3 and 4 were never there, so clearing old pages cannot stop at the first number that
    // is missing.
    put("PagoroSL-5.htm", "an old show of more pages");

    ASSERT_TRUE(createSlideShow(document(), "*.jpg;*.gif", true, m_settings, ""));

    // A page holds 50 pictures, so 120 make pages of 50, 50 and 20, in the order of the links.
    EXPECT_EQ(arrayOf(page(0)), std::vector<std::string>(expected.begin(), expected.begin() + 50));
    EXPECT_EQ(arrayOf(page(1)), std::vector<std::string>(expected.begin() + 50, expected.begin() + 100));
    EXPECT_EQ(arrayOf(page(2)), std::vector<std::string>(expected.begin() + 100, expected.end()));
    EXPECT_FALSE(pageExists(3));
    EXPECT_FALSE(pageExists(5)) << "an old page is left behind";

    // The first page has only a forward link and the last only a backward one.
    const std::string nav0 = "<HR><center>\r\npage1\r\n / <A href=\"PagoroSL-1.htm\" Target=\"links\">&gt;&gt;&gt;</A> "
                             "\r\n</center>\r\n<form name=\"show\">";
    // The link back to the first page carries no number, and the file with -1 calls itself page2.
    const std::string nav1 =
        "<HR><center>\r\n<A href=\"PagoroSL.htm\" Target=\"links\">&lt;&lt;&lt;</A> / \r\npage2\r\n / <A "
        "href=\"PagoroSL-2.htm\" Target=\"links\">&gt;&gt;&gt;</A> \r\n</center>\r\n<form name=\"show\">";
    const std::string nav2 = "<HR><center>\r\n<A href=\"PagoroSL-1.htm\" Target=\"links\">&lt;&lt;&lt;</A> / "
                             "\r\npage3\r\n</center>\r\n<form name=\"show\">";
    EXPECT_NE(page(0).find("<B>News</B><BR>\r\n" + nav0), std::string::npos) << page(0);
    EXPECT_NE(page(1).find("<B>News</B><BR>\r\n" + nav1), std::string::npos) << page(1);
    EXPECT_NE(page(2).find("<B>News</B><BR>\r\n" + nav2), std::string::npos) << page(2);

    // German names the page with a blank; without paging everything stands on one page.
    m_settings.setText(Setting::Language, "g");
    ASSERT_TRUE(createSlideShow(document(), "*.jpg;*.gif", true, m_settings, ""));
    EXPECT_NE(page(1).find("\r\nSeite 2\r\n"), std::string::npos);
    // Paging off puts all 120 pictures on page 0 and must also remove the further pages that the
    // calls before it wrote. The block for the page links is then missing altogether, whereas a
    // one-page show with paging on keeps it empty.
    ASSERT_TRUE(createSlideShow(document(), "*.jpg;*.gif", false, m_settings, ""));
    EXPECT_EQ(arrayOf(page(0)), expected);
    EXPECT_EQ(page(0).find("<HR><center>"), std::string::npos);
    EXPECT_FALSE(pageExists(1)) << "the pages of the earlier show stay";
}

TEST_F(SlideShowTest, SmallShowIsWrittenByteForByte) {
    // The link to b.jpg comes before a.gif, so the result shows that the order is the document's
    // and not that of the names.
    put("document.htm", "<a href=\"document.htm-links/b.jpg\">b</a><a href=\"document.htm-links/a.gif\">a</a>");
    put("document.htm-links/a.gif");
    put("document.htm-links/b.jpg");

    ASSERT_TRUE(createSlideShow(document(), "*.jpg;*.gif", true, m_settings, ""));

    // This is the page for unchanged settings. In its script nr starts at -1, before the first
    // picture: nextpic raises it to 0, while prevpic finds it not above 0 and goes to the last,
    // index 1 here. Paging is on but one page needs no links, so the centred block under the
    // heading is empty.
    const std::string expected =
        "<HTML><HEAD>\r\n"
        "<META name=\"GENERATOR\" content=\"Torvale's Pagoro\">\r\n"
        "<BASE TARGET=\"rechts\">\r\n"
        "<TITLE>Images</TITLE>\r\n"
        "<script language=\"JavaScript\">\r\n"
        "<!-- \r\n"
        "var nr = -1;\r\n"
        "var running = false;\r\n"
        "function showing(nm){\r\n"
        "  if (top.location != location)\r\n"
        "    parent.rechts.location.href = l[nm];\r\n"
        "    else\r\n"
        "    {\r\n"
        "      rechts = window.open(l[nm], \"rechts\", \"location=yes,scrollbars=yes,toolbar=yes,resizable=yes\"); \r\n"
        "      rechts.focus();\r\n"
        "    }\r\n"
        "}\r\n"
        "function nextpic() {\r\n"
        "  if (nr < l.length-1)\r\n"
        "    nr++;\r\n"
        "    else\r\n"
        "     nr=0;\r\n"
        "  showing(nr); }\r\n"
        "function prevpic() {\r\n"
        "  if (nr > 0)\r\n"
        "    nr--;\r\n"
        "    else\r\n"
        "      nr=l.length-1;\r\n"
        "      showing(nr); }\r\n"
        "function showpic() {\r\n"
        "  if (running) {\r\n"
        "    if (nr < l.length-1)\r\n"
        "      nr++;\r\n"
        "      else\r\n"
        "        nr=0;\r\n"
        "    showing(nr);\r\n"
        "    setTimeout('showpic()', 5000);\r\n"
        " }\r\n"
        "}\r\n"
        "function startshow(pic) {\r\n"
        "  running=true;\r\n"
        "  showing(pic);\r\n"
        "  nr = pic;\r\n"
        "  setTimeout('showpic()', 5000);\r\n"
        "}\r\n"
        "function stopshow() {\r\n"
        "  if (running==true)\r\n"
        "    running=false;\r\n"
        "      else\r\n"
        "      startshow(nr);\r\n"
        "}\r\n"
        "// -->\r\n"
        "</script>\r\n"
        "</HEAD>\r\n"
        "<body text=\"#FFFFFF\" bgcolor=\"#001099\" link=\"#99FF99\" vlink=\"#CCCCCC\" alink=\"#FFCC33\">\r\n"
        "<font face=\"Arial,Helvetica\"><font size=-2>\r\n"
        "<A HREF=\"../report.htm\" TARGET=\"links\">24-12-98</A><BR><HR>\r\n"
        "<B>News</B><BR>\r\n"
        "<HR><center>\r\n"
        "</center>\r\n"
        "<form name=\"show\">\r\n"
        "<center><input type=\"button\" value=\"<<<\" onClick=\"prevpic()\"> <input type=\"button\" value=\">>>\" "
        "onClick=\"nextpic()\"><BR>\r\n"
        "<input type=\"button\" value=\"Start\" onClick=\"startshow(0)\"> <input type=\"button\" value=\"Stop\" "
        "onClick=\"stopshow()\"></center>\r\n"
        "</form>\r\n"
        "<script language=\"JavaScript\">\r\n"
        "<!-- \r\n"
        "var x = 0;\r\n"
        "var l = new Array();\r\n"
        "l[0] = \"document.htm-links/b.jpg\";\r\n"
        "l[1] = \"document.htm-links/a.gif\";\r\n"
        "var lang=l.length;\r\n"
        "while (x < lang) {\r\n"
        "document.write(\"<nobr><A HREF='\"+ l[x] + \"' >\" +l[x] + \"</A></nobr><BR>\");\r\n"
        "x++;\r\n"
        "}\r\n"
        "// -->\r\n"
        "</script>\r\n"
        "</font></font></HTML>\r\n";
    EXPECT_EQ(page(0), expected);
    EXPECT_FALSE(pageExists(1));

    // The interval in milliseconds, a positive font size with its sign, the colours as they are.
    m_settings.setInteger(Setting::SlideShowInterval, 2);
    m_settings.setInteger(Setting::ReportFontSize, 1);
    m_settings.setText(Setting::ColBack, "#123456");
    ASSERT_TRUE(createSlideShow(document(), "*.jpg;*.gif", true, m_settings, ""));
    // The indentation tells the two timers apart: four blanks for the one showpic sets again on
    // each round, two for the one with which startshow begins.
    EXPECT_NE(page(0).find("\r\n    setTimeout('showpic()', 2000);\r\n"), std::string::npos);
    EXPECT_NE(page(0).find("\r\n  setTimeout('showpic()', 2000);\r\n"), std::string::npos);
    EXPECT_NE(page(0).find("\r\n<font face=\"Arial,Helvetica\"><font size=+1>\r\n"), std::string::npos);
    EXPECT_NE(page(0).find("bgcolor=\"#123456\""), std::string::npos);
}

// Each step of the search is tried only when the ones before it found nothing.
TEST_F(SlideShowTest, SearchOrderFallsBackStepByStep) {
    // expected lists paths below the import directory, in the order of the show. selected is the
    // last argument of the call, while the second argument stays *.jpg;*.gif for all cases.
    struct Case {
        const char* what;
        bool thumbs;
        std::string selected;
        std::vector<std::pair<std::string, std::string>> files;  // below the import directory
        std::vector<std::string> expected;
    };
    // Of the six references only z.jpg and y.gif qualify, in that order. The others fail for one
    // reason each: an absolute address that was not saved, a missing file, a page, and an image
    // shown in place instead of linked.
    const std::string page =
        "<a href=\"document.htm-links/z.jpg\">z</a> <a href=\"http://example.com/far.jpg\">not fetched</a>"
        "<a href=\"document.htm-links/gone.jpg\">file missing</a> <a href=\"document.htm-links/p.htm\">page</a>"
        "<img src=\"document.htm-img/thumb.gif\"> <a href=\"document.htm-links/y.gif\">y</a>";
    const std::string noLinks = "<html><body>no links</body></html>";
    // Linked pictures are taken by the fixed types, so y.gif counts although only *.jpg is
    // selected. The selected types are then looked for directly in -links, which leaves
    // sub/deep.jpg out; the next step goes down into subdirectories but uses the fixed types
    // again. Case is ignored, both in the order a, B, c and in matching b.GIF. Beside the document
    // neither c.png nor sub/deeper.jpg is taken. An escaped link is matched with the file "a
    // b.jpg" and still listed as a%20b.jpg.
    const Case cases[] = {
        {"linked pictures in page order; not fetched, missing and page links left out",
         false,
         "*.jpg;",
         {{"document.htm", page},
          {"document.htm-links/z.jpg", "x"},
          {"document.htm-links/y.gif", "x"},
          {"document.htm-links/p.htm", "x"},
          {"document.htm-links/a.jpg", "x"},
          {"document.htm-img/thumb.gif", "x"}},
         {"document.htm-links/z.jpg", "document.htm-links/y.gif"}},
        {"no linked picture: the selected types in -links, in name order",
         false,
         "*.jpg;*.png;",
         {{"document.htm", noLinks},
          {"document.htm-links/c.png", "x"},
          {"document.htm-links/B.jpg", "x"},
          {"document.htm-links/a.jpg", "x"},
          {"document.htm-links/t.txt", "x"},
          {"document.htm-links/sub/deep.jpg", "x"}},
         {"document.htm-links/a.jpg", "document.htm-links/B.jpg", "document.htm-links/c.png"}},
        {"nothing of the selected types: jpg and gif below -links, but not of -img directories",
         false,
         "*.zip;",
         {{"document.htm", noLinks},
          {"document.htm-links/sub/deep.jpg", "x"},
          {"document.htm-links/b.GIF", "x"},
          {"document.htm-links/p.htm-img/thumb.gif", "x"},
          {"document.htm-img/own.gif", "x"}},
         {"document.htm-links/b.GIF", "document.htm-links/sub/deep.jpg"}},
        {"only pictures of linked pages' -img directories: those are shown",
         false,
         "*.zip;",
         {{"document.htm", noLinks},
          {"document.htm-links/p.htm-img/thumb.gif", "x"},
          {"document.htm-img/own.gif", "x"}},
         {"document.htm-links/p.htm-img/thumb.gif"}},
        {"no -links directory: other pages' -links below the import directory",
         false,
         "*.jpg;",
         {{"document.htm", noLinks},
          {"other.htm-links/o.jpg", "x"},
          {"document.htm-img/own.gif", "x"},
          {"beside.jpg", "x"}},
         {"other.htm-links/o.jpg"}},
        {"nothing else: the pictures beside the document",
         false,
         "*.jpg;",
         {{"document.htm", noLinks},
          {"document.htm-img/own.gif", "x"},
          {"b.gif", "x"},
          {"a.jpg", "x"},
          {"c.png", "x"},
          {"sub/deeper.jpg", "x"}},
         {"a.jpg", "b.gif"}},
        {"thumbnails: -img and -links, the page's links not read",
         true,
         "*.jpg;",
         {{"document.htm", page},
          {"document.htm-links/z.jpg", "x"},
          {"document.htm-links/p.htm-img/t.gif", "x"},
          {"document.htm-img/thumb.gif", "x"},
          {"beside.jpg", "x"}},
         {"document.htm-img/thumb.gif", "document.htm-links/p.htm-img/t.gif", "document.htm-links/z.jpg"}},
        {"thumbnails with no saved directories: every picture below the import directory",
         true,
         "*.jpg;",
         {{"document.htm", noLinks}, {"sub/deeper.jpg", "x"}, {"beside.gif", "x"}},
         {"beside.gif", "sub/deeper.jpg"}},
        {"a link counts as written: its escapes stay, and one cut at \"#\" names no picture any more",
         false,
         "*.jpg;",
         {{"document.htm", "<a href=\"document.htm-links/it's #1.jpg\">x</a><a href=\"document.htm-links/a%20b.jpg\">y</a>"},
          {"document.htm-links/it's #1.jpg", "x"},
          {"document.htm-links/a b.jpg", "x"}},
         {"document.htm-links/a%20b.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own directory, as files left by one would be found by the search of
        // the next.
        test::TempDirectory temp;
        const std::string dir = temp.path() + "dl/day/News/";
        for (const auto& [name, content] : c.files) temp.write("dl/day/News/" + name, content);
        EXPECT_EQ(slideShowPictures(dir + "document.htm", "*.jpg;*.gif", c.thumbs, c.selected), c.expected);
    }
}

TEST_F(SlideShowTest, NamesFromTheWebCannotBreakOutOfTheScript) {
    // The document has no links, so the names come from the disk and are escaped on the way into
    // the page. A double quote would end the script's string, a single quote the HREF that the
    // script writes, and # would begin a fragment; they become %22, %27 and %23. The blank stays.
    put("document.htm", "<html></html>");
    put("document.htm-links/it's #1.jpg", "x");
    put("document.htm-links/x\"y.gif", "x");
    ASSERT_TRUE(createSlideShow(document(), "*.jpg;*.gif", true, m_settings, "*.jpg;*.gif;"));
    EXPECT_EQ(arrayOf(page(0)),
              (std::vector<std::string>{"document.htm-links/it%27s %231.jpg", "document.htm-links/x%22y.gif"}));
}

TEST_F(SlideShowTest, ImportDirectoryNamedLikeASavedDirectoryStillShowsItsPictures) {
    test::TempDirectory temp;
    // Only the part of a path below the import directory may count when -img directories are left
    // out. Tested against the whole path, Holiday-img would match and sub/a.jpg would be lost;
    // t.gif is left out because p.htm-img lies below. *.png matches no file, which drives the
    // search as far as that step.
    const std::string dir = temp.path() + "dl/day/Holiday-img/";
    temp.write("dl/day/Holiday-img/document.htm", "<html></html>");
    temp.write("dl/day/Holiday-img/document.htm-links/sub/a.jpg", "x");
    temp.write("dl/day/Holiday-img/document.htm-links/p.htm-img/t.gif", "x");
    EXPECT_EQ(slideShowPictures(dir + "document.htm", "*.jpg;*.gif", false, "*.png;"),
              std::vector<std::string>{"document.htm-links/sub/a.jpg"});
}

// Having nothing to show is no failure, so the call returns true. The old pages go, while
// notes.htm, which is no page of the show, stays.
TEST_F(SlideShowTest, NoPictureWritesNoShowAndRemovesTheOldOne) {
    put("document.htm", "<html><a href=\"other.htm\">x</a></html>");
    put("PagoroSL.htm", "old");
    put("PagoroSL-1.htm", "old");
    put("notes.htm", "kept");
    ASSERT_TRUE(createSlideShow(document(), "*.jpg;*.gif", true, m_settings, "*.jpg;"));
    EXPECT_FALSE(pageExists(0));
    EXPECT_FALSE(pageExists(1));
    EXPECT_TRUE(fs::exists(importPath("notes.htm")));

    // A document that does not exist leaves its directory alone.
    put("PagoroSL.htm", "old");
    // Here too the result is true, but the clearing seen above does not take place.
    ASSERT_TRUE(createSlideShow(importPath("missing.htm"), "*.jpg;*.gif", true, m_settings, "*.jpg;"));
    EXPECT_EQ(page(0), "old");
}

TEST_F(SlideShowTest, PageThatCannotBeWrittenIsReported) {
    put("document.htm", "<html></html>");
    put("a.jpg", "x");
    // Opening a directory for writing fails for root as well, where a read-only file mode might
    // not stop the write.
    fs::create_directories(importPath("PagoroSL.htm"));  // a directory stands where the page goes
    std::string error;
    EXPECT_FALSE(createSlideShow(document(), "*.jpg;*.gif", true, m_settings, "", {}, &error));
    EXPECT_NE(error.find("PagoroSL.htm"), std::string::npos) << error;
}

}  // namespace
}  // namespace pagoro

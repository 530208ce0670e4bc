/*
 * Saves placeholder pages with savelocalHTML into a temporary directory and compares the bytes on
 * disk. Two tests pin the whole page in English and German, one reads the address and link list
 * back through readPagoroInfo, and the last makes the save fail. Addresses may carry a one-letter
 * mark in front, which must not reach the page or the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/PlaceholderPage.h"
#include "support/TempDirectory.h"
#include "text/PagoroInfo.h"

namespace pagoro {
namespace {

TEST(PlaceholderPage, WritesTheEnglishPageIntoAMissingDirectory) {
    test::TempDirectory dir;
    std::string error;
    // Neither h nor h/sub exists yet, so the save has to create both levels. The leading "o" is
    // the mark, and 'e' picks the English text.
    ASSERT_TRUE(savelocalHTML(dir.path() + "h/sub/b-00001.htm", "ohttp://h/d/b.htm?x=1&y=2", nullptr, 'e', &error))
        << error;
    // The "&" appears in two forms: raw in the PagoroURL meta tag, as "&amp;" in the link and its
    // text. The last link is the bare file name, since it points to the page itself.
    EXPECT_EQ(dir.read("h/sub/b-00001.htm"),
              "<HTML><HEAD>\r\n"
              "<META name=\"GENERATOR\" content=\"TORVALE's Pagoro\">\r\n"
              "<META name=\"PagoroURL\" content=\"http://h/d/b.htm?x=1&y=2\">\r\n"
              "<TITLE>Pagoro-Link</TITLE></HEAD><BODY>\r\n"
              "<B>Torvale's Pagoro:</B><BR><BR>\r\n"
              "the requested document was not imported...<BR><BR><CENTER>\r\n"
              "<A HREF=\"http://h/d/b.htm?x=1&amp;y=2\" >http://h/d/b.htm?x=1&amp;y=2</A><BR><BR>"
              "..or simply drag this <A HREF=\"b-00001.htm\">Pagoro-Link</A> with your mouse onto the "
              "Import-button of Pagoro to further follow this link..\r\n"
              "</CENTER></BODY></HTML>\r\n");
    EXPECT_EQ(dir.read("h/sub/Pagoro.lst"), "");  // no lists given: none written
}

TEST(PlaceholderPage, WritesTheGermanPageAndTheLinkList) {
    test::TempDirectory dir;
    LinkLists lists;
    lists.append("a.gif", "ohttp://h/d/a.gif", "a.gif");
    lists.append("f.htm", "khttp://h/d/f.htm", "f.htm");
    lists.append("Z", "http://h/up.htm", "../up.htm");
    std::string error;
    ASSERT_TRUE(savelocalHTML(dir.path() + "a.htm", "ohttp://h/d/a.htm", &lists, 'g', &error)) << error;
    EXPECT_EQ(dir.read("a.htm"),
              "<HTML><HEAD>\r\n"
              "<META name=\"GENERATOR\" content=\"TORVALE's Pagoro\">\r\n"
              "<META name=\"PagoroURL\" content=\"http://h/d/a.htm\">\r\n"
              "<TITLE>Pagoro-Link</TITLE></HEAD><BODY>\r\n"
              "<B>Torvale's Pagoro:</B><BR><BR>\r\n"
              "Das angeforderte Dokument wurde nicht mit importiert...<BR><BR><CENTER>\r\n"
              "<A HREF=\"http://h/d/a.htm\" >http://h/d/a.htm</A><BR><BR>"
              "..oder ziehen Sie diesen <A HREF=\"a.htm\">Pagoro-Link</A> mit der Maus auf den Importknopf "
              "von Pagoro um diesen Link weiter zu verfolgen..\r\n"
              "</CENTER></BODY></HTML>\r\n");
    // A list line is the saved name, "|" and the address without its "o" or "k" mark. The link
    // text is not written, so the entry with link text "Z" is listed like the others.
    EXPECT_EQ(dir.read("Pagoro.lst"),
              "a.gif|http://h/d/a.gif\r\nf.htm|http://h/d/f.htm\r\n../up.htm|http://h/up.htm\r\n");

    // Without an address the meta tag and the links are left out.
    ASSERT_TRUE(savelocalHTML(dir.path() + "empty.htm", "", nullptr, 'g', &error)) << error;
    EXPECT_EQ(dir.read("empty.htm"),
              "<HTML><HEAD>\r\n"
              "<META name=\"GENERATOR\" content=\"TORVALE's Pagoro\">\r\n"
              "<TITLE>Pagoro-Link</TITLE></HEAD><BODY>\r\n"
              "<B>Torvale's Pagoro:</B><BR><BR>\r\n"
              "Das angeforderte Dokument wurde nicht mit importiert...<BR><BR><CENTER>\r\n"
              "</CENTER></BODY></HTML>\r\n");
}

TEST(PlaceholderPage, AddressReadsBackAndCannotBreakThePage) {
    struct Case {
        std::string url, readBack;
    };
    // Single blanks, single quotes inside the address and UTF-8 bytes come back unchanged. A
    // doubled blank does not: "a  b" reads back as "a%20%20b".
    const Case cases[] = {
        {"http://h/d/a.htm", "http://h/d/a.htm"},
        {"http://h/q?a=1&amp;b='2'#top", "http://h/q?a=1&amp;b='2'#top"},
        {"http://h/my page.htm", "http://h/my page.htm"},
        {"http://h/caf\xC3\xA9.htm", "http://h/caf\xC3\xA9.htm"},
        // What the tag reader cannot give back is percent-escaped.
        {"http://h/a\"><script>alert(1)</script>", "http://h/a%22%3E%3Cscript%3Ealert(1)%3C/script%3E"},
        {"http://h/a  b.htm?x = 1'", "http://h/a%20%20b.htm?x%20=%201%27"},
        {"http://h/a\r\nb", "http://h/a%0D%0Ab"},
    };
    test::TempDirectory dir;
    LinkLists lists;
    lists.append("x y.gif", "ohttp://h/x y.gif", "x y.gif");
    // All cases save to the same p.htm, so a save has to replace the earlier page and list;
    // appended entries would fail the list checks from the second case on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string path = dir.path() + "p.htm";
        std::string error;
        ASSERT_TRUE(savelocalHTML(path, "o" + c.url, &lists, 'e', &error)) << error;
        std::vector<std::string> a, b, z;
        EXPECT_EQ(readPagoroInfo(path, &a, &b, &z), c.readBack);
        EXPECT_EQ(a, std::vector<std::string>{"x y.gif"});
        EXPECT_EQ(b, std::vector<std::string>{"http://h/x y.gif"});
        const std::string page = dir.read("p.htm");
        EXPECT_EQ(page.find("<script"), std::string::npos);
        // The page's own markup never has a quote directly followed by "><", so a hit could only
        // come from an address that closed its attribute.
        EXPECT_EQ(page.find("\"><"), std::string::npos);
    }
}

TEST(PlaceholderPage, ReportsADirectoryThatCannotBeCreated) {
    test::TempDirectory dir;
    // A plain file takes the name the directory needs, so sub cannot be created beneath it.
    dir.write("blocker", "a file");
    std::string error;
    EXPECT_FALSE(savelocalHTML(dir.path() + "blocker/sub/p.htm", "http://h/", nullptr, 'e', &error));
    EXPECT_NE(error.find(dir.path() + "blocker/sub/"), std::string::npos) << error;
}

}  // namespace
}  // namespace pagoro

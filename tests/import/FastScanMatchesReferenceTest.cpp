// The scanner and the rewriter find their candidates through indexes; on seeded random pages they
// must give exactly what the straightforward forms give, entry for entry and byte for byte.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "RandomPage.h"
#include "ReferenceRewriter.h"
#include "ReferenceScanner.h"
#include "import/LinkScanner.h"
#include "import/PageRewriter.h"
#include "text/HtmlPieces.h"

namespace pagoro {
namespace {

void expectSameLists(const LinkLists& fast, const LinkLists& slow) {
    EXPECT_EQ(fast.pagelinks, slow.pagelinks);
    EXPECT_EQ(fast.loadinglinks, slow.loadinglinks);
    EXPECT_EQ(fast.savelinks, slow.savelinks);
}

bool anyNumbered(const LinkLists& lists) {
    for (const std::string& name : lists.savelinks)
        if (name.find("-0000") != std::string::npos && !name.starts_with("../")) return true;
    return false;
}

// Scans both ways and compares lists, base, rewritten page and the lists left after rewriting.
void expectSameScanAndRewrite(const std::string& page, const ScanOptions& options, const LinkLists& ancestors,
                              const std::string& pageURL, std::string* output = nullptr,
                              LinkLists* lists = nullptr) {
    LinkLists fast = ancestors;
    LinkLists slow = ancestors;
    const std::vector<std::string> pieces = loadTagList(page);
    EXPECT_EQ(generateLists(pieces, pageURL, fast, options), reference::generateLists(pieces, pageURL, slow, options));
    expectSameLists(fast, slow);
    // The scan of large pages reads only the tags that can hold a link, mostly as views of the page.
    LinkLists fromViews = ancestors;
    LinkLists fromPieces = ancestors;
    std::deque<std::string> changedTags;
    EXPECT_EQ(generateLists(scanTagList(page, changedTags), pageURL, fromViews, options),
              generateLists(pieces, pageURL, fromPieces, options));
    expectSameLists(fromViews, fast);
    if (lists != nullptr) *lists = fast;
    const std::string rewritten = newlocalizeLinks(page, fast);
    EXPECT_EQ(rewritten, reference::newlocalizeLinks(page, slow));
    expectSameLists(fast, slow);
    if (output != nullptr) *output = rewritten;
}

TEST(FastScanAndRewrite, ALinkWrittenZAfterTheAncestorEntriesAreClaimed) {
    // Visited last to first: a.htm claims the only "Z" entry, after which the link "Z" is new.
    LinkLists ancestors;
    ancestors.append("Z", "http://www.site.de/dir/a.htm", "index.htm-links/a.htm");
    ScanOptions options;
    options.avoidQueries = false;
    options.level = 1;
    options.pageFileName = "doc.htm";
    options.zeroLevelHTMLs = false;
    LinkLists lists;
    expectSameScanAndRewrite("<a href=\"Z\"><a href=\"a.htm\">", options, ancestors,
                             "http://www.site.de/dir/doc.htm", nullptr, &lists);
    EXPECT_EQ(lists.pagelinks, (std::vector<std::string>{"a.htm", "Z", "Z"}));
}

TEST(FastScanAndRewrite, RandomPagesGiveTheListsAndOutputOfTheStraightforwardForms) {
    // What the pages exercised, so that a generator gone dull cannot pass unnoticed.
    int rewritten = 0, numbered = 0, takenOver = 0, withAncestors = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        test::RandomPage random(seed);
        const int tags = seed % 50 == 0 ? 600 : 5 + static_cast<int>(random.below(100));
        const std::string page = random.page(tags);
        const ScanOptions options = random.options();
        const LinkLists ancestors = random.ancestorLists();
        const std::string pageURL = random.chance(80) ? "http://www.site.de/dir/doc.htm" : "http://www.site.de/dir/";
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + page);

        std::string output;
        LinkLists fast;
        expectSameScanAndRewrite(page, options, ancestors, pageURL, &output, &fast);
        if (::testing::Test::HasFailure()) return;

        numbered += anyNumbered(fast);
        withAncestors += ancestors.size() > 0;
        for (std::size_t i = 0; i + 1 < fast.size(); ++i)
            takenOver += fast.pagelinks[i] != "Z" && fast.savelinks[i].starts_with("../");
        rewritten += output != page;
    }
    EXPECT_GT(rewritten, 300);
    EXPECT_GT(numbered, 25);
    EXPECT_GT(takenOver, 20);
    EXPECT_GT(withAncestors, 300);
}

// Replacements made of framing characters and link texts frame further links: each entry must
// still work on the result of the one before, with the pairs tried in their order.
TEST(FastScanAndRewrite, ReplacementsThatFrameLaterLinksKeepTheOrderOfEntries) {
    // The replacement's first character closes the frame of the longest link, which ends just
    // before it: "a " stands framed by '"' and '#' only after "x" has become "#y".
    LinkLists closing;
    closing.append("x", "http://h/x", "#y");
    closing.append("a ", "http://h/a", "Q");
    EXPECT_EQ(reference::localizeTagPiece("<p \"a x >", closing), "<p \"Q#y >");
    EXPECT_EQ(localizeTagPiece("<p \"a x >", closing), "<p \"Q#y >");

    int changed = 0;
    std::string page;
    LinkLists pageLists;
    for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
        test::RandomPage random(seed);
        const std::string piece = random.framingPiece();
        const LinkLists lists = random.framingLists();
        const std::string expected = reference::localizeTagPiece(piece, lists);
        ASSERT_EQ(localizeTagPiece(piece, lists), expected) << "seed " << seed << ": " << piece;
        changed += expected != piece;
        if (seed % 100 == 0) pageLists = lists;
        page += piece + (random.chance(30) ? " text a " : "");
    }
    EXPECT_GT(changed, 300);

    // The same through the page rewriter, whose index serves every tag of the page.
    LinkLists slow = pageLists;
    const std::string expected = reference::newlocalizeLinks(page, slow);
    EXPECT_EQ(newlocalizeLinks(page, pageLists), expected);
    expectSameLists(pageLists, slow);
}

}  // namespace
}  // namespace pagoro

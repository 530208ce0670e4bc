// The user's address patterns: which page links and requisites a crawl may take.

#include <gtest/gtest.h>

#include "import/AddressFilter.h"

namespace pagoro {
namespace {

TEST(AddressFilterTest, PageLinksNeedAnIncludeMatchAndNoExcludeRequisitesOnlyNoExclude) {
    const struct {
        const char* include;
        const char* exclude;
        const char* address;
        bool page;
        bool requisite;
    } cases[] = {
        {"", "", "http://a.example/x.html", true, true},
        {"*/docs/*", "", "http://a.example/docs/x.html", true, true},
        {"*/docs/*", "", "http://a.example/blog/x.html", false, true},  // requisites ignore the include list
        {"*/docs/*", "", "HTTP://A.EXAMPLE/DOCS/X.HTML", true, true},   // case ignored
        {"http://a.example/*", "", "http://b.example/a.example/x", false, true},  // anchored at the start
        {"*/blog/*;*/docs/*", "", "http://a.example/docs/x.html", true, true},
        {";; */docs/* ;", "", "http://a.example/docs/x.html", true, true},  // blanks and empty entries
        {";;", "", "http://a.example/blog/x.html", true, true},             // no entry: no include list
        {"", "*.zip", "http://a.example/get/file.zip", false, false},
        {"", "*.zip", "http://a.example/get/file.zip.html", true, true},    // the last part ends the address
        {"*/docs/*", "*/docs/old/*", "http://a.example/docs/old/x.html", false, false},
        {"", "*#top", "http://a.example/x.html#top", true, true},           // the fragment is no part of it
        {"", "*?print=1", "http://a.example/x.php?print=1", false, false},  // the query is
        {"*x.html", "", "http://a.example/x.html#part", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.include) + " / " + c.exclude + " : " + c.address);
        const AddressFilter filter{c.include, c.exclude};
        EXPECT_EQ(filter.allowsPageLink(c.address), c.page);
        EXPECT_EQ(filter.allowsRequisite(c.address), c.requisite);
    }
}

}  // namespace
}  // namespace pagoro

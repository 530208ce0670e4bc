// The extent of a complete copy is what a breadth-first walk to the level reaches, however the
// pages arrive: a page first met through a long way and then through a short one is followed as
// far as the short way allows, whether its line still waits or runs, or its copy was saved already
// (then that copy is scanned again, never fetched again).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "EngineFixture.h"
#include "import/AddressBook.h"
#include "import/ImportCopies.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpResponse;

HttpResponse page(const std::string& body) { return HttpResponse::ok("<html><body>" + body + "</body></html>"); }

HttpResponse tagged(HttpResponse response, const std::string& tag) {
    response.entityTag = "\"" + tag + "\"";
    return response;
}

// A page whose answer takes about delayMs to arrive.
HttpResponse slowPage(const std::string& body, int delayMs) {
    HttpResponse answer = page(body + std::string(400, ' '));
    answer.fault = test::HttpFault::Slow;
    answer.chunkSize = 100;
    answer.chunkDelayMs = delayMs / 5;
    return answer;
}

class ShortestPathLevelTest : public test::EngineTest {
protected:
    ShortestPathLevelTest() {
        pageSaving.copies = &copies;
        pageSaving.selectedPatterns = [] { return std::string(); };
        settings.setBool(Setting::ObeyRobots, false);
    }

    void mirror(const std::string& path, int level) {
        QueueRecord start = fileLine(server.url(path), dl() + "site/" + fs::path(path).filename().string());
        start.setLinkLevel(level);
        start.thumbs = true;
        start.end = QueueLineEnd::AfterLists;
        queue(start);
        ASSERT_TRUE(waitQueueDone(observer.finished.size(), 30000));
    }

    std::map<std::string, int> requestCounts() const {
        std::map<std::string, int> counts;
        for (const std::string& target : requestTargets()) ++counts[target];
        return counts;
    }

    // Where the address's transfer stands among those that ended.
    std::size_t finishedAt(const std::string& path) const {
        for (std::size_t i = 0; i < observer.finished.size(); ++i)
            if (observer.finished[i].address == server.url(path)) return i;
        return observer.finished.size();
    }

    // The level the import's book holds for the address; -1 when it holds none.
    int bookLevel(const std::string& path) const {
        const auto entries = readBook(test::readFile(dl() + "site/" + std::string(AddressBookName)));
        if (!entries) return -1;
        for (const BookEntry& entry : *entries)
            if (entry.address == server.url(path)) return entry.level;
        return -1;
    }

    ImportCopies copies;
};

// shared.htm lies two links from the start through short.htm and three through long1.htm and
// long2.htm; at level 3 it has one level left, so deep.htm (and its picture) belong to the copy
// and deeper.htm does not. The start page lists the two ways in either order, and one answer is
// slowed so that the ways arrive in the order the case needs.
TEST_F(ShortestPathLevelTest, APageReachedByAShorterWayIsFollowedAsFarAsThatWayAllows) {
    enum class Order { ShortFirst, LongSavedFirst, LongRunningFirst };
    const struct {
        const char* name;
        Order order;
        bool shortListedFirst;
    } orders[] = {
        {"the short way arrives first", Order::ShortFirst, true},
        {"the long way's copy is saved before the short way arrives", Order::LongSavedFirst, false},
        {"the long way's line still runs when the short way arrives", Order::LongRunningFirst, true},
    };
    const std::set<std::string> expected{"/index.htm", "/short.htm", "/long1.htm", "/long2.htm",
                                         "/shared.htm", "/shared.png", "/deep.htm",  "/deep.png"};
    for (const int connections : {1, 5, 50}) {
        for (const auto& order : orders) {
            SCOPED_TRACE(std::string(order.name) + ", " + std::to_string(connections) + " connections");
            settings.setInteger(Setting::Connections, connections);
            settings.setInteger(Setting::ServerConnections, connections);
            server.clearRequests();
            const std::string shortLink = "<a href=\"short.htm\">s</a>";
            const std::string longLink = "<a href=\"long1.htm\">l</a>";
            server.serve("/index.htm", page(order.shortListedFirst ? shortLink + longLink : longLink + shortLink));
            const std::string toShared = "<a href=\"shared.htm\">shared</a>";
            server.serve("/short.htm", order.order == Order::ShortFirst ? page(toShared) : slowPage(toShared, 600));
            server.serve("/long1.htm", order.order == Order::ShortFirst ? slowPage("<a href=\"long2.htm\">l</a>", 600)
                                                                        : page("<a href=\"long2.htm\">l</a>"));
            server.serve("/long2.htm", page(toShared));
            const std::string sharedBody = "<img src=\"shared.png\"><a href=\"deep.htm\">deep</a>";
            server.serve("/shared.htm",
                         order.order == Order::LongRunningFirst ? slowPage(sharedBody, 1500) : page(sharedBody));
            server.serve("/shared.png", HttpResponse::ok("PNG shared", "image/png"));
            server.serve("/deep.htm", page("<img src=\"deep.png\"><a href=\"deeper.htm\">deeper</a>"));
            server.serve("/deep.png", HttpResponse::ok("PNG deep", "image/png"));
            server.serve("/deeper.htm", page("too deep"));

            observer.finished.clear();
            fs::remove_all(dl());
            mirror("/index.htm", 3);

            const std::map<std::string, int> counts = requestCounts();
            std::set<std::string> asked;
            for (const auto& [target, count] : counts) {
                asked.insert(target);
                EXPECT_EQ(count, 1) << target;
            }
            EXPECT_EQ(asked, expected);
            // The book holds the level the page was followed with, whichever way came first.
            EXPECT_EQ(bookLevel("/shared.htm"), 1);
            EXPECT_EQ(bookLevel("/deep.htm"), 0);

            // With several connections the ways really came in the order the case is about.
            if (connections > 1) {
                const std::size_t shortEnd = finishedAt("/short.htm");
                const std::size_t sharedEnd = finishedAt("/shared.htm");
                switch (order.order) {
                    case Order::ShortFirst: EXPECT_LT(shortEnd, finishedAt("/long2.htm")); break;
                    case Order::LongSavedFirst: EXPECT_LT(sharedEnd, shortEnd); break;
                    case Order::LongRunningFirst:
                        EXPECT_LT(finishedAt("/long2.htm"), shortEnd);
                        EXPECT_LT(shortEnd, sharedEnd);
                        break;
                }
            }

            // The copy of shared.htm, wherever it was saved, points at the copy of deep.htm.
            std::string sharedCopy, deepCopy;
            for (const auto& entry : fs::recursive_directory_iterator(dl() + "site")) {
                if (!entry.is_regular_file()) continue;
                const std::string text = test::readFile(entry.path().string());
                if (entry.path().filename() == "shared.htm") sharedCopy = entry.path().string();
                if (entry.path().filename() == "deep.htm" && text.find("PagoroURL") == std::string::npos)
                    deepCopy = entry.path().string();
            }
            ASSERT_FALSE(sharedCopy.empty());
            ASSERT_FALSE(deepCopy.empty());
            const std::string shared = test::readFile(sharedCopy);
            std::smatch link;
            ASSERT_TRUE(std::regex_search(shared, link, std::regex(R"re(href="([^"]*deep\.htm)")re"))) << shared;
            EXPECT_EQ(fs::weakly_canonical(fs::path(sharedCopy).parent_path() / link[1].str()),
                      fs::weakly_canonical(deepCopy))
                << shared;
        }
    }
}

// A later run on the import (here a repeat whose start page changed) starts from the levels the
// book holds: shared.htm, saved by the first run through the long way with no level left, is met
// through the new short way with one level left, so its copy is scanned again (not fetched) and
// deep.htm joins the copy. The book keeps the level each page was followed with, also when a
// shorter way found the page after its line was queued.
TEST_F(ShortestPathLevelTest, ALaterRunStartsFromTheLevelsTheBookHolds) {
    for (const int connections : {1, 5}) {
        SCOPED_TRACE(std::to_string(connections) + " connections");
        settings.setInteger(Setting::Connections, connections);
        settings.setInteger(Setting::ServerConnections, connections);
        fs::remove_all(dl());
        const std::string toShared = "<a href=\"shared.htm\">shared</a>";
        server.serve("/index.htm", tagged(page("<a href=\"long1.htm\">l</a>"), "i1"));
        server.serve("/long1.htm", tagged(page("<a href=\"long2.htm\">l</a>"), "l1"));
        server.serve("/long2.htm", tagged(page(toShared), "l2"));
        server.serve("/short.htm", tagged(page(toShared), "s"));
        server.serve("/shared.htm", tagged(page("<img src=\"shared.png\"><a href=\"deep.htm\">deep</a>"), "sh"));
        server.serve("/shared.png", tagged(HttpResponse::ok("PNG shared", "image/png"), "sp"));
        server.serve("/deep.htm", page("<img src=\"deep.png\"><a href=\"deeper.htm\">deeper</a>"));
        server.serve("/deep.png", HttpResponse::ok("PNG deep", "image/png"));
        server.serve("/deeper.htm", page("too deep"));
        server.clearRequests();
        observer.finished.clear();
        mirror("/index.htm", 3);
        ASSERT_EQ(requestCounts().count("/deep.htm"), 0u);
        EXPECT_EQ(bookLevel("/long1.htm"), 2);
        EXPECT_EQ(bookLevel("/shared.htm"), 0);

        server.serve("/index.htm", tagged(page("<a href=\"short.htm\">s</a><a href=\"long1.htm\">l</a>"), "i2"));
        server.clearRequests();
        observer.finished.clear();
        mirror("/index.htm", 3);
        const auto counts = requestCounts();
        EXPECT_EQ(counts.count("/deep.htm") ? counts.at("/deep.htm") : 0, 1);
        EXPECT_EQ(counts.count("/deep.png") ? counts.at("/deep.png") : 0, 1);
        EXPECT_EQ(counts.count("/deeper.htm"), 0u);
        for (const auto& [target, count] : counts) EXPECT_EQ(count, 1) << target;
        EXPECT_EQ(bookLevel("/short.htm"), 2);
        EXPECT_EQ(bookLevel("/shared.htm"), 1);
        EXPECT_EQ(bookLevel("/long2.htm"), 1);  // unchanged, not scanned: it keeps the level it had
        std::string sharedCopy;
        for (const auto& entry : fs::recursive_directory_iterator(dl() + "site"))
            if (entry.path().filename() == "shared.htm") sharedCopy = entry.path().string();
        ASSERT_FALSE(sharedCopy.empty());
        const std::string shared = test::readFile(sharedCopy);
        std::smatch link;
        ASSERT_TRUE(std::regex_search(shared, link, std::regex(R"re(href="([^"]*deep\.htm)")re"))) << shared;
        // It leads to the copy of deep.htm, not to a placeholder page.
        const std::string deep = test::readFile((fs::path(sharedCopy).parent_path() / link[1].str()).string());
        EXPECT_NE(deep.find("deep.png"), std::string::npos) << deep;
        EXPECT_EQ(deep.find("PagoroURL"), std::string::npos) << deep;
    }
}

}  // namespace
}  // namespace pagoro

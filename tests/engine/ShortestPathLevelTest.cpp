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
#include "import/ImportCopies.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpResponse;

HttpResponse page(const std::string& body) { return HttpResponse::ok("<html><body>" + body + "</body></html>"); }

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

}  // namespace
}  // namespace pagoro

// A login, given as a prefix or written into the address, goes to its own server only: never to
// another server's requests, never into a Referer, never into a name or a saved file.

#include <gtest/gtest.h>

#include <filesystem>

#include "EngineFixture.h"
#include "import/ImportCopies.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpResponse;
using test::ReceivedRequest;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LoginTest : public test::EngineTest {
protected:
    LoginTest() {
        EXPECT_TRUE(other.start());
        settings.setBool(Setting::SameServer, false);
        settings.setBool(Setting::ObeyRobots, false);
        settings.setBool(Setting::Cache, false);  // every run asks the servers
        const std::string page =
            "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
            "<a href=\"next.htm\">next</a><a href=\"" + other.url("/other.htm") + "\">other</a>"
            "<a href=\"jump.htm\">jump</a>"
            "<img src=\"pic.gif\"><img src=\"" + other.url("/pic.gif") + "\"></body></html>";
        for (const auto& [path, response] :
             {std::pair{"/page.htm", HttpResponse::ok(page)},
              std::pair{"/next.htm", HttpResponse::ok("<html><a href=\"" + other.url("/last.htm") + "\">l</a></html>")},
              std::pair{"/pic.gif", HttpResponse::ok("GIF89a", "image/gif")},
              std::pair{"/style.css", HttpResponse::ok("p{background:url(bg.gif)} b{background:url(" +
                                                           other.url("/far.gif") + ")}",
                                                       "text/css")},
              std::pair{"/bg.gif", HttpResponse::ok("GIF89a", "image/gif")},
              // A redirect to the other server takes no login along.
              std::pair{"/jump.htm", HttpResponse::redirect(302, other.url("/landing.htm"))}}) {
            HttpResponse guarded = response;
            guarded.login = std::make_pair(std::string("anna"), std::string("s3cret"));
            server.serve(path, guarded);
        }
        for (const char* path : {"/other.htm", "/last.htm", "/pic.gif", "/far.gif", "/landing.htm"})
            other.serve(path, HttpResponse::ok("<html>elsewhere</html>"));
    }

    test::TestHttpServer other;
    ImportCopies copies;
};

TEST_F(LoginTest, TheLoginGoesToItsServerAloneAndNeverIntoARefererOrAFile) {
    const std::string withLogin = "http://anna:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/page.htm";
    const struct {
        std::string address;
        bool complete;
    } cases[] = {
        {"anna:s3cret|" + server.url("/page.htm"), false},
        {"anna:s3cret|" + server.url("/page.htm"), true},
        {withLogin, false},
        {withLogin, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + (c.complete ? " complete" : " links"));
        server.clearRequests();
        other.clearRequests();
        observer.finished.clear();
        settings.setBool(Setting::CompleteCopy, c.complete);
        pageSaving.copies = c.complete ? &copies : nullptr;
        const std::string into = dl() + "run" + std::to_string(++run) + "/";
        QueueRecord start = fileLine(c.address, into + "page.htm");
        start.setLinkLevel(2);
        start.thumbs = true;
        start.end = QueueLineEnd::AfterLists;
        queue(start);
        ASSERT_TRUE(waitQueueDone(0));

        // Every file of the page's server arrived with the login; the other server saw none.
        for (const ReceivedRequest& request : server.requests()) {
            SCOPED_TRACE(request.target);
            EXPECT_EQ(request.header("Authorization"), "Basic YW5uYTpzM2NyZXQ=");
        }
        EXPECT_GE(server.requests().size(), c.complete ? 6u : 4u);
        ASSERT_GE(other.requests().size(), 3u);
        for (const auto* requests : {&server.requests(), &other.requests()}) {
            for (const ReceivedRequest& request : *requests) {
                SCOPED_TRACE(request.target);
                EXPECT_FALSE(request.header("Authorization") && requests == &other.requests());
                const std::string referer = request.header("Referer").value_or("");
                EXPECT_FALSE(holds(referer, "s3cret") || holds(referer, "anna")) << referer;
            }
        }
        for (const auto& finished : observer.finished) {
            EXPECT_EQ(finished.result, TransferResult::Saved) << finished.address;
            EXPECT_FALSE(holds(finished.address, "s3cret")) << finished.address;
        }
        for (const auto& [slot, label] : observer.labels) EXPECT_FALSE(holds(label, "s3cret")) << label;
        for (const auto& entry : fs::recursive_directory_iterator(into)) {
            EXPECT_FALSE(holds(entry.path().string(), "s3cret")) << entry.path();
            if (entry.is_regular_file()) {
                EXPECT_FALSE(holds(test::readFile(entry.path().string()), "s3cret")) << entry.path();
            }
        }
    }
}

}  // namespace
}  // namespace pagoro

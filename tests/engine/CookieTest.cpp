// The run's cookie store: cookies set by a server go back to it on the following requests, the
// cookies of a cookies.txt (CookieFile) are sent by their rules, and none of them lands in the
// download directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "EngineFixture.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

using test::HttpResponse;
using Cookies = std::set<std::string>;

class CookieTest : public test::EngineTest {
protected:
    CookieTest() { settings.setBool(Setting::ObeyRobots, false); }

    // The page imported with its links followed, three levels deep; runs to the end.
    bool crawl(const std::string& address) {
        QueueRecord start = fileLine(address, dl() + "site/start.html");
        start.setLinkLevel(3);
        start.end = QueueLineEnd::AfterLists;
        const std::size_t before = observer.finished.size();
        queue(start);
        return waitQueueDone(before);
    }

    // Every byte written below the download directory.
    std::string everythingSaved() {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dl()))
            if (entry.is_regular_file()) all += test::readFile(entry.path().string());
        return all;
    }

    // The cookies of the request for target, sorted ("a=1; b=2" in any order gives {"a=1", "b=2"}).
    std::set<std::string> cookiesOf(const std::string& target) const {
        for (const auto& request : server.requests()) {
            if (request.target != target) continue;
            std::set<std::string> cookies;
            std::stringstream line(request.header("Cookie").value_or(""));
            for (std::string cookie; std::getline(line, cookie, ';');)
                if (!trim(cookie).empty()) cookies.insert(trim(cookie));
            return cookies;
        }
        return {"(not asked)"};
    }
};

TEST_F(CookieTest, ASessionCookieOfTheFirstPageOpensTheLinkedPages) {
    HttpResponse start = HttpResponse::ok("<html><body><a href=\"inner.html\">inner</a></body></html>");
    start.headers.emplace_back("Set-Cookie", "sid=s3cr3t-session; Path=/; HttpOnly");
    server.serve("/start.html", start);
    HttpResponse inner = HttpResponse::ok("<html><body>members: <a href=\"deeper.html\">deeper</a></body></html>");
    inner.needsCookie = "sid=s3cr3t-session";
    server.serve("/inner.html", inner);
    HttpResponse deeper = HttpResponse::ok("<html><body>the deepest page</body></html>");
    deeper.needsCookie = "sid=s3cr3t-session";
    server.serve("/deeper.html", deeper);

    ASSERT_TRUE(crawl(server.url("/start.html")));
    EXPECT_EQ(cookiesOf("/start.html"), Cookies{});
    EXPECT_EQ(cookiesOf("/inner.html"), Cookies{"sid=s3cr3t-session"});
    EXPECT_EQ(cookiesOf("/deeper.html"), Cookies{"sid=s3cr3t-session"});
    EXPECT_NE(dir.read("dl/site/start.html-links/inner.html").find("members"), std::string::npos);
    EXPECT_NE(dir.read("dl/site/start.html-links/inner.html-links/deeper.html").find("deepest"), std::string::npos);
    EXPECT_EQ(everythingSaved().find("s3cr3t"), std::string::npos);
    for (const auto& finished : observer.finished) EXPECT_EQ(finished.reason.find("s3cr3t"), std::string::npos);
}

// Through the test server as proxy, the addresses name a real host: libcurl counts loopback
// addresses as secure, so a Secure cookie would go to 127.0.0.1 over plain HTTP.
TEST_F(CookieTest, ACookiesTxtLogsInAndOnlyItsMatchingCookiesAreSent) {
    settings.setBool(Setting::Proxies, true);
    settings.setText(Setting::HTTPProxy, "127.0.0.1");
    settings.setText(Setting::HTTPProxyPort, std::to_string(server.port()));
    const std::string file = dir.write("cookies.txt",
                                       "# Netscape HTTP Cookie File\n"
                                       "shop.example\tFALSE\t/\tFALSE\t0\tlogin\tanna-token\n"
                                       ".shop.example\tTRUE\t/members/\tFALSE\t4102444800\tarea\tm1\n"
                                       "shop.example\tFALSE\t/\tTRUE\t4102444800\tsecure\tonly-tls\n"
                                       "shop.example\tFALSE\t/\tFALSE\t946684800\told\texpired\n"
                                       ".other.example\tTRUE\t/\tFALSE\t4102444800\tforeign\tnot-yours\n"
                                       "#HttpOnly_shop.example\tFALSE\t/\tFALSE\t0\thidden\th1\n");
    settings.setText(Setting::CookieFile, file);
    HttpResponse start = HttpResponse::ok("<html><body><a href=\"/members/list.html\">list</a> "
                                          "<a href=\"http://www.other.example/x.html\">other</a></body></html>");
    start.needsCookie = "login=anna-token";
    server.serve("/start.html", start);
    HttpResponse list = HttpResponse::ok("<html><body>the members</body></html>");
    list.needsCookie = "area=m1";
    server.serve("/members/list.html", list);
    server.serve("/x.html", HttpResponse::ok("<html><body>x</body></html>"));

    ASSERT_TRUE(crawl("http://shop.example/start.html"));
    // Domain, path, Secure and expiry decide.
    EXPECT_EQ(cookiesOf("http://shop.example/start.html"), (Cookies{"hidden=h1", "login=anna-token"}));
    EXPECT_EQ(cookiesOf("http://shop.example/members/list.html"),
              (Cookies{"area=m1", "hidden=h1", "login=anna-token"}));
    EXPECT_EQ(cookiesOf("http://www.other.example/x.html"), Cookies{"foreign=not-yours"});
    EXPECT_NE(dir.read("dl/site/start.html-links/list.html").find("the members"), std::string::npos);
    const std::string saved = everythingSaved();
    for (const char* value : {"anna-token", "only-tls", "not-yours", "m1"})
        EXPECT_EQ(saved.find(value), std::string::npos) << value;
}

TEST_F(CookieTest, ACookieFileThatCannotBeReadFailsTheTransferNamingIt) {
    settings.setText(Setting::CookieFile, dir.path() + "missing-cookies.txt");
    server.serve("/a.bin", HttpResponse::ok("a", "application/octet-stream"));
    queue(fileLine(server.url("a.bin"), dl() + "a.bin"));
    ASSERT_TRUE(waitFinished(1));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_NE(observer.finished.back().result, TransferResult::Saved);
    EXPECT_NE(observer.finished.back().reason.find("missing-cookies.txt"), std::string::npos)
        << observer.finished.back().reason;
}

}  // namespace
}  // namespace pagoro

namespace pagoro {
namespace {

// Cookies of the user's browser join the store with their rules: each is sent only where the
// browser would send it, and one that cannot stand in a cookies.txt line is left out. Through the
// test server as proxy, as above, so that Secure counts.
TEST_F(CookieTest, BrowserCookiesAreSentByTheirRules) {
    settings.setBool(Setting::Proxies, true);
    settings.setText(Setting::HTTPProxy, "127.0.0.1");
    settings.setText(Setting::HTTPProxyPort, std::to_string(server.port()));
    server.serve("/shop/page.html", HttpResponse::ok("<html><body>page</body></html>"));
    const auto cookie = [](std::string name, std::string domain, std::string path) {
        BrowserCookie made;
        made.name = std::move(name);
        made.value = "v";
        made.domain = std::move(domain);
        made.path = std::move(path);
        return made;
    };
    std::vector<BrowserCookie> cookies{cookie("host", "shop.example", "/"), cookie("shop", "shop.example", "/shop"),
                                       cookie("admin", "shop.example", "/admin"),
                                       cookie("parent", ".example", "/"),  // the parent domain counts
                                       cookie("sub", "www.shop.example", "/"), cookie("other", ".other.example", "/")};
    BrowserCookie secure = cookie("secure", "shop.example", "/");
    secure.secure = true;
    cookies.push_back(secure);
    BrowserCookie expired = cookie("expired", "shop.example", "/");
    expired.expires = 1000;  // 1970
    cookies.push_back(expired);
    BrowserCookie lasting = cookie("lasting", ".shop.example", "/");
    lasting.expires = 4102444800;  // 2100
    lasting.httpOnly = true;
    lasting.value = "l4sting-value";
    cookies.push_back(lasting);
    BrowserCookie broken = cookie("broken", "shop.example", "/");
    broken.value = "a\tb";
    cookies.push_back(broken);
    multi.addBrowserCookies(cookies);

    ASSERT_TRUE(crawl("http://shop.example/shop/page.html"));
    EXPECT_EQ(cookiesOf("http://shop.example/shop/page.html"), (Cookies{"host=v", "lasting=l4sting-value", "parent=v", "shop=v"}));
    EXPECT_EQ(everythingSaved().find("l4sting-value"), std::string::npos);
}

}  // namespace
}  // namespace pagoro

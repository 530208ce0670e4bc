// The import's address book across runs of the headless binary: a repeated import asks each
// address once, with the validators its copy came with, and rewrites nothing that did not change;
// an import continued from the to-do list or after a kill ends with every page, also those of the
// earlier run, pointing at the copies; a damaged book is refused and the import starts anew.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "support/EventLoop.h"
#include "support/TestPictures.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::HttpFault;
using test::HttpResponse;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

constexpr const char* PageDate = "Sat, 02 Jan 2027 10:00:00 GMT";

HttpResponse tagged(HttpResponse response, std::string tag) {
    response.entityTag = std::move(tag);
    return response;
}

// index.html (ETag) -> page.html (Last-Modified) -> deep.html (beyond the level: a placeholder);
// index.html uses style.css (ETag, which uses bg.png) and pic.png (no validators at all); page.html
// uses page.png.
class AddressBook : public E2eTest {
protected:
    // A picture of size bytes that comes 100 bytes every 50 ms, so a run can be stopped during it.
    static HttpResponse slowPicture(std::size_t size) {
        HttpResponse slow = HttpResponse::ok(std::string(size, 'x'), "image/png");
        slow.fault = HttpFault::Slow;
        slow.chunkSize = 100;
        slow.chunkDelayMs = 50;
        return slow;
    }
    void serveSite(const std::string& picture = "PNG-one", const std::string& pageBody = "") {
        server.serve(
            "/docs/index.html",
            tagged(HttpResponse::ok("<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                                    "<a href=\"page.html\">page</a><img src=\"pic.png\"></body></html>"),
                   "\"i1\""));
        HttpResponse page = HttpResponse::ok(
            pageBody.empty()
                ? "<html><body><a href=\"deep.html\">deep</a><img src=\"page.png\"></body></html>"
                : pageBody);
        page.lastModified = PageDate;
        server.serve("/docs/page.html", page);
        server.serve("/docs/deep.html", HttpResponse::ok("<html><body>deep</body></html>"));
        server.serve("/docs/style.css",
                     tagged(HttpResponse::ok("body { background: url(bg.png) }", "text/css"), "\"c1\""));
        server.serve("/docs/bg.png",
                     tagged(HttpResponse::ok(test::transparentPixelPng(), "image/png"), "\"b1\""));
        server.serve("/docs/page.png",
                     tagged(HttpResponse::ok(test::transparentPixelPng(), "image/png"), "\"p1\""));
        server.serve("/docs/pic.png", HttpResponse::ok(picture, "image/png"));
    }

    std::vector<std::string> import() {
        return {job, "--import", server.url("/docs/index.html"), "--title", "Docs", "--no-gui"};
    }

    // Every file of the copy (its book aside) with its modification time and content.
    std::map<std::string, std::pair<std::filesystem::file_time_type, std::string>> copyState() {
        std::map<std::string, std::pair<std::filesystem::file_time_type, std::string>> state;
        for (const std::string& file : test::filesBelow(copy())) {
            if (file == "Pagoro.book") continue;
            state[file] = {std::filesystem::last_write_time(copy() + file), test::readFile(copy() + file)};
        }
        return state;
    }

    // How often each path was asked for (robots.txt aside).
    std::map<std::string, int> requestCounts() {
        std::map<std::string, int> counts;
        for (const std::string& path : requestedPaths(server))
            if (path != "/robots.txt") ++counts[path];
        return counts;
    }

    std::optional<std::string> requestHeader(const std::string& path, const std::string& name) {
        for (const auto& request : server.requests())
            if (request.target == path) return request.header(name);
        return std::nullopt;
    }

    std::string copy() const { return dl() + "Docs/"; }

    std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\n");
};

TEST_F(AddressBook, ARepeatedImportAsksEachAddressOnceAndFetchesOnlyWhatChanged) {
    serveSite();
    const auto first = run(import());
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    ASSERT_TRUE(std::filesystem::exists(copy() + "Pagoro.book"));
    const auto firstCounts = requestCounts();
    ASSERT_EQ(firstCounts.count("/docs/deep.html"), 0u);  // beyond the level
    const auto before = copyState();
    ASSERT_TRUE(before.contains("index.html-links/page.html"))
        << testing::PrintToString(test::filesBelow(copy()));
    test::spinFor(20);

    // Nothing changed: one request per address, each answered 304 or with the same bytes, and no
    // file of the copy is written again.
    server.clearRequests();
    const auto repeat = run(import());
    ASSERT_EQ(repeat.exitCode, 0) << repeat.out << repeat.err;
    auto counts = requestCounts();
    EXPECT_EQ(counts.size(), firstCounts.size()) << testing::PrintToString(counts);
    for (const auto& [path, count] : firstCounts) EXPECT_EQ(counts[path], 1) << path;
    EXPECT_EQ(requestHeader("/docs/index.html", "If-None-Match"), std::optional<std::string>("\"i1\""));
    EXPECT_EQ(requestHeader("/docs/style.css", "If-None-Match"), std::optional<std::string>("\"c1\""));
    EXPECT_EQ(requestHeader("/docs/page.html", "If-Modified-Since"), std::optional<std::string>(PageDate));
    EXPECT_TRUE(holds(repeat.out, server.url("/docs/index.html") + "\t" + copy() + "index.html\tunchanged"))
        << repeat.out;
    const auto unchangedState = copyState();
    for (const auto& [file, state] : before)
        EXPECT_TRUE(unchangedState.contains(file) && unchangedState.at(file) == state)
            << file << " written again";
    EXPECT_EQ(unchangedState.size(), before.size());

    // The picture and the page changed; the page now uses a new picture as well. Only they are
    // fetched whole, the new picture is fetched, and the page points at it.
    serveSite("PNG-two");
    HttpResponse page = HttpResponse::ok(
        "<html><body><a href=\"deep.html\">deep</a><img src=\"page.png\">"
        "<img src=\"new.png\"></body></html>");
    page.lastModified = "Sun, 03 Jan 2027 09:00:00 GMT";
    server.serve("/docs/page.html", page);
    server.serve("/docs/new.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
    server.clearRequests();
    const auto changed = run(import());
    ASSERT_EQ(changed.exitCode, 0) << changed.out << changed.err;
    counts = requestCounts();
    for (const auto& [path, count] : counts) EXPECT_EQ(count, 1) << path;
    EXPECT_EQ(counts["/docs/new.png"], 1);
    const auto after = copyState();
    EXPECT_EQ(after.at("index.html-img/pic.png").second, "PNG-two");
    const std::string changedPage = after.at("index.html-links/page.html").second;
    EXPECT_TRUE(holds(changedPage, "src=\"page.html-img/new.png\"")) << changedPage;
    EXPECT_TRUE(holds(changedPage, "src=\"page.html-img/page.png\"")) << changedPage;
    EXPECT_TRUE(after.contains("index.html-links/page.html-img/new.png"));
    for (const char* untouched :
         {"index.html", "index.html-img/style.css", "index.html-links/page.html-img/page.png"})
        EXPECT_TRUE(after.at(untouched) == before.at(untouched)) << untouched;
    // No numbered second copies of changed files.
    for (const auto& [file, state] : after) EXPECT_FALSE(holds(file, "-0000")) << file;
}

TEST_F(AddressBook, ARepeatFetchesWhatFailedBeforeAndPointsTheUnchangedPageAtIt) {
    serveSite();
    server.serve(
        "/docs/index.html",
        tagged(HttpResponse::ok("<html><body><img src=\"pic.png\"><img src=\"late.png\"></body></html>"),
               "\"i2\""));
    const auto first = run(import());  // late.png is not there yet
    EXPECT_EQ(first.exitCode, 1) << first.out << first.err;
    const std::string online = server.url("/docs/late.png");
    ASSERT_TRUE(holds(test::readFile(copy() + "index.html"), online));

    server.serve("/docs/late.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
    server.clearRequests();
    const auto repeat = run(import());
    ASSERT_EQ(repeat.exitCode, 0) << repeat.out << repeat.err;
    EXPECT_TRUE(holds(repeat.out, server.url("/docs/index.html") + "\t" + copy() + "index.html\tunchanged"))
        << repeat.out;
    EXPECT_EQ(requestCounts()["/docs/late.png"], 1);
    const std::string page = test::readFile(copy() + "index.html");
    EXPECT_TRUE(holds(page, "src=\"index.html-img/late.png\"")) << page;
    EXPECT_FALSE(holds(page, online)) << page;
}

TEST_F(AddressBook, AnImportContinuedFromTheTodoListPointsTheEarlierRunsPagesAtWhatArrivesNow) {
    serveSite();
    const HttpResponse slow = slowPicture(20000);
    server.serve("/docs/pic.png", slow);
    test::HeadlessProcess stopped(userDirectories());
    stopped.start(import());
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return requestCounts().contains("/docs/pic.png") &&
                   std::filesystem::exists(copy() + "index.html");
        },
        10000));
    test::spinFor(300);
    ASSERT_TRUE(stopped.running());
    ::kill(static_cast<pid_t>(stopped.processId()), SIGINT);
    const auto ended = stopped.wait(20000);
    ASSERT_TRUE(ended.ended) << ended.err;
    // The picture did not arrive: the page leads to its address for now.
    const std::string online = server.url("/docs/pic.png");
    ASSERT_TRUE(holds(test::readFile(copy() + "index.html"), online))
        << test::readFile(copy() + "index.html");
    ASSERT_TRUE(holds(test::readFile(dl() + "todo.lst"), online));

    server.serve("/docs/pic.png", HttpResponse::ok("PNG-one", "image/png"));
    const auto next = run({job, "--no-gui"});
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(test::readFile(copy() + "index.html-img/pic.png"), "PNG-one");
    const std::string page = test::readFile(copy() + "index.html");
    EXPECT_TRUE(holds(page, "src=\"index.html-img/pic.png\"")) << page;
    EXPECT_FALSE(holds(page, online)) << page;
}

TEST_F(AddressBook, AfterAKillTheNextStartOffersWhatTheBookStillHadQueued) {
    serveSite();
    const HttpResponse slow = slowPicture(40000);
    server.serve("/docs/pic.png", slow);
    server.serve("/docs/page.html", slow);  // so neither arrives before the kill
    test::HeadlessProcess killed(userDirectories());
    killed.start(import());
    ASSERT_TRUE(test::spinUntil(
        [&] {
            const auto counts = requestCounts();
            return counts.contains("/docs/pic.png") && counts.contains("/docs/page.html");
        },
        10000));
    test::spinFor(300);
    ASSERT_TRUE(killed.running());
    killed.kill();
    ASSERT_FALSE(std::filesystem::exists(dl() + "todo.lst"));  // the kill left no to-do list

    serveSite();
    server.clearRequests();
    const auto next = run({job, "--no-gui"});
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_TRUE(holds(next.err, "put in the todo-list")) << next.err;
    EXPECT_TRUE(holds(next.err, "in the todo-list of \"job.pgr\" !\n    Load them now? -> yes")) << next.err;
    const auto counts = requestCounts();
    EXPECT_EQ(counts.count("/docs/pic.png"), 1u);
    EXPECT_EQ(counts.count("/docs/page.html"), 1u);
    EXPECT_EQ(counts.count("/docs/index.html"), 0u);  // it had arrived
    EXPECT_EQ(test::readFile(copy() + "index.html-img/pic.png"), "PNG-one");
    EXPECT_TRUE(std::filesystem::exists(copy() + "index.html-links/page.html"));
    const std::string page = test::readFile(copy() + "index.html");
    EXPECT_FALSE(holds(page, server.url("/docs/"))) << page;

    // Offered once: the start after that finds nothing left.
    const auto third = run({job, "--no-gui"});
    EXPECT_EQ(third.exitCode, 0) << third.out << third.err;
    EXPECT_FALSE(holds(third.err, "todo-list")) << third.err;
}

TEST_F(AddressBook, ADamagedBookIsRefusedAndTheImportGoesOnAsANewOne) {
    serveSite();
    const auto first = run(import());
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::string book = copy() + "Pagoro.book";
    const std::string good = test::readFile(book);
    const std::size_t firstRecord = good.find('\n') + 1;
    const std::vector<std::string> damaged{
        "not a book at all\r\n",
        "",
        good.substr(0, firstRecord) + "http://127.0.0.1/x;s;0;../../outside;;f;;;;\r\n",
        good.substr(0, firstRecord) + "http://127.0.0.1/x;s;0;a%G1;;f;;;;\r\n",
        good.substr(0, firstRecord) + "http://127.0.0.1/x;z;0;a;;f;;;;\r\n" + good.substr(firstRecord),
        good.substr(0, firstRecord) + "http://127.0.0.1/x;s;0;a;;f;\r\n",
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        dir.write("dl/Docs/Pagoro.book", content);
        server.clearRequests();
        const auto again = run(import());
        EXPECT_TRUE(again.ended);
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_TRUE(holds(again.err, "The address book \"" + book + "\" of the import cannot be read"))
            << again.err;
        // A new import: the page is fetched whole, unconditionally, and the book is whole again.
        EXPECT_FALSE(requestHeader("/docs/index.html", "If-None-Match").has_value());
        EXPECT_TRUE(test::readFile(book).starts_with("Pagoro address book;1;\r\n"));
        EXPECT_TRUE(std::filesystem::exists(copy() + "index.html-img/pic.png"));
    }
}

}  // namespace
}  // namespace pagoro

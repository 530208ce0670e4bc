// The roads of an import that does not end in one run, taken together as a user takes them: a
// mirror of a slow site stopped by Ctrl-C or killed, then the same command again (whose to-do
// list or crash offer is answered yes). The continued run asks each address at most once, resumes
// the partial files with Range, and ends with every page and stylesheet pointing at its copies and
// every file byte-equal to the server's; at no moment is a cut file there under a real name.

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "InterruptedMirror.h"
#include "SavedPageLinks.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpFault;
using test::HttpResponse;

constexpr std::size_t PictureSize = 160 * 1024;
constexpr int PageCount = 3;

// index.html (style.css -> bg.png; logo.png) -> p1..p3.html (each fN.png, and back to index.html).
// Every answer has an ETag; the pictures come slowly (about 200 KB a second) and in ranges.
class ContinuedImport : public test::InterruptedMirror {
protected:
    ContinuedImport() {
        std::string links;
        for (int n = 1; n <= PageCount; ++n) {
            const std::string page = "p" + std::to_string(n) + ".html";
            links += "<a href=\"" + page + "\">page " + std::to_string(n) + "</a>\n";
            servePage(page, "<html><body><img src=\"f" + std::to_string(n) +
                                ".png\"><a href=\"index.html\">contents</a></body></html>\n");
            servePicture("f" + std::to_string(n) + ".png", n);
        }
        servePage(
            "index.html",
            "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body><img src=\"logo.png\">\n" +
                links + "</body></html>\n");
        HttpResponse style = HttpResponse::ok("body { background: url(bg.png) }\n", "text/css");
        style.entityTag = "\"style\"";
        server.serve("/docs/style.css", style);
        servePicture("logo.png", 0);
        servePicture("bg.png", 9);
    }

    void servePage(const std::string& name, const std::string& body) {
        HttpResponse page = HttpResponse::ok(body);
        page.entityTag = "\"" + name + "\"";
        server.serve("/docs/" + name, page);
    }

    void servePicture(const std::string& name, int seed) {
        server.serve("/docs/" + name,
                     slowPicture(name, pictureBytes(PictureSize, static_cast<unsigned>(seed)), "image/png", true));
    }

    std::string copy() const { return dl() + "Docs/"; }
};

TEST_F(ContinuedImport, InterruptedThenRunAgainEndsAsOneCompleteCopyAskingEachAddressOnce) {
    for (const int signal : {SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGKILL");
        std::error_code error;
        fs::remove_all(dl(), error);
        fs::remove_all(dataHome(), error);
        checked.clear();
        server.clearRequests();
        const std::string job = writeJob("Level=1\r\nConnections=20\r\nServerConnections=20\r\n");
        const std::vector<std::string> import{job,       "--import", server.url("/docs/index.html"),
                                              "--title", "Docs",     "--no-gui"};

        test::HeadlessProcess first(userDirectories());
        first.start(import);
        // Stopped when several pictures are well on their way in their partial files.
        ASSERT_TRUE(test::spinUntil(
            [&] {
                expectNothingCut();
                int far = 0;
                for (const auto& [name, size] : partials()) far += size >= 70000 ? 1 : 0;
                return far >= 3 || !first.running();
            },
            30000));
        ASSERT_TRUE(first.running()) << "the run ended before it could be stopped";
        if (signal == SIGKILL) {
            first.kill();
        } else {
            ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), signal), 0);
            const auto stopped = first.wait(30000);
            ASSERT_EQ(stopped.exitCode, 128 + signal) << stopped.out << stopped.err;
        }
        expectNothingCut();
        const std::map<std::string, std::uintmax_t> left = partials();
        ASSERT_GE(left.size(), 3u);
        // Even a killed run's pages lead only to files that are there: a copy not whole yet is
        // named by its address.
        const test::LinkCheck stopped = test::checkSavedPageLinks(copy());
        EXPECT_GE(stopped.pages, 1);
        EXPECT_TRUE(stopped.broken.empty())
            << stopped.broken.size() << " links such as " << (stopped.broken.empty() ? "" : stopped.broken.front());

        // The same command again, as a user types it; its to-do list (or, after the kill, what the
        // book still had queued) is taken.
        server.clearRequests();
        test::HeadlessProcess next(userDirectories());
        next.start(import);
        test::spinUntil(
            [&] {
                expectNothingCut();
                return !next.running();
            },
            60000);
        const auto ended = next.wait(1000);
        ASSERT_EQ(ended.exitCode, 0) << ended.out << ended.err;
        EXPECT_TRUE(partials().empty());

        std::map<std::string, int> asked;
        for (const test::ReceivedRequest& request : server.requests()) {
            if (request.target == "/robots.txt") continue;
            ++asked[request.target];
            const std::string name = request.target.substr(request.target.rfind('/') + 1);
            const auto partial = left.find(name);
            if (partial == left.end()) {
                EXPECT_FALSE(request.header("Range")) << request.target;
                continue;
            }
            EXPECT_EQ(request.header("Range"), "bytes=" + std::to_string(partial->second) + "-") << name;
            EXPECT_EQ(request.answerStatus, 206) << name;
            EXPECT_EQ(request.answerBodyBytes, PictureSize - partial->second) << name;
        }
        for (const auto& [path, times] : asked)
            EXPECT_EQ(times, 1) << path << " asked " << times << " times\n" << ended.out;

        // One complete copy: each picture once and whole, every page and stylesheet pointing at
        // the copies, none at the server.
        std::map<std::string, int> copies;
        for (const std::string& file : test::filesBelow(copy())) {
            const std::string name = fs::path(file).filename().string();
            if (const auto picture = pictures.find(name); picture != pictures.end()) {
                ++copies[name];
                EXPECT_EQ(test::readFile(copy() + file), picture->second) << file;
            } else if (name.ends_with(".html") || name.ends_with(".css")) {
                const std::string text = test::readFile(copy() + file);
                EXPECT_EQ(text.find(server.url("/")), std::string::npos) << file << "\n" << text;
            }
        }
        for (const auto& [name, bytes] : pictures) EXPECT_EQ(copies[name], 1) << name;
    }
}

}  // namespace
}  // namespace pagoro

// The body workers save files beside the event loop: the copy they make is the same, byte for
// byte, as the one the loop makes alone, with one worker or with eight.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "support/TreeSnapshot.h"

namespace pagoro {
namespace {

using test::E2eTest;

// The paths whose content differs between two copies, or that one of them lacks.
std::vector<std::string> differences(const test::TreeSnapshot& a, const test::TreeSnapshot& b) {
    std::vector<std::string> paths;
    for (const auto& [path, content] : a)
        if (const auto found = b.find(path); found == b.end() || found->second != content) paths.push_back(path);
    for (const auto& [path, content] : b)
        if (!a.contains(path)) paths.push_back(path);
    return paths;
}

// A site of a start page, eight pages below it and a picture page each, with pictures of the same
// names in several directories, pictures shared between pages, a stylesheet and links back: many
// files that the workers save while the next ones arrive, and copies that only one order gives.
class BodyWorkersTest : public E2eTest {
protected:
    void serveSite() {
        // A redirected picture right before a stylesheet that names the picture's final address:
        // the stylesheet is scanned while that picture is being saved.
        std::string index = "<html><body><img src=\"redir.png\"><link rel=stylesheet href=\"site.css\">";
        for (int p = 0; p < 8; ++p) {
            const std::string dir = "/d" + std::to_string(p % 3) + "/";
            const std::string page = dir + "page" + std::to_string(p) + ".htm";
            index += "<a href=\"" + page.substr(1) + "\">page " + std::to_string(p) + "</a>";
            std::string body = "<html><body><a href=\"../index.htm\">home</a>";
            for (int k = 0; k < 6; ++k) {
                const std::string picture = "pic" + std::to_string(k) + ".jpg";
                body += "<img src=\"" + picture + "\"><img src=\"/shared/" + picture + "\">";
                server.serve(dir + picture, test::HttpResponse::ok(pictureBytes(p % 3, k), "image/jpeg"));
            }
            body += "<a href=\"more" + std::to_string(p) + ".htm\">more</a></body></html>";
            server.serve(page, test::HttpResponse::ok(body));
            server.serve(dir + "more" + std::to_string(p) + ".htm",
                         test::HttpResponse::ok("<html><body><img src=\"pic0.jpg\"><img src=\"/big.bin\">"
                                                "</body></html>"));
        }
        for (int k = 0; k < 6; ++k)
            server.serve("/shared/pic" + std::to_string(k) + ".jpg",
                         test::HttpResponse::ok(pictureBytes(9, k), "image/jpeg"));
        server.serve("/big.bin", test::HttpResponse::ok(std::string(300000, 'b'), "image/jpeg"));
        server.serve("/site.css", test::HttpResponse::ok("body { background: url(bg.png) }", "text/css"));
        server.serve("/bg.png", test::HttpResponse::ok("\x89PNG background" + std::string(50000, 'p'), "image/png"));
        server.serve("/redir.png", test::HttpResponse::redirect(302, server.url("/bg.png")));
        server.serve("/index.htm", test::HttpResponse::ok(index + "</body></html>"));
    }

    static std::string pictureBytes(int dir, int k) {
        return "\xff\xd8\xff\xe0 picture " + std::to_string(dir) + "." + std::to_string(k) +
               std::string(2000 + 700 * k, static_cast<char>('a' + dir));
    }

    // The copy a run makes with the given number of workers; the cache's list and the import log
    // are left out, as they hold the time of each fetch and of the import.
    test::TreeSnapshot mirrorWith(const char* workers) {
        std::filesystem::remove_all(dl());
        std::filesystem::remove_all(dataHome());
        ::setenv("PAGORO_BODY_WORKERS", workers, 1);
        const test::HeadlessResult result = run({writeJob("Level=3\r\nLoadThumbs=1\r\nConnections=1\r\n"), "--import",
                                                 server.url("/index.htm"), "--title", "site", "--no-gui"});
        ::unsetenv("PAGORO_BODY_WORKERS");
        EXPECT_TRUE(result.ended) << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.err;
        test::TreeSnapshot tree = test::snapshotOf(dl());
        std::erase_if(tree, [](const auto& entry) {
            return entry.first == "cache/files.lst" || entry.first == "import.log";
        });
        return tree;
    }
};

TEST_F(BodyWorkersTest, OneWorkerAndEightMakeTheSameCopyAsTheLoopAlone) {
    serveSite();
    const test::TreeSnapshot alone = mirrorWith("0");
    // Every page, picture, stylesheet and the large file, each in the copy and in the cache.
    std::size_t pictures = 0;
    for (const auto& [path, content] : alone)
        pictures += path.ends_with(".jpg") && content.starts_with("file:\xff\xd8");  // a snapshot marks files so
    EXPECT_GE(pictures, 2u * (3 * 6 + 6)) << testing::PrintToString(alone);
    const test::TreeSnapshot one = mirrorWith("1");
    const test::TreeSnapshot eight = mirrorWith("8");
    EXPECT_EQ(differences(one, alone), std::vector<std::string>{});
    EXPECT_EQ(differences(eight, alone), std::vector<std::string>{});
    EXPECT_EQ(differences(mirrorWith("8"), alone), std::vector<std::string>{});
}

}  // namespace
}  // namespace pagoro

/*
 * Sets up a small linked site on two local servers, writes job files for the headless binary, runs
 * it and reads back what it left. The constructor fills both servers before a test body starts, so
 * a test can run a job at once and then compare the requests received with the files saved. The
 * helpers at the end return plain lists and sets, which lets a test compare a download before and
 * after a second run.
 */
#include "E2eFixture.h"

#include <filesystem>

#include "support/EventLoop.h"

namespace pagoro::test {

namespace {

std::string page(const std::string& body) {
    return "<html><head><title>page</title></head><body>\n" + body + "\n</body></html>\n";
}

}  // namespace

// Both servers start before any page is served because index.htm embeds the address of the other
// one, fixed when its text is built. EXPECT is used since ASSERT cannot return from a constructor.
E2eTest::E2eTest() {
    ensureCoreApplication();
    EXPECT_TRUE(server.start());
    EXPECT_TRUE(other.start());
    server.serve("/index.htm",
                 HttpResponse::ok(page("<a name=\"top\"></a><a href=\"level1.htm\">one</a>\n"
                                       "<img src=\"pics/top.gif\" alt=\"top\">\n"
                                       "<a href=\"clip.mpg\">clip</a> <a href=\"notes.txt\">notes</a>\n"
                                       "<a href=\"" +
                                       other.url("/other.htm") +
                                       "\">elsewhere</a>\n"
                                       "<a href=\"mailto:someone@example.com\">mail</a>\n"
                                       "<a href=\"#bottom\">down</a><a name=\"bottom\"></a>")));
    server.serve("/level1.htm",
                 HttpResponse::ok(page("<a href=\"level2.htm\">two</a> <a href=\"index.htm\">home</a>\n"
                                       "<img src=\"pics/one.jpg\">")));
    server.serve("/level2.htm",
                 HttpResponse::ok(page("<a href=\"level3.htm\">three</a><img src=\"pics/two.jpg\">")));
    server.serve("/level3.htm",
                 HttpResponse::ok(page("<a href=\"level4.htm\">four</a><img src=\"pics/three.jpg\">")));
    server.serve("/level4.htm", HttpResponse::ok(page("the end")));
    server.serve("/tools/page.pl",
                 HttpResponse::ok(page("<img src=\"../pics/one.jpg\"><a href=\"../index.htm\">home</a>")));
    server.serve("/pics/top.gif", HttpResponse::ok("GIF89a" + std::string(6000, 't'), "image/gif"));
    server.serve("/pics/one.jpg", HttpResponse::ok("JPEG-one", "image/jpeg"));
    server.serve("/pics/two.jpg", HttpResponse::ok("JPEG-two", "image/jpeg"));
    server.serve("/pics/three.jpg", HttpResponse::ok("JPEG-three", "image/jpeg"));
    server.serve("/clip.mpg", HttpResponse::ok("MPEG-clip", "video/mpeg"));
    server.serve("/notes.txt", HttpResponse::ok("plain notes", "text/plain"));
    other.serve("/other.htm", HttpResponse::ok(page("another server")));
}

// The extra text must end with its own line break, since Dir= follows directly: "Level=1\r\n"
// gives [config], Level=1 and Dir=... on separate lines.
std::string E2eTest::writeJob(const std::string& extra, std::string downloadDir) {
    if (downloadDir.empty()) downloadDir = dl();
    // The first of two equal keys counts: the extra lines go first.
    return dir.write(
        "job.pgr", "[config]\r\n" + extra + "Dir=" + downloadDir +
                       "\r\nShowDir=0\r\nSaveDateDir=0\r\nShowReport=0\r\nFinishedBeep=0\r\nTryAgain=0\r\n");
}

HeadlessResult E2eTest::run(const std::vector<std::string>& arguments, int deadlineMs) {
    return runHeadlessProgram(userDirectories(), arguments, deadlineMs);
}

std::vector<std::string> E2eTest::requestedPaths(const TestHttpServer& server) {
    std::vector<std::string> paths;
    for (const ReceivedRequest& request : server.requests()) paths.push_back(request.target);
    return paths;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string content = readFile(path);
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string::npos) end = content.size();
        // Skips the empty piece between CR and LF: "a\r\nb" yields "a" from 0, nothing at 2, then
        // "b" from 3. Blank lines are dropped the same way, so the size counts non-empty lines.
        if (end > start) lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::set<std::string> filesBelow(const std::string& directory) {
    std::set<std::string> files;
    // With the error code, a missing directory gives an empty set instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(directory).string());
    return files;
}

}  // namespace pagoro::test

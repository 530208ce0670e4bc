// A 20-connection mirror of a slow server interrupted by SIGINT, SIGTERM or SIGKILL, then
// continued: at no moment does a cut picture stand under its real name or in the cache (its
// bytes wait in "name.part"), and the next run asks for the rest of each partial file with Range,
// gets only the rest, and ends with every picture byte-equal to the server's.

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <set>

#include "InterruptedMirror.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::HttpFault;
using test::HttpResponse;

constexpr int PictureCount = 20;
constexpr std::size_t PictureSize = 256 * 1024;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string pictureName(int n) {
    return "p" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".jpg";
}

class ResumeAfterInterrupt : public test::InterruptedMirror {
protected:
    ResumeAfterInterrupt() { servePictures(true); }

    // The site: a page with 20 pictures, from a server that sends ranges or one that ignores them.
    void servePictures(bool ranges) {
        std::string links;
        for (int n = 0; n < PictureCount; ++n) {
            const std::string name = pictureName(n);
            server.serve("/site/pics/" + name,
                         slowPicture(name, pictureBytes(PictureSize, static_cast<unsigned>(n)), "image/jpeg", ranges));
            links += "<img src=\"pics/" + pictureName(n) + "\">\n";
        }
        server.serve("/site/index.htm", HttpResponse::ok("<html><body>\n" + links + "</body></html>\n"));
    }
};

TEST_F(ResumeAfterInterrupt, EachInterruptLeavesOnlyPartialFilesAndTheNextRunFetchesOnlyTheRest) {
    struct Case {
        int signal;
        bool ranges;  // false: the server ignores Range and sends every picture whole again
    };
    for (const auto [signal, ranges] :
         {Case{SIGINT, true}, Case{SIGTERM, true}, Case{SIGKILL, true}, Case{SIGINT, false}}) {
        SCOPED_TRACE(std::to_string(signal) + (ranges ? " with ranges" : " without ranges"));
        servePictures(ranges);
        std::error_code error;
        fs::remove_all(dl(), error);
        checked.clear();
        server.clearRequests();
        const std::string job = writeJob("Level=1\r\nConnections=20\r\nServerConnections=20\r\n");
        const std::vector<std::string> import{job,       "--import", server.url("/site/index.htm"),
                                              "--title", "Site",     "--no-gui"};

        test::HeadlessProcess first(userDirectories());
        first.start(import);
        // Interrupted when most pictures are well on their way, in their partial files.
        const bool underWay = test::spinUntil(
            [&] {
                expectNothingCut();
                int far = 0;
                for (const auto& [name, size] : partials()) far += size >= 100000 ? 1 : 0;
                return far >= PictureCount / 2 || !first.running();
            },
            30000);
        ASSERT_TRUE(underWay);
        ASSERT_TRUE(first.running()) << "the run ended before it could be interrupted";
        test::HeadlessResult ended;
        if (signal == SIGKILL) {
            ended = first.kill();
        } else {
            ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), signal), 0);
            ended = first.wait(30000);
            EXPECT_EQ(ended.exitCode, 128 + signal) << ended.out << ended.err;
            EXPECT_TRUE(holds(ended.err, "running and queued transfers go to the to-do list")) << ended.err;
            // The cancelled transfers are counted once, among those put aside for later.
            std::size_t cancelled = 0;
            for (std::size_t at = 0; (at = ended.out.find("\tcancelled", at)) != std::string::npos; ++at)
                ++cancelled;
            EXPECT_GE(cancelled, 1u) << ended.out;
            const std::size_t summary = ended.out.find("; 0 given up or failed; ");
            ASSERT_NE(summary, std::string::npos) << ended.out;
            const std::size_t putAside = std::stoul(ended.out.substr(summary + 24));
            EXPECT_GE(putAside, cancelled) << ended.out;
            EXPECT_LE(putAside, static_cast<std::size_t>(PictureCount)) << ended.out;
        }
        expectNothingCut();
        const std::map<std::string, std::uintmax_t> left = partials();
        // A stopped run points its page at the address of every picture still in a partial file.
        const std::string page = test::readFile(dl() + "Site/index.htm");
        if (signal != SIGKILL)
            for (const auto& [name, size] : left) {
                const std::string& picture = name;
                EXPECT_TRUE(holds(page, "src=\"" + server.url("/site/pics/" + picture) + "\""))
                    << picture << "\n"
                    << page;
                EXPECT_FALSE(holds(page, "index.htm-img/" + picture)) << picture;
            }
        EXPECT_GE(left.size(), static_cast<std::size_t>(PictureCount / 2));
        for (const auto& [name, size] : left) EXPECT_GT(size, 0u) << name;

        // Continued: the to-do list after a stop signal, the same command after a kill.
        server.clearRequests();
        const auto next = runWatched(signal == SIGKILL ? import : std::vector<std::string>{job, "--no-gui"});
        EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
        if (signal != SIGKILL) {
            EXPECT_TRUE(holds(next.err, "files in the todo-list of \"job.pgr\" !\n    Load them now? -> yes"))
                << next.err;
        }
        expectNothingCut();
        EXPECT_TRUE(partials().empty());
        for (const auto& [name, bytes] : pictures)
            EXPECT_EQ(test::readFile(dl() + "Site/index.htm-img/" + name), bytes) << name;

        // Every partial was continued where it ended, and the server sent only the rest (or, when
        // it ignores ranges, the whole picture, which replaced the partial).
        int resumed = 0;
        for (const test::ReceivedRequest& request : server.requests()) {
            const std::string name = request.target.substr(request.target.rfind('/') + 1);
            const auto partial = left.find(name);
            const auto range = request.header("Range");
            if (partial == left.end()) {
                EXPECT_FALSE(range) << request.target;
                continue;
            }
            ++resumed;
            EXPECT_EQ(range, "bytes=" + std::to_string(partial->second) + "-") << request.target;
            EXPECT_EQ(request.header("If-Range"), "\"" + name + "\"");
            EXPECT_EQ(request.answerStatus, ranges ? 206 : 200) << request.target;
            EXPECT_EQ(request.answerBodyBytes, ranges ? PictureSize - partial->second : PictureSize)
                << request.target;
        }
        EXPECT_EQ(resumed, static_cast<int>(left.size()));
    }
}

}  // namespace
}  // namespace pagoro

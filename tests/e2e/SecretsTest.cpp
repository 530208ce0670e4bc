// What the headless binary writes and prints: a login given with the address (in it or as a
// prefix) is sent to its server, but its password appears on no output, in no file or name of the
// download directory, and the to-do list holds it protected; bytes from pages that would steer
// the terminal are printed escaped.

#include <filesystem>

#include "E2eFixture.h"
#include "platform/SecretProtection.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;
using test::fileLines;
using test::HttpResponse;
using test::ReceivedRequest;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr const char* Password = "s3cret";
constexpr const char* Authorization = "Basic YW5uYTpzM2NyZXQ=";  // anna:s3cret

// Every path below the directory, and every file's bytes, that hold the text.
std::vector<std::string> placesHolding(const std::string& directory, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        const std::string path = entry.path().string();
        if (holds(path.substr(directory.size()), text) ||
            (entry.is_regular_file() && holds(test::readFile(path), text)))
            found.push_back(path);
    }
    return found;
}

// Every file of the server was asked for with the login (robots.txt is fetched without).
void expectLoginOnEveryFetch(const test::TestHttpServer& server) {
    ASSERT_FALSE(server.requests().empty());
    for (const ReceivedRequest& request : server.requests()) {
        if (request.target != "/robots.txt") {
            EXPECT_EQ(request.header("Authorization"), Authorization) << request.target;
        }
    }
}

using Secrets = E2eTest;

TEST_F(Secrets, APasswordIsSentToItsServerButNeverPrintedOrWrittenInTheClear) {
    const std::string job = writeJob("Level=1\r\nSaveDateDir=1\r\n");
    const std::string address = "http://anna:" + std::string(Password) + "@127.0.0.1:" +
                                std::to_string(server.port());
    std::string printed;
    const auto runAndKeep = [&](const std::vector<std::string>& arguments) {
        const auto result = run(arguments);
        EXPECT_TRUE(result.ended);
        printed += result.out + result.err;
        return result;
    };

    // Fetched at once, with the login in the address and no title: the title is the address.
    auto result = runAndKeep({job, "--import", address + "/index.htm", "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    expectLoginOnEveryFetch(server);
    ASSERT_FALSE(other.requests().empty());
    for (const ReceivedRequest& request : other.requests()) {
        EXPECT_FALSE(request.header("Authorization")) << request.target;
        EXPECT_FALSE(holds(request.header("Referer").value_or(""), "anna")) << request.target;
    }
    EXPECT_TRUE(holds(result.out, "http://anna@127.0.0.1:" + std::to_string(server.port()) + "/index.htm") ||
                holds(result.out, server.url("/index.htm")))
        << result.out;

    // Put aside for later, as a prefix and in the address: the to-do list holds both protected.
    runAndKeep({job, "--import", "anna:" + std::string(Password) + "|" + server.url("/level1.htm"), "--title",
                "Prefix", "--later", "--no-gui"});
    runAndKeep({job, "--import", address + "/level2.htm", "--title", "Inside", "--later", "--answer", "no",
                "--no-gui"});
    const auto todo = fileLines(dl() + "todo.lst");
    ASSERT_EQ(todo.size(), 2u);
    for (const std::string& line : todo) {
        EXPECT_FALSE(holds(line, Password)) << line;
        EXPECT_TRUE(holds(line, "anna:" + std::string(ProtectedSecretMarker))) << line;
    }

    // The next run loads them and still sends the login.
    server.clearRequests();
    result = runAndKeep({job, "--no-gui"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    expectLoginOnEveryFetch(server);

    // The report pages come from the same records.
    runAndKeep({job, "/report", "--no-gui"});
    EXPECT_TRUE(fs::exists(dl() + "all.htm"));
    for (const char* written : {"import.log", "Pagoro.url", "Pagoro.lst", "Pagoro.book", "report.log", "report.htm"}) {
        bool exists = false;
        for (const auto& entry : fs::recursive_directory_iterator(dl()))
            exists = exists || entry.path().filename() == written;
        EXPECT_TRUE(exists) << written;
    }

    // The import's book keeps the lines of its links with their login, protected.
    bool protectedInBook = false;
    for (const auto& entry : fs::recursive_directory_iterator(dl()))
        if (entry.path().filename() == "Pagoro.book")
            protectedInBook = protectedInBook || holds(test::readFile(entry.path().string()), "anna:" +
                                                       std::string(ProtectedSecretMarker));
    EXPECT_TRUE(protectedInBook);

    EXPECT_EQ(placesHolding(dl(), Password), std::vector<std::string>{});
    EXPECT_FALSE(holds(printed, Password)) << printed;
}

TEST_F(Secrets, CookiesAreSentButNeverPrintedOrWrittenIntoTheDownloadDirectory) {
    const std::string cookies =
        dir.write("cookies.txt", "127.0.0.1\tFALSE\t/\tFALSE\t0\tlogin\tfile-c00kie\n");
    test::HttpResponse start = HttpResponse::ok("<html><body><a href=\"members.htm\">m</a></body></html>");
    start.headers.emplace_back("Set-Cookie", "sid=server-c00kie; Path=/");
    start.needsCookie = "login=file-c00kie";
    server.serve("/start.htm", start);
    test::HttpResponse members = HttpResponse::ok("<html><body>members only</body></html>");
    members.needsCookie = "sid=server-c00kie";
    server.serve("/members.htm", members);

    const auto result = run({writeJob("Level=1\r\nObeyRobots=0\r\nCookieFile=" + cookies + "\r\n"), "--import",
                             server.url("/start.htm"), "--title", "Club", "--no-gui"});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    bool membersSaved = false;
    for (const auto& entry : fs::recursive_directory_iterator(dl()))
        membersSaved = membersSaved || (entry.is_regular_file() && holds(test::readFile(entry.path().string()), "members only"));
    EXPECT_TRUE(membersSaved);
    for (const char* value : {"c00kie"}) {
        EXPECT_EQ(placesHolding(dl(), value), std::vector<std::string>{});
        EXPECT_FALSE(holds(result.out + result.err, value)) << result.out << result.err;
    }
}

TEST_F(Secrets, ControlBytesFromAPageArePrintedEscaped) {
    server.serve("/controls.htm",
                 HttpResponse::ok("<html><a href=\"a\x1b[2Jb.htm\">x</a><a href=\"c\x07" "d\x08" "e\x7f.htm\">y</a>"
                                  "<img src=\"f\x1b]0;title\x07.gif\"></html>"));
    const auto result = run({writeJob("Level=1\r\n"), "--import", server.url("/controls.htm"), "--title", "Ctl",
                             "--no-gui"});
    ASSERT_TRUE(result.ended);
    for (const std::string* stream : {&result.out, &result.err}) {
        for (const char c : *stream) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE((byte >= 0x20 && byte != 0x7F) || c == '\n' || c == '\t') << int(byte) << " in " << *stream;
        }
    }
    for (const char* shown : {"/a%1B[2Jb.htm\t", "/c%07d%08e%7F.htm\t", "/f%1B]0;title%07.gif\t"})
        EXPECT_TRUE(holds(result.out, shown)) << shown << " in " << result.out;
}

// A key file that is there but unusable (cut short, another program's) cannot protect the login:
// the run says so and ends with status 2, and the line is written neither in the clear nor
// without its login.
TEST_F(Secrets, ARunThatCannotProtectALoginSaysSoAndWritesNoLine) {
    const std::string job = writeJob("");
    dir.write("cfg/pagoro/key", "short");
    const auto result = run({job, "--import", "anna:" + std::string(Password) + "|" + server.url("/level1.htm"),
                             "--title", "Prefix", "--later", "--no-gui"});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_TRUE(holds(result.err, "could not be protected")) << result.err;
    EXPECT_TRUE(holds(result.err, configHome() + "/pagoro/key")) << result.err;
    EXPECT_EQ(fileLines(dl() + "todo.lst"), std::vector<std::string>{});
    EXPECT_FALSE(holds(result.out + result.err, Password));
    EXPECT_EQ(test::readFile(configHome() + "/pagoro/key"), "short");  // never replaced behind the user's back
}

}  // namespace
}  // namespace pagoro

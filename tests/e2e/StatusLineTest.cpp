// The progress of a headless run on standard error: on a terminal (a pseudo-terminal here) one
// status line redrawn in place and erased before every other line; into a pipe a line of its own
// every ten seconds; none with --quiet.

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "E2eFixture.h"
#include "support/EventLoop.h"

extern char** environ;

namespace pagoro {
namespace {

using test::HttpFault;
using test::HttpResponse;

struct TerminalRun {
    bool ended = false;
    int exitCode = -1;
    std::string output;  // standard output and standard error, as the terminal received them
};

// Runs the binary with standard input, output and error on a pseudo-terminal.
TerminalRun runOnTerminal(const test::UserDirectories& directories, const std::vector<std::string>& arguments,
                          int deadlineMs) {
    // Everything the child needs is made before the fork: after it only execve runs.
    std::vector<std::string> words{PAGORO_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!variable.starts_with("HOME=") && !variable.starts_with("XDG_CONFIG_HOME=") &&
            !variable.starts_with("XDG_DATA_HOME=") && !variable.starts_with("TERM="))
            variables.push_back(variable);
    }
    variables.push_back("HOME=" + directories.home);
    variables.push_back("XDG_CONFIG_HOME=" + directories.configHome);
    variables.push_back("XDG_DATA_HOME=" + directories.dataHome);
    variables.push_back("TERM=xterm");
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    for (std::string& variable : variables) envp.push_back(variable.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    TerminalRun run;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0) return run;
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const auto drain = [&] {
        char buffer[4096];
        ssize_t count;
        while ((count = ::read(master, buffer, sizeof buffer)) > 0) run.output.append(buffer, count);
    };
    int status = 0;
    bool reaped = false;  // the predicate may be asked again after the child was reaped
    run.ended = test::spinUntil(
        [&] {
            drain();
            if (!reaped) reaped = ::waitpid(child, &status, WNOHANG) == child;
            return reaped;
        },
        deadlineMs);
    if (!run.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    drain();
    ::close(master);
    run.ended = run.ended && WIFEXITED(status);
    run.exitCode = run.ended ? WEXITSTATUS(status) : -1;
    return run;
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

class StatusLine : public test::E2eTest {
protected:
    // A page that takes about chunks * 50 ms to arrive.
    std::string slowPage(int chunks) {
        HttpResponse slow = HttpResponse::ok("<html><body>" + std::string(chunks * 100 - 26, 's') + "</body></html>");
        slow.fault = HttpFault::Slow;
        slow.chunkSize = 100;
        slow.chunkDelayMs = 50;
        server.serve("/slow.htm", slow);
        return server.url("/slow.htm");
    }
    const std::string summary = "Pagoro: 1 saved, unchanged or from the cache; 0 given up or failed";
};

TEST_F(StatusLine, OnATerminalOneLineIsRedrawnInPlaceAndErasedBeforeOtherLines) {
    const std::string job = writeJob("");
    const std::string url = slowPage(60);
    const TerminalRun run = runOnTerminal(userDirectories(), {job, "--import", url, "--title", "Slow", "--no-gui"}, 20000);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;

    // Redrawn from the start of the line, the rest of the line erased, several times over the run.
    const std::string drawn = "\rPagoro: 0 / 1 done, ";
    EXPECT_GE(occurrences(run.output, drawn), 2u) << run.output;
    const std::size_t first = run.output.find(drawn);
    ASSERT_NE(first, std::string::npos) << run.output;
    const std::string line = run.output.substr(first + 1, run.output.find('\x1b', first) - first - 1);
    EXPECT_NE(line.find(", 1 running, 0:0"), std::string::npos) << line;
    EXPECT_NE(line.find("/s, "), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(run.output.find("\x1b[K", first), std::string::npos);

    // The transfer's line and the summary stand on lines of their own: the status line is erased
    // before each, and nothing of it follows the summary.
    const std::size_t transfer = run.output.find(url + "\t");
    const std::size_t end = run.output.find(summary);
    ASSERT_NE(transfer, std::string::npos) << run.output;
    ASSERT_NE(end, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(transfer - 4, 4), "\r\x1b[K") << run.output;
    EXPECT_LT(run.output.rfind(" done, "), end) << run.output;
}

TEST_F(StatusLine, QuietLeavesOnlyTheTransferLinesAndTheSummary) {
    const std::string job = writeJob("");
    const std::string url = slowPage(30);
    const TerminalRun run =
        runOnTerminal(userDirectories(), {job, "--import", url, "--title", "Slow", "--quiet", "--no-gui"}, 20000);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find(" done, "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(url + "\t"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(summary), std::string::npos) << run.output;
}

// Into a pipe the status is a plain line every ten seconds: a run of about eleven seconds writes one.
TEST_F(StatusLine, IntoAPipeAStatusLineIsWrittenEveryTenSeconds) {
    const std::string job = writeJob("");
    const std::string url = slowPage(230);
    const auto result = run({job, "--import", url, "--title", "Slow", "--no-gui"}, 30000);
    ASSERT_TRUE(result.ended) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::size_t line = result.err.find("Pagoro: 0 / 1 done, ");
    ASSERT_NE(line, std::string::npos) << result.err;
    EXPECT_TRUE(line == 0 || result.err[line - 1] == '\n') << result.err;
    EXPECT_NE(result.err.find(", 1 running, 0:10\n", line), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find(" done, "), std::string::npos) << result.out;
}

}  // namespace
}  // namespace pagoro

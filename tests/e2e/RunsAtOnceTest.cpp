// Runs of one user started together on a fresh configuration share the user's files: the key that
// protects the passwords of to-do lines, the user store and the group logs with their pages. Each
// race is run three times, with three runs at once on new user directories each time.

#include <filesystem>
#include <memory>

#include "E2eFixture.h"
#include "platform/SecretProtection.h"
#include "support/ScopedEnvVar.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;
using test::fileLines;
using test::HeadlessProcess;
using test::HeadlessResult;
using test::UserDirectories;

constexpr int Runs = 3;
constexpr int Rounds = 3;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class RunsAtOnce : public E2eTest {
protected:
    // Fresh user directories for one round; nothing of them exists yet.
    UserDirectories freshUser(int round) const {
        const std::string base = dir.path() + "round" + std::to_string(round) + "/";
        return {base + "home", base + "cfg", base + "data"};
    }
    std::string jobDir(int round, int n) const {
        return dir.path() + "round" + std::to_string(round) + "/dl" + std::to_string(n) + "/";
    }
    // A configuration of its own per run, each with its own download directory.
    std::string writeJobOf(int round, int n, const std::string& extra = "") {
        return dir.write(
            "round" + std::to_string(round) + "/job" + std::to_string(n) + ".pgr",
            "[config]\r\n" + extra + "Dir=" + jobDir(round, n) +
                "\r\nShowDir=0\r\nSaveDateDir=0\r\nShowReport=0\r\nFinishedBeep=0\r\nTryAgain=0\r\n");
    }
    // Starts one run per argument list at once and waits for all of them.
    static std::vector<HeadlessResult> runTogether(const UserDirectories& user,
                                                   const std::vector<std::vector<std::string>>& arguments) {
        std::vector<std::unique_ptr<HeadlessProcess>> processes;
        for (const auto& list : arguments) {
            processes.push_back(std::make_unique<HeadlessProcess>(user));
            processes.back()->start(list);
        }
        std::vector<HeadlessResult> results;
        for (auto& process : processes) results.push_back(process->wait(30000));
        return results;
    }
};

TEST_F(RunsAtOnce, EveryLaterLineKeepsItsLoginUnderTheOneKeyTheRunsAgreedOn) {
    for (int round = 0; round < Rounds; ++round) {
        const UserDirectories user = freshUser(round);
        std::vector<std::vector<std::string>> arguments;
        for (int n = 0; n < Runs; ++n) {
            const std::string job = writeJobOf(round, n);
            arguments.push_back({job, "--import",
                                 "anna:pw" + std::to_string(n) + "|" + server.url("/index.htm"), "--title",
                                 "Site", "--later", "--no-gui"});
        }
        const auto results = runTogether(user, arguments);
        for (const HeadlessResult& result : results) {
            ASSERT_TRUE(result.ended) << result.err;
            EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        }
        // Every line opens with the key now in the user's configuration directory.
        const test::ScopedEnvVar configHome("XDG_CONFIG_HOME", user.configHome);
        for (int n = 0; n < Runs; ++n) {
            const auto lines = fileLines(jobDir(round, n) + "todo.lst");
            ASSERT_EQ(lines.size(), 1u) << "round " << round << " run " << n;
            const std::string prefix = "\"anna:";
            ASSERT_TRUE(lines[0].starts_with(prefix + std::string(ProtectedSecretMarker))) << lines[0];
            const std::string stored = lines[0].substr(prefix.size(), lines[0].find('|') - prefix.size());
            EXPECT_EQ(unprotectSecret(stored), std::optional<std::string>("pw" + std::to_string(n)))
                << "round " << round << " run " << n;
        }
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST_F(RunsAtOnce, TheGroupLogKeepsEveryConfigurationAndItsPageListsThemAll) {
    for (int round = 0; round < Rounds; ++round) {
        const UserDirectories user = freshUser(round);
        std::vector<std::string> jobs;
        std::vector<std::vector<std::string>> arguments;
        for (int n = 0; n < Runs; ++n) {
            jobs.push_back(writeJobOf(round, n));
            // A report exists in each directory, so the report mode enters it in the group log.
            ASSERT_EQ(test::runHeadlessProgram(
                          freshUser(100 + round * Runs + n),
                          {jobs.back(), "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"})
                          .exitCode,
                      0);
            arguments.push_back({jobs.back(), "/report", "--no-gui"});
        }
        const auto results = runTogether(user, arguments);
        for (const HeadlessResult& result : results) {
            ASSERT_TRUE(result.ended) << result.err;
            EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        }
        const std::string data = user.dataHome + "/pagoro/";
        const auto records = fileLines(data + "configs.log");
        EXPECT_EQ(records.size(), static_cast<std::size_t>(Runs)) << "round " << round;
        const std::string page = test::readFile(data + "configs.htm");
        for (const std::string& job : jobs) {
            int found = 0;
            for (const std::string& record : records) found += holds(record, "\"" + job + "\"") ? 1 : 0;
            EXPECT_EQ(found, 1) << job << " in round " << round;
            EXPECT_TRUE(holds(page, fs::path(job).filename().string())) << job << " in round " << round;
        }
    }
}

}  // namespace
}  // namespace pagoro

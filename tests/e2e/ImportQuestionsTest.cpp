// What the headless binary asks on standard error: an address imported before, and a re-check of
// an existing download through its "Pagoro.url" or its saved page.

#include <QUrl>
#include <filesystem>

#include "E2eFixture.h"
#include "SavedPageLinks.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::fileLines;
using test::filesBelow;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using ImportQuestions = E2eTest;

TEST_F(ImportQuestions, TheSameAddressAgainAsksAndAnAnswerNoStopsTheRun) {
    const std::string job = writeJob("Level=0\r\n");
    const std::string url = server.url("/index.htm");
    const std::vector<std::string> import{job, "--import", url, "--title", "Site", "--no-gui"};
    const auto first = run(import);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_FALSE(holds(first.err, "Encountered the same link")) << first.err;
    ASSERT_EQ(fileLines(dl() + "import.log").size(), 1u);

    // Answered yes: a second log line for the same directory, and the page fetched again.
    server.clearRequests();
    const auto second = run(import);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(holds(second.err,
                      "Pagoro confirmation: Encountered the same link in one or more older downloads!\n    "
                      "Load anyway? -> yes"))
        << second.err;
    const auto log = fileLines(dl() + "import.log");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(holds(log[1], ";" + url + ";\"" + dl() + "Site/\";")) << log[1];
    EXPECT_FALSE(std::filesystem::exists(dl() + "Site-00001"));
    EXPECT_FALSE(server.requests().empty());

    // Answered no: nothing starts, nothing is logged, the status says so.
    server.clearRequests();
    std::vector<std::string> refused = import;
    refused.insert(refused.end(), {"--answer", "no"});
    const auto third = run(refused);
    EXPECT_TRUE(third.ended);
    EXPECT_EQ(third.exitCode, 2) << third.out << third.err;
    EXPECT_TRUE(holds(third.err, "Encountered the same link")) << third.err;
    EXPECT_TRUE(holds(third.err, "-> cancel")) << third.err;
    EXPECT_EQ(fileLines(dl() + "import.log").size(), 2u);
    EXPECT_TRUE(server.requests().empty());
}

// Dropping the download's "Pagoro.url" or its saved page onto Pagoro asks whether to verify the
// download; "verify" fetches the page again into the same directory under the same names, with no
// new log line.
TEST_F(ImportQuestions, VerifyingAnExistingDownloadReusesItsDirectoryAndNames) {
    for (const std::string dropped : {"Pagoro.url", "index.htm"}) {
        SCOPED_TRACE(dropped);
        const std::string downloads = dl() + (dropped == "Pagoro.url" ? "shortcut/" : "page/");
        const std::string job = writeJob("Level=1\r\n", downloads);
        const std::string site = downloads + "My Site/";
        const auto first = run({job, "--import", server.url("/index.htm"), "--title", "My Site", "--no-gui"});
        ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
        const auto filesBefore = filesBelow(downloads);
        const auto logBefore = fileLines(downloads + "import.log");
        ASSERT_EQ(logBefore.size(), 1u);

        server.clearRequests();
        const std::string fileURL = QUrl::fromLocalFile(QString::fromStdString(site + dropped))
                                        .toString(QUrl::FullyEncoded)
                                        .toStdString();
        const auto again = run({job, "--import", fileURL, "--no-gui"});
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_TRUE(holds(again.err, "Pagoro confirmation: Should the existing download be verified"))
            << again.err;
        EXPECT_TRUE(holds(again.err, "-> verify")) << again.err;
        EXPECT_TRUE(holds(again.out, server.url("/index.htm") + "\t" + site + "index.htm\t")) << again.out;
        EXPECT_FALSE(server.requests().empty());
        EXPECT_EQ(filesBelow(downloads), filesBefore);
        EXPECT_EQ(fileLines(downloads + "import.log"), logBefore);
        const test::LinkCheck check = test::checkSavedPageLinks(site);
        EXPECT_TRUE(check.broken.empty()) << testing::PrintToString(check.broken);
    }
}

}  // namespace
}  // namespace pagoro

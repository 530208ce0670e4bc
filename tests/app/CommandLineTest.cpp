/*
 * Checks how parseCommandLine turns a list of arguments into a start mode, a configuration file
 * and the script options. The first test goes through a table of purely positional arguments; the
 * second mixes in switches with two dashes, which are removed before positions are counted. A line
 * that cannot be accepted is recognised by a usageError that is not empty, so the tests look at
 * that field as well as at the mode.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace pagoro {
namespace {

TEST(CommandLine, PositionsAndExactCaseDecideTheMode) {
    const struct {
        std::vector<std::string> arguments;
        StartMode mode;
        std::string configurationFile;
    } cases[] = {
        {{}, StartMode::Normal, ""},
        {{"/install"}, StartMode::Install, ""},
        {{"/INSTALL"}, StartMode::Normal, ""},  // no switch in capitals
        {{"/installger"}, StartMode::InstallGerman, ""},
        {{"/uninstall"}, StartMode::Uninstall, ""},
        {{"x.pgr", "/install"}, StartMode::Normal, "x.pgr"},  // only at position 1
        {{"/data/photos.pgr", "/config"}, StartMode::Configuration, "/data/photos.pgr"},
        {{"/config"}, StartMode::Configuration, ""},
        {{"a", "b", "/report"}, StartMode::Report, ""},
        {{"a", "b", "c", "/report"}, StartMode::Normal, ""},  // beyond position 3
        {{"JOB.PGR.bak"}, StartMode::Normal, "JOB.PGR.bak"},  // ".pgr" anywhere, any case
        {{"job.pgr", "/config", "/report"}, StartMode::Report, "job.pgr"},
        {{"/config", "job.pgr"}, StartMode::Configuration, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.configurationFile, c.configurationFile);
        // An unknown word such as "/INSTALL" or a switch beyond its position is no usage error: it
        // is passed over and the mode stays Normal.
        EXPECT_TRUE(line.usageError.empty());
    }
}

TEST(CommandLine, ScriptSwitchesAreTakenOutBeforeThePositions) {
    // Without the switches and the values of "--import", "--title" and "--answer", only "job.pgr"
    // is left. It therefore stands at position 1 and becomes the configuration file, although it
    // was second on the line.
    const CommandLine line = parseCommandLine(
        {"--no-gui", "job.pgr", "--import", "http://example.com/", "--title", "Example", "--answer", "no",
         "--later"});
    EXPECT_TRUE(line.noGui);
    EXPECT_EQ(line.importURL, "http://example.com/");
    EXPECT_EQ(line.importTitle, "Example");
    EXPECT_TRUE(line.answerNo);
    EXPECT_TRUE(line.later);
    EXPECT_EQ(line.configurationFile, "job.pgr");
    EXPECT_EQ(line.arguments, std::vector<std::string>{"job.pgr"});

    EXPECT_EQ(parseCommandLine({"job.pgr", "--no-gui", "/report"}).mode, StartMode::Report);
    // Refused are a switch at the end without its value, the answer "maybe", and "--title" or
    // "--later" on a line that has no "--import".
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--import"},
             {"--title", "x", "--no-gui"},
             {"--answer", "maybe"},
             {"--import", "u", "--answer"},
             {"job.pgr", "--later", "--no-gui"}}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        EXPECT_FALSE(parseCommandLine(bad).usageError.empty());
    }
}

}  // namespace
}  // namespace pagoro

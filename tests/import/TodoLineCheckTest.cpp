#include "import/TodoLineCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "import/QueueRecord.h"

namespace pagoro {
namespace {

const std::string Dl = "/home/u/dl/";

std::string cancelLine(const std::string& savePath) {
    return "\"http://h/a.htm\";\"http://h/\";;\"" + savePath + "\";0;1;0;";
}

TEST(TodoLineCheck, PassesTheLinesThatProducersWrite) {
    // An import put aside for later: a page with its lists and a must-contain text.
    QueueRecord later;
    later.address = "me:pw|http://h/dir/page.htm";
    later.savePath = Dl + "Site/page.htm";
    later.modifiedMode = "0";
    later.setLinkLevel(2, "news;\"x\"");
    later.lists.append("a;b.gif", "ohttp://h/a;b.gif", "a;b.gif");
    // A plain file found on a page, and a direct import without lists.
    QueueRecord plain = later;
    plain.savePath = Dl + "Site/page.htm-img/";
    plain.end = QueueLineEnd::AfterModifiedMode;
    QueueRecord direct = later;
    direct.lists = {};
    const std::vector<std::string> lines = {
        writeQueueRecord(later), writeQueueRecord(plain), writeQueueRecord(direct),
        cancelLine(Dl + "Site/x.gif"),
        // As the permanent list writes them: a directory template with a date directory.
        "\"http://pics.example/daily.jpg\";\"\";\"Daily picture\";\"" + Dl + "perm/\";1;1;0;;0;0;",
        cancelLine(Dl),                    // straight into the download directory
        cancelLine("/home/u//dl/./a.htm"),  // the same directory written another way
    };
    for (const std::string& line : lines) EXPECT_EQ(checkTodoLine(line, Dl), TodoLineFault::None) << line;
    EXPECT_EQ(checkTodoLine(cancelLine(Dl + "a.htm"), "/home/u/dl"), TodoLineFault::None);
}

TEST(TodoLineCheck, RefusesCutLinesAndSavePathsOutsideTheDirectory) {
    const std::string whole = cancelLine(Dl + "Site/x.gif");
    const struct {
        std::string line;
        TodoLineFault fault;
    } cases[] = {
        // Cut inside the save path: it read as "/home/u/d", a file beside the download directory.
        {whole.substr(0, whole.find(Dl) + 8), TodoLineFault::UnclosedQuote},
        {"\"http://h/a.htm\";\"http://h/;;\"" + Dl + "a.htm\";0;1;0;", TodoLineFault::UnclosedQuote},
        {whole.substr(0, whole.size() - 1), TodoLineFault::MissingFields},  // the last ";" gone
        {whole.substr(0, whole.size() - 4), TodoLineFault::MissingFields},  // cut behind a ";"
        {whole + "7;", TodoLineFault::MissingFields},                        // cut inside the level fields
        {"\"http://h/a.htm\";;;;0;1;0;", TodoLineFault::MissingFields},      // no save path
        {";;;\"" + Dl + "a.htm\";0;1;0;", TodoLineFault::MissingFields},     // no address
        {cancelLine("/home/u/d"), TodoLineFault::SavePathOutside},
        {cancelLine("/home/u/dl"), TodoLineFault::SavePathOutside},  // the directory as a file name
        {cancelLine("/home/u/dl/."), TodoLineFault::SavePathOutside},
        {cancelLine("/home/u/dlx/a.htm"), TodoLineFault::SavePathOutside},
        {cancelLine(Dl + "../escape/"), TodoLineFault::SavePathOutside},
        {cancelLine(Dl + "Site/../../a.htm"), TodoLineFault::SavePathOutside},
        {cancelLine(Dl + "Site/.."), TodoLineFault::SavePathOutside},
        {cancelLine("/etc/cron.d/x"), TodoLineFault::SavePathOutside},
        {cancelLine("Site/a.htm"), TodoLineFault::SavePathOutside},
        {cancelLine(Dl + std::string("a\0/../../x", 10)), TodoLineFault::SavePathOutside},
    };
    for (const auto& [line, fault] : cases) EXPECT_EQ(checkTodoLine(line, Dl), fault) << line;
}

}  // namespace
}  // namespace pagoro

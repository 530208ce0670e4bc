/*
 * Checks replacing and appending on real files in scratch directories. Both calls either bring the
 * complete new content into place or return false, leave what was there and name the target in the
 * error text, which the caller may decline with a null pointer. The tests compare the content and
 * also the directory listing, so a temporary file left behind is noticed. One test lowers a limit
 * of the whole process and has to restore it before it checks its results.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "PlatformTestSupport.h"

namespace pagoro {
namespace {

using test::contentOf;
using test::ScratchDir;

// Returns the permission bits without the file type. stat follows symbolic links, and if it fails
// the zeroed struct gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(ReplaceFileAtomically, WritesTheWholeContentAndLeavesNoTemporaryFile) {
    ScratchDir scratch;
    // The old file is far longer than the new content, so writing over it in place without
    // shortening would leave a visible tail.
    const std::string todo = scratch.write("todo.lst", std::string(50'000, 'o'));
    // The mode is set explicitly so that the check below can tell a kept mode from the one a fresh
    // file gets.
    chmod(todo.c_str(), 0640);
    // The explicit length 2 is needed: built from the pointer alone, the string would end at the
    // zero byte. Zero and 0xff must pass through unchanged.
    const std::string content = "http://a/;1\r\n" + std::string("\0\xff", 2) + "short";
    // The text is there to show that success does not touch it.
    std::string error = "untouched";

    ASSERT_TRUE(replaceFileAtomically(todo, content, &error)) << error;
    EXPECT_EQ(contentOf(todo), content);  // shorter than before: nothing of the old tail remains
    EXPECT_EQ(modeOf(todo), 0640u);
    EXPECT_EQ(error, "untouched");

    // Covers a target that does not exist yet, empty content and no error text in one call.
    ASSERT_TRUE(replaceFileAtomically(scratch / "new.ini", "", nullptr));
    EXPECT_EQ(contentOf(scratch / "new.ini"), "");
    // A new file gets the usual 0666 less the umask, for example 0644 with a umask of 022. umask
    // returns the old value only while setting a new one, so it is set to 0 and put back at once.
    EXPECT_EQ(modeOf(scratch / "new.ini"), 0666u & ~[] {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }());
    EXPECT_EQ(scratch.names(), (std::set<std::string>{"todo.lst", "new.ini"}));
}

TEST(ReplaceFileAtomically, ReplacesTheFileBehindASymbolicLink) {
    ScratchDir scratch;
    const std::string real = scratch.write("store/registry.ini", "old");
    std::filesystem::create_symlink(real, scratch / "registry.ini");
    // Renaming a new file over the link itself would turn the link into a plain file and leave the
    // real one old. The link has to stay and its target has to change.
    ASSERT_TRUE(replaceFileAtomically(scratch / "registry.ini", "new", nullptr));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "registry.ini"));
    EXPECT_EQ(contentOf(real), "new");
    // The listing is that of the target's directory, where nothing but the file itself may remain.
    EXPECT_EQ(scratch.names("store"), std::set<std::string>{"registry.ini"});
}

TEST(ReplaceFileAtomically, FailureNamesTheFileAndKeepsWhatWasThere) {
    ScratchDir scratch;
    scratch.write("keep/file.txt", "old content");
    std::filesystem::create_directories(scratch / "keep/a-directory");
    struct Case {
        std::string path;
    };
    const Case cases[] = {
        {scratch / "keep/file.txt/child.lst"},     // the parent is a regular file
        {scratch / "missing/dir/child.lst"},       // the parent does not exist
        {scratch / "keep/a-directory"},            // a directory cannot be replaced by a file
        {scratch / "keep/"},
    };
    // The same tree serves all cases, so the checks after each one also show that the failure
    // before it changed nothing.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(replaceFileAtomically(c.path, "new content", &error)) << c.path;
        // The error carries the path exactly as the caller gave it.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_EQ(contentOf(scratch / "keep/file.txt"), "old content");
        EXPECT_EQ(scratch.names("keep"), (std::set<std::string>{"file.txt", "a-directory"})) << c.path;
        EXPECT_TRUE(scratch.names("keep/a-directory").empty());
    }
    EXPECT_FALSE(replaceFileAtomically("", "x", nullptr));  // no error text asked for
}

// A write that fails half-way (here: the file size limit, as a full disk would) leaves the old file whole.
TEST(ReplaceFileAtomically, FailedWriteLeavesTheOldFileWhole) {
    ScratchDir scratch;
    // The old file has 3002 bytes and lies below the limit of 4096 set later. Both new contents
    // exceed it: 100,000 bytes when replacing, 3002 + 5002 = 8004 when appending.
    const std::string old = std::string(3000, 'a') + "\r\n";
    const std::string list = scratch.write("files.lst", old);

    struct sigaction ignore {}, previousAction {};
    // By default SIGXFSZ ends the process. When it is ignored, the write returns an error instead,
    // which is the case wanted here.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit small = previousLimit;
    // Only the soft limit goes down. An ordinary process may raise it again up to the hard limit,
    // but could not raise a lowered hard limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string error;
    // The results are kept in variables and checked after the limit is back, since it would also
    // apply to whatever else the process writes to a file, such as test output.
    const bool replaced = replaceFileAtomically(list, std::string(100'000, 'b'), &error);
    const bool appended = appendFileAtomically(list, std::string(5'000, 'c') + "\r\n", &error);

    setrlimit(RLIMIT_FSIZE, &previousLimit);
    sigaction(SIGXFSZ, &previousAction, nullptr);

    EXPECT_FALSE(replaced);
    EXPECT_FALSE(appended);
    EXPECT_NE(error.find(list), std::string::npos) << error;
    EXPECT_EQ(contentOf(list), old);
    EXPECT_EQ(scratch.names(), std::set<std::string>{"files.lst"});
}

TEST(AppendFileAtomically, AddsLinesAfterTheOldOnes) {
    struct Case {
        std::optional<std::string> old;  // nothing: the file does not exist yet
        std::string lines;
        std::string expected;
    };
    // A last line counts as finished with \r\n, \n or \r alone, and none of these is converted.
    // Only an unfinished line gets a \r\n before the new text, and adding nothing leaves even that
    // one as it is.
    const Case cases[] = {
        {std::nullopt, "first\r\n", "first\r\n"},
        {std::string(""), "first\r\n", "first\r\n"},
        {std::string("a\r\n"), "b\r\nc\r\n", "a\r\nb\r\nc\r\n"},
        {std::string("a\n"), "b\r\n", "a\nb\r\n"},
        {std::string("a\r"), "b\r\n", "a\rb\r\n"},
        {std::string("unfinished"), "b\r\n", "unfinished\r\nb\r\n"},  // the new line starts a line
        {std::string("a\r\n"), "", "a\r\n"},
        {std::string("unfinished"), "", "unfinished"},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        const std::string log = scratch / "day/report.log";
        std::filesystem::create_directories(scratch / "day");
        // Without an old content the file is not created, so the first case starts with an empty
        // directory.
        if (c.old) scratch.write("day/report.log", *c.old);
        std::string error;
        ASSERT_TRUE(appendFileAtomically(log, c.lines, &error)) << error;
        EXPECT_EQ(contentOf(log), c.expected) << c.old.value_or("(none)") << " + " << c.lines;
        EXPECT_EQ(scratch.names("day"), std::set<std::string>{"report.log"});
    }
}

TEST(AppendFileAtomically, GrowsAListLineByLine) {
    ScratchDir scratch;
    const std::string list = scratch / "todo.lst";
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        // The first round creates the file, the later ones extend it. The backslash and semicolons
        // must arrive as given.
        const std::string line = "http://host/" + std::to_string(i) + ";dir\\;1\r\n";
        ASSERT_TRUE(appendFileAtomically(list, line, nullptr));
        expected += line;
    }
    EXPECT_EQ(contentOf(list), expected);
}

TEST(AppendFileAtomically, UnreadableOrUnreachableTargetIsLeftAlone) {
    ScratchDir scratch;
    std::filesystem::create_directories(scratch / "report.log");
    scratch.write("plain.txt", "x");
    // The first target is a directory and has no content to read; the second has a regular file
    // where its parent directory should be. In both cases the error must name the target.
    for (const std::string& target : {scratch / "report.log", scratch / "plain.txt/report.log"}) {
        std::string error;
        EXPECT_FALSE(appendFileAtomically(target, "line\r\n", &error)) << target;
        EXPECT_NE(error.find(target), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "report.log"));
    EXPECT_TRUE(scratch.names("report.log").empty());
    EXPECT_EQ(contentOf(scratch / "plain.txt"), "x");
}

}  // namespace
}  // namespace pagoro

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "platform/RealDirectory.h"
#include "support/TreeSnapshot.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::contentOf;
using test::ScratchDir;

// A download directory "dl" beside a directory "outside" that no run may change, with links
// planted in the download directory: some lead out, some stay inside.
struct World {
    ScratchDir scratch;
    std::string dl = scratch / "dl";
    std::string outside = scratch / "outside";
    std::vector<std::string> reported;

    World() {
        scratch.write("outside/victim.txt", "precious");
        scratch.write("outside/sub/keep.txt", "keep me");
        scratch.write("dl/real/file.txt", "inside");
        fs::create_directories(dl + "/real/dir");
        fs::create_symlink(outside, dl + "/out-dir");
        fs::create_symlink(outside + "/victim.txt", dl + "/out-file");
        fs::create_symlink(outside + "/not-yet.txt", dl + "/dangling");
        fs::create_symlink(dl + "/real", dl + "/in-dir");
        fs::create_symlink("real/file.txt", dl + "/in-file");  // relative, as a user would make it
        fs::create_symlink(dl + "/real", dl + "/hop");
        fs::create_symlink(outside, dl + "/real/away");
        clearContainedRoots();
        addContainedRoot(dl + "/");
        setLinkRefusalReporter([this](const std::string& link) { reported.push_back(link); });
    }
    ~World() {
        setLinkRefusalReporter(nullptr);
        clearContainedRoots();
    }
};

TEST(ContainedPath, EveryKindOfAccessRefusesALinkLeadingOutAndChangesNothingThere) {
    using Operation = std::function<bool(const std::string& path)>;
    const std::map<std::string, Operation> operations{
        {"replace", [](const std::string& p) { return replaceFileAtomically(p, "overwritten", nullptr); }},
        {"append", [](const std::string& p) { return appendFileAtomically(p, "appended\r\n", nullptr); }},
        {"read", [](const std::string& p) { return readWholeFile(p).has_value(); }},
        {"map", [](const std::string& p) { return MappedFile::open(p).has_value(); }},
        {"mkdirs", [](const std::string& p) { return forceDirectories(p); }},
        {"remove", [](const std::string& p) { return removeInside(p); }},
        {"realdir", [](const std::string& p) { return RealDirectory::open(p).has_value(); }},
    };
    const struct {
        std::string operation;
        std::string path;  // below dl
        std::string link;  // below dl: the link named in the refusal
    } cases[] = {
        {"replace", "out-dir/victim.txt", "out-dir"},
        {"replace", "out-dir/brand-new.txt", "out-dir"},
        {"replace", "out-file", "out-file"},
        {"replace", "dangling", "dangling"},
        {"replace", "hop/away/victim.txt", "hop/away"},  // a link inside leading to one that leads out
        {"replace", "in-dir/../../outside/victim.txt", "in-dir/../../outside/victim.txt"},
        {"append", "out-file", "out-file"},
        {"append", "out-dir/sub/keep.txt", "out-dir"},
        {"read", "out-file", "out-file"},
        {"map", "out-dir/victim.txt", "out-dir"},
        {"mkdirs", "out-dir/new/deeper", "out-dir"},
        {"remove", "out-dir/victim.txt", "out-dir"},
        {"remove", "hop/away/sub/keep.txt", "hop/away"},
        {"realdir", "out-dir", "out-dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation + " " + c.path);
        World world;
        const test::TreeSnapshot before = test::snapshotOf(world.outside);
        const std::string path = world.dl + "/" + c.path;
        const std::string link = world.dl + "/" + c.link;

        EXPECT_EQ(linkLeadingOut(path), link);
        EXPECT_FALSE(operations.at(c.operation)(path));
        EXPECT_EQ(test::snapshotOf(world.outside), before);
        EXPECT_EQ(world.reported, std::vector<std::string>{link});
        std::string error;
        EXPECT_FALSE(usableInside(path, &error));
        EXPECT_NE(error.find("\"" + link + "\""), std::string::npos) << error;
        EXPECT_EQ(world.reported.size(), 1u);  // the user hears of a link once
    }
}

TEST(ContainedPath, LinksThatStayInsideAndPlacesOutsideEveryRootWorkAsBefore) {
    World world;
    const test::TreeSnapshot before = test::snapshotOf(world.outside);

    ASSERT_TRUE(replaceFileAtomically(world.dl + "/in-file", "through the link", nullptr));
    EXPECT_TRUE(fs::is_symlink(world.dl + "/in-file"));
    EXPECT_EQ(contentOf(world.dl + "/real/file.txt"), "through the link");
    ASSERT_TRUE(appendFileAtomically(world.dl + "/in-dir/file.txt", "more", nullptr));
    EXPECT_EQ(contentOf(world.dl + "/real/file.txt"), "through the link\r\nmore");
    EXPECT_EQ(readWholeFile(world.dl + "/hop/file.txt"),
              std::optional<std::string>("through the link\r\nmore"));
    EXPECT_TRUE(forceDirectories(world.dl + "/in-dir/made/deeper"));
    EXPECT_TRUE(fs::is_directory(world.dl + "/real/made/deeper"));
    EXPECT_TRUE(forceDirectories(world.dl + "/missing/yet/"));  // nothing there yet is no link
    EXPECT_TRUE(placeSecondCopy(world.dl + "/real/file.txt", world.dl + "/in-dir/copy.txt"));
    EXPECT_EQ(contentOf(world.dl + "/real/copy.txt"), "through the link\r\nmore");
    EXPECT_TRUE(removeInside(world.dl + "/in-dir/copy.txt"));
    EXPECT_FALSE(fs::exists(world.dl + "/real/copy.txt"));
    EXPECT_TRUE(removeInside(world.dl + "/out-file"));  // the link itself goes, not what it leads to
    EXPECT_FALSE(fs::exists(fs::symlink_status(world.dl + "/out-file")));

    // A path that lies below no download directory is not looked at.
    const std::string elsewhere = world.scratch / "elsewhere-link";
    fs::create_symlink(world.outside + "/victim.txt", elsewhere);
    EXPECT_EQ(linkLeadingOut(elsewhere), "");
    EXPECT_TRUE(world.reported.empty()) << world.reported.front();
    EXPECT_EQ(test::snapshotOf(world.outside), before);

    // The download directory reached through a link of its own is the user's choice, not a planted link.
    const std::string alias = world.scratch / "alias";
    fs::create_symlink(world.dl, alias);
    clearContainedRoots();
    addContainedRoot(alias);
    EXPECT_EQ(linkLeadingOut(alias + "/in-file"), "");
    EXPECT_EQ(linkLeadingOut(alias + "/dangling"), alias + "/dangling");
    EXPECT_EQ(linkLeadingOut(world.dl + "/out-dir/x"),
              world.dl + "/out-dir");  // its real name is checked too
}

// The saving of one file looks at each directory on its way once; a directory that became a link
// leading out is refused as soon as that saving is over, and at once when it was removed through
// removeInside or forgotten.
TEST(ContainedPath, ADirectoryIsLookedAtOncePerSavingAndALinkInItsPlaceIsSeenAfterwards) {
    World world;
    const std::string dir = world.dl + "/real/dir";
    const std::string file = dir + "/new.txt";
    const auto plantLink = [&] {
        fs::rename(dir, world.dl + "/real/moved-" + std::to_string(world.reported.size()));
        fs::create_symlink(world.outside, dir);
    };
    const auto putBack = [&] {
        fs::remove(dir);
        fs::create_directories(dir);
    };
    {
        OneLookAtDirectories saving;
        EXPECT_FALSE(knownRealDirectory(dir));
        ASSERT_TRUE(usableInside(file));
        EXPECT_TRUE(knownRealDirectory(dir));
        EXPECT_TRUE(knownRealDirectory(world.dl + "/real/"));
        EXPECT_FALSE(knownRealDirectory(world.dl + "/in-dir"));  // a link is never taken for one
        {
            OneLookAtDirectories nested;
        }
        EXPECT_TRUE(knownRealDirectory(dir));  // the outer scope still holds
        forgetDirectory(world.dl + "/real");
        EXPECT_FALSE(knownRealDirectory(dir));
        ASSERT_TRUE(usableInside(file));
        ASSERT_TRUE(removeInside(dir + "/"));
        EXPECT_FALSE(knownRealDirectory(dir));
        fs::create_symlink(world.outside, dir);
        EXPECT_FALSE(usableInside(file));
        putBack();
        ASSERT_TRUE(usableInside(file));
    }
    EXPECT_FALSE(knownRealDirectory(dir));
    plantLink();
    EXPECT_FALSE(usableInside(file));
    EXPECT_FALSE(replaceFileAtomically(file, "escaped", nullptr));
    EXPECT_FALSE(forceDirectories(dir + "/deeper"));
    EXPECT_FALSE(fs::exists(world.outside + "/new.txt"));
    EXPECT_FALSE(fs::exists(world.outside + "/deeper"));
}

TEST(RealDirectory, DeletesOnlyRegularFilesOfItsOwnAndNeverOpensALink) {
    World world;
    const test::TreeSnapshot before = test::snapshotOf(world.outside);
    fs::create_symlink(world.outside + "/victim.txt", world.dl + "/real/to-victim");

    auto real = RealDirectory::open(world.dl + "/real/");
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(real->regularFiles(), std::vector<std::string>{"file.txt"});
    for (const char* kept : {"to-victim", "away", "dir", "..", "../out-file", ""})
        EXPECT_FALSE(real->removeRegularFile(kept)) << kept;
    EXPECT_TRUE(real->removeRegularFile("file.txt"));
    EXPECT_EQ(test::snapshotOf(world.outside), before);
    EXPECT_TRUE(fs::is_symlink(world.dl + "/real/to-victim"));
    EXPECT_FALSE(fs::exists(world.dl + "/real/file.txt"));

    EXPECT_FALSE(RealDirectory::open(world.dl + "/in-dir").has_value());  // even a link inside
    EXPECT_TRUE(world.reported.empty());  // that one is no link out: no refusal to tell
}

}  // namespace
}  // namespace pagoro

/*
 * Checks the store of shared values, which keeps sections of keys in one file, registry.ini, under
 * XDG_CONFIG_HOME or in a directory given to it. A change goes to disk at once, on top of a fresh
 * read of the file, so the tests open further stores on the same directory to see what was really
 * written.
 */
#include "config/UserStore.h"

#include <gtest/gtest.h>

#include "config/ConfigSettings.h"
#include "config/LoadConfiguration.h"
#include "support/ScopedEnvVar.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::TempDirectory;

TEST(UserStore, LivesUnderTheXdgConfigHomeAndWritesAtOnce) {
    TempDirectory dir;
    // The variable has to be set before the store is built without a path, as that is when its
    // place is found.
    test::ScopedEnvVar home("XDG_CONFIG_HOME", dir.path() + "cfg");
    UserStore store;
    EXPECT_EQ(store.path(), dir.path() + "cfg/pagoro/registry.ini");
    EXPECT_EQ(store.read("config", "Browser", "none"), "none");
    ASSERT_TRUE(store.write("config", "Browser", "/usr/bin/chromium"));
    ASSERT_TRUE(store.write("filetypes", "0", "thumbs|*tn*gif"));
    EXPECT_EQ(dir.read("cfg/pagoro/registry.ini"),
              "[config]\r\nBrowser=/usr/bin/chromium\r\n\r\n[filetypes]\r\n0=thumbs|*tn*gif\r\n");
    // Sections and keys are found regardless of case.
    EXPECT_EQ(UserStore().read("CONFIG", "browser"), "/usr/bin/chromium");
}

TEST(UserStore, ReplaceSectionDropsTheOldValues) {
    TempDirectory dir;
    UserStore store(dir.path());
    store.write("filetypes", "0", "a|*.a");
    store.write("filetypes", "1", "b|*.b");
    ASSERT_TRUE(store.replaceSection("filetypes", {{"0", "c|*.c"}}));
    const UserStore reread(dir.path());
    EXPECT_EQ(reread.read("filetypes", "0"), "c|*.c");
    EXPECT_FALSE(reread.contains("filetypes", "1"));
}

// Two runs hold the store, each read when it started: a change of one writes over a fresh read, so
// neither loses what the other wrote meanwhile, whichever kind of change it makes.
TEST(UserStore, AChangeKeepsWhatAnotherHolderWroteSinceItRead) {
    TempDirectory dir;
    UserStore first(dir.path());
    UserStore second(dir.path());
    ASSERT_TRUE(first.write("config", "Browser", "/usr/bin/chromium"));
    ASSERT_TRUE(second.write("config", "Language", "g"));
    ASSERT_TRUE(first.replaceSection("filetypes", {{"0", "a|*.a"}}));
    ASSERT_TRUE(second.deleteValue("config", "Browser"));
    // first still remembers Browser from its own write; had it written its old values back, the
    // key that second deleted would return.
    ASSERT_TRUE(first.write("config", "Proxy", "p:8080"));
    const UserStore reread(dir.path());
    EXPECT_FALSE(reread.contains("config", "Browser"));
    EXPECT_EQ(reread.read("config", "Language"), "g");
    EXPECT_EQ(reread.read("filetypes", "0"), "a|*.a");
    EXPECT_EQ(reread.read("config", "Proxy"), "p:8080");
    EXPECT_EQ(first.read("config", "Language"), "g");  // the holder sees the fresh values too
}

TEST(UserStore, GarbageFileLoadsWhatItCanAndUnwritableDirectoryReportsTheFile) {
    TempDirectory dir;
    // The length is passed because the text holds a null byte, at which a string built from the
    // literal alone would end.
    dir.write("registry.ini", std::string("\xff\xfe\x00junk\n[config]\nLanguage=g\nBrowser\n", 33));
    UserStore store(dir.path());
    ConfigSettings settings;
    loadUserSettings(settings, store);
    EXPECT_EQ(settings.languageFlag(), 'g');
    EXPECT_EQ(settings.text(Setting::Browser), "");

    dir.write("plainfile", "x");
    // The path leads through a regular file, so its directory cannot be made. Building the store
    // still succeeds; the write is what reports the failure.
    UserStore blocked(dir.path() + "plainfile/pagoro/");
    std::string error;
    EXPECT_FALSE(blocked.write("config", "Language", "e", &error));
    EXPECT_NE(error.find("registry.ini"), std::string::npos) << error;
}

}  // namespace
}  // namespace pagoro

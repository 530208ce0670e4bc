/*
 * Checks the user store both through its own reads and through the file it leaves on disk. Each
 * test works in a temporary directory, writes sections and keys, then reads the file or opens a
 * second store on the same place. The last test starts from a damaged file and then tries a path
 * that cannot be created.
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
    test::ScopedEnvVar home("XDG_CONFIG_HOME", dir.path() + "cfg");
    UserStore store;
    EXPECT_EQ(store.path(), dir.path() + "cfg/pagoro/registry.ini");
    EXPECT_EQ(store.read("config", "Browser", "none"), "none");
    ASSERT_TRUE(store.write("config", "Browser", "/usr/bin/chromium"));
    ASSERT_TRUE(store.write("filetypes", "0", "thumbs|*tn*gif"));
    EXPECT_EQ(dir.read("cfg/pagoro/registry.ini"),
              "[config]\r\nBrowser=/usr/bin/chromium\r\n\r\n[filetypes]\r\n0=thumbs|*tn*gif\r\n");
    // A second store finds the value under another spelling, so section and key names match
    // regardless of case.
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

TEST(UserStore, GarbageFileLoadsWhatItCanAndUnwritableDirectoryReportsTheFile) {
    TempDirectory dir;
    // The explicit length keeps the NUL in the third byte from ending the string.
    dir.write("registry.ini", std::string("\xff\xfe\x00junk\n[config]\nLanguage=g\nBrowser\n", 33));
    UserStore store(dir.path());
    ConfigSettings settings;
    loadUserSettings(settings, store);
    EXPECT_EQ(settings.languageFlag(), 'g');
    EXPECT_EQ(settings.text(Setting::Browser), "");

    dir.write("plainfile", "x");
    // A regular file stands where a directory is needed, so creating the path fails even for root.
    UserStore blocked(dir.path() + "plainfile/pagoro/");
    std::string error;
    EXPECT_FALSE(blocked.write("config", "Language", "e", &error));
    EXPECT_NE(error.find("registry.ini"), std::string::npos) << error;
}

}  // namespace
}  // namespace pagoro

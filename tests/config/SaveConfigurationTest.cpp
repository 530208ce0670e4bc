/*
 * Runs the save of a configuration, and the question asked when the windows close, against real
 * files in a temporary directory, with scripted answers in place of dialogs. Settings, file types,
 * store and the name of the file in use live in the fixture and carry over from one save to the
 * next within a test. The tests line up the answers first, then check both the returned result and
 * what reached the disk. Shared values are mostly read back through a newly opened store, so that
 * values held in memory cannot hide a missing write.
 */
#include "config/SaveConfiguration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/LoadConfiguration.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

using test::ScriptedDialogs;
using test::TempDirectory;

// The order of the members matters: store is built from dir.path(), so dir has to be declared
// before it, and dir also outlives it. GoogleTest builds a new fixture for each test, so no
// setting passes from one test to another.
class SaveCfg : public ::testing::Test {
protected:
    // The selection comes back as "types=0;2;" in the saved text. Dir is set without a closing
    // slash on purpose: the save adds it, as the expected "downloads/" shows.
    void SetUp() override {
        types.load('e', store);
        types.applySelection("0;2;");
        settings.setText(Setting::Dir, dir.path() + "downloads");
        ConfigFileName = dir.path() + "default.pgr";
    }
    // ConfigFileName is both input and output: a successful save replaces it with the chosen file,
    // while a cancelled or failed one leaves it as it was.
    SaveResult save(const SaveCfgHooks& hooks = {}) {
        return SaveCfgClick(settings, types, store, dialogs, ConfigFileName, DataDir, hooks);
    }

    TempDirectory dir;
    UserStore store{dir.path() + "store/"};
    ConfigSettings settings;
    FileTypes types;
    ScriptedDialogs dialogs;
    std::string ConfigFileName;
    std::string DataDir = "/home/anna/.local/share/pagoro/";
};

TEST_F(SaveCfg, WritesTheKeysInTheirOrder) {
    settings.setBool(Setting::LittleGIFs, false);
    dialogs.files = {dir.path() + "photos.pgr"};
    ASSERT_EQ(save(), SaveResult::Saved);
    // The whole text is compared, so the order of the keys, the \r\n line ends and the exact
    // spelling of the keys all count; a key added to the configuration has to be added here at its
    // place. SavePos is 0, so no width, top or left appears.
    const std::string expected =
        "[config]\r\nSaveDateDir=1\r\nAdressAsReferer=1\r\nAutoClose=0\r\nCgiToHTML=1\r\nSameServer=0\r\n"
        "LoadThumbs=1\r\nLevel=0\r\nZeroLevelHTMLs=1\r\nSaveAborteds=0\r\nCheckModified=0\r\nShowReport=1\r\n"
        "ShowDir=1\r\nUsePassword=0\r\nOverwrite=1\r\nSaveBroken=1\r\nLittleGIFs=0\r\nTryAgain=1\r\n"
        "Connections=5\r\nFTPTryAgain=1\r\nFTPRestTime=5\r\nDir=" + dir.path() + "downloads/\r\n"
        "LoadFromNet=1\r\nBrowserImport=1\r\nFinishedBeep=1\r\nReportFrame=0\r\nColBack=#001099\r\n"
        "ColText=#FFFFFF\r\nColLink=#99FF99\r\nColALink=#FFCC33\r\nColVlink=#CCCCCC\r\nGroup=\r\n"
        "SlideShowInterval=5\r\nSlideShow=0\r\nSlideShowThumbs=0\r\nSlideShowNewWindow=0\r\n"
        "ReportFontSize=-2\r\nCache=1\r\nSavePos=0\r\ntypes=0;2;\r\nAviodCgiBin=1\r\nCompleteCopy=1\r\nObeyRobots=1\r\nRequisitesAnyServer=1\r\nMaxScanSize=64\r\nMaxFileSize=4096\r\nStallLimit=120\r\nHttp10=0\r\nCACertificates=\r\nFtpPassive=1\r\nUserAgent=\r\nIncludeAddresses=\r\nExcludeAddresses=\r\nServerConnections=8\r\nRequestDelay=0\r\nCookieFile=\r\nArchiveCopy=0\r\nArchiveMaxSize=1000\r\nRenderPages=0\r\nRenderWait=10\r\nWholeSite=0\r\nRenderInBrowser=0\r\nProxies=0\r\nHTTPProxy=\r\n"
        "HTTPProxyPort=\r\nFTPProxy=\r\nFTPProxyPort=\r\n";
    EXPECT_EQ(dir.read("photos.pgr"), expected);
    EXPECT_EQ(ConfigFileName, dir.path() + "photos.pgr");
    // photos.pgr did not exist and its directory did, so there was nothing to ask.
    EXPECT_TRUE(dialogs.asked.empty());
    ASSERT_EQ(dialogs.chooserRequests.size(), 1u);
    EXPECT_EQ(dialogs.chooserRequests[0].title, "Save Config File to..");
    EXPECT_EQ(dialogs.chooserRequests[0].defaultExtension, "pgr");
    EXPECT_EQ(dialogs.chooserRequests[0].filter, "Pagoro|*.pgr|All files|*.*");
    // The dialog proposes the file that was in use before the save; ConfigFileName already holds
    // the new name here, hence the spelled-out path.
    EXPECT_EQ(dialogs.chooserRequests[0].proposed, dir.path() + "default.pgr");

    // What was saved loads back the same.
    ConfigSettings reread;
    loadConfiguration(reread, IniFile(ConfigFileName), store);
    // Going through allSettings() covers a setting added to that table later without a change
    // here.
    for (const auto& row : allSettings()) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(reread.storedText(row.id), settings.storedText(row.id));
    }
}

TEST_F(SaveCfg, GeometryOnlyWithSavePosAndOtherSectionsStay) {
    // The file starts with a window place and a section the save knows nothing of: the first has
    // to go while SavePos is off, the second has to survive both rewrites.
    const std::string file = dir.write("photos.pgr",
                                       "[config]\r\nwidth=640\r\ntop=10\r\nleft=20\r\n[LoadPermanent]\r\nentry=x\r\n");
    ConfigFileName = file;
    dialogs.files = {file, file};
    ASSERT_EQ(save(), SaveResult::Saved);
    std::string text = dir.read("photos.pgr");
    EXPECT_EQ(text.find("width="), std::string::npos);
    EXPECT_EQ(text.find("left="), std::string::npos);
    EXPECT_NE(text.find("[LoadPermanent]\r\nentry=x\r\n"), std::string::npos);

    settings.setBool(Setting::SavePos, true);
    // The geometry is fetched through the hook, in the order width, top, left: {500, 30, 40}
    // becomes width=500, top=30, left=40.
    ASSERT_EQ(save({.mainWindowGeometry = [] { return WindowGeometry{500, 30, 40}; }}), SaveResult::Saved);
    const IniFile saved(file);
    EXPECT_EQ(saved.value("config", "width"), "500");
    EXPECT_EQ(saved.value("config", "top"), "30");
    EXPECT_EQ(saved.value("config", "left"), "40");
    // Saving to the file in use never asks about overwriting it.
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(SaveCfg, OverwritingAnotherFileAsksFirst) {
    const std::string other = dir.write("other.pgr", "[config]\r\nLevel=3\r\n");
    dialogs.files = {other};
    dialogs.answers = {DialogResult::Cancel};
    EXPECT_EQ(save(), SaveResult::Cancelled);
    // A refusal leaves the other file byte for byte as it was, and the name in use does not move
    // to it.
    EXPECT_EQ(dir.read("other.pgr"), "[config]\r\nLevel=3\r\n");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Really overwrite the existing file\n\r'" + other + "' ?");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(ConfigFileName, dir.path() + "default.pgr");

    // The language has two effects in the next save: the question comes in German, and "g" is
    // written to the store. The list of questions is not cleared in between, so the second one is
    // at index 1.
    settings.setText(Setting::Language, "g");
    dialogs.files = {other};
    dialogs.answers = {DialogResult::OK};
    EXPECT_EQ(save(), SaveResult::Saved);
    EXPECT_EQ(dialogs.asked[1].text,
              "Die vorhandene Datei '" + other + "' wird überschrieben!\n\rMöchten Sie fortfahren?");
    EXPECT_NE(dir.read("other.pgr").find("Level=0"), std::string::npos);
    EXPECT_EQ(UserStore(dir.path() + "store/").read("config", "Language"), "g");
}

TEST_F(SaveCfg, MissingDirectoryIsCreatedOnlyWhenTheUserAgrees) {
    // Neither "new" nor "tree" exists, and the name has no extension. The question quotes the name
    // as it was chosen; the extension shows up in the saved name.
    const std::string target = dir.path() + "new/tree/job";
    dialogs.files = {target, target};
    dialogs.answers = {DialogResult::No, DialogResult::Yes};
    EXPECT_EQ(save(), SaveResult::Cancelled);
    // Checking the topmost directory shows that nothing of the tree was made before the answer.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "new"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
              "Pagoro was started with a parameter that points to an configuration-file whose directory-path does "
              "not exist\n\r( " + target + " ).\n\rDo You want to create the not existing tree of directories "
              "automatically?");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Confirmation);

    EXPECT_EQ(save(), SaveResult::Saved);
    EXPECT_EQ(ConfigFileName, target + ".pgr");  // ".pgr" is added when the name lacks it
    EXPECT_NE(dir.read("new/tree/job.pgr").find("[config]"), std::string::npos);
}

TEST_F(SaveCfg, DirectoryThatCannotBeCreatedIsReported) {
    // "plain" is a regular file, so no directory can be made below it, whatever rights the test
    // runs with.
    dir.write("plain", "x");
    dialogs.files = {dir.path() + "plain/sub/job.pgr"};
    EXPECT_EQ(save(), SaveResult::Failed);
    // The question whether to create the directory comes first, the error second.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, "Directory\n\r'" + dir.path() + "plain/sub/'\n\rcould not be created!");
    EXPECT_EQ(dialogs.asked[1].kind, MessageKind::Error);
}

TEST_F(SaveCfg, EmptyDirectoryFieldAsksForTheProgramResultsDirectory) {
    settings.setText(Setting::Dir, "");
    bool fieldShown = false;
    dialogs.answers = {DialogResult::Cancel};
    EXPECT_EQ(save({.showDirectoryField = [&] { fieldShown = true; }}), SaveResult::Cancelled);
    EXPECT_TRUE(fieldShown);
    EXPECT_EQ(settings.text(Setting::Dir), "");
    // The directory is settled before the file is chosen, so a Cancel here means that the save
    // dialog does not open at all.
    EXPECT_TRUE(dialogs.chooserRequests.empty());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The proposal is DataDir, then "results/", then the configuration's file name with its
    // extension as the last directory.
    EXPECT_EQ(dialogs.asked[0].text,
              "No directory for saving the downloaded files specified yet!\n\rPlease type in a valid path (if not "
              "exists - it will be created).\n\rUse the following Directory:\n\r"
              "/home/anna/.local/share/pagoro/results/default.pgr/  ?");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Information);

    dialogs.answers = {DialogResult::OK};
    dialogs.files = {std::nullopt};  // then the save dialog is cancelled
    EXPECT_EQ(save(), SaveResult::Cancelled);
    // The accepted directory stays in the settings although the save itself was cancelled
    // afterwards.
    EXPECT_EQ(settings.text(Setting::Dir), "/home/anna/.local/share/pagoro/results/default.pgr/");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "default.pgr"));
}

TEST_F(SaveCfg, ProxyValuesMoveToTheStoreWhenNotKeptInTheConfiguration) {
    const std::string file = dir.write("own.pgr", "[config]\r\nProxies=1\r\nHTTPProxy=own.example\r\nHTTPProxyPort=81\r\n");
    ConfigFileName = file;
    loadConfiguration(settings, IniFile(file), store);
    // Dir is set again after the load because an empty one would bring up the question about the
    // results directory before the save dialog.
    settings.setText(Setting::Dir, dir.path() + "downloads/");
    dialogs.files = {file, file};
    ASSERT_EQ(save(), SaveResult::Saved);
    EXPECT_NE(dir.read("own.pgr").find("HTTPProxy=own.example"), std::string::npos);
    // As long as the configuration keeps its own proxy values, the save must not put them in the
    // shared store.
    EXPECT_FALSE(store.contains("config", "HTTPProxy"));

    store.write("config", "HTTPProxy", "main.example");
    store.write("config", "Proxies", "1");
    ASSERT_TRUE(LoadMainProxiesButtonClick(settings, store, dialogs, ConfigFileName));
    ProxyStoreState state = settings.proxyStore();
    // With this flag off, the next save writes the proxy values to the store and drops them from
    // the file. The state is changed in a local variable, so it has to be handed back with
    // setProxyStore.
    state.saveSpecialChecked = false;
    settings.setProxyStore(state);
    // The port is changed after the store was filled, so the "8080" read back below can come only
    // from the save, not from the writes above.
    settings.setText(Setting::HTTPProxyPort, "8080");
    ASSERT_EQ(save(), SaveResult::Saved);
    const std::string text = dir.read("own.pgr");
    // The search is case-sensitive and matches HTTPProxy, FTPProxy and their ports, but not the
    // key Proxies.
    EXPECT_EQ(text.find("Proxy"), std::string::npos) << text;
    const UserStore reread(dir.path() + "store/");
    EXPECT_EQ(reread.read("config", "HTTPProxy"), "main.example");
    EXPECT_EQ(reread.read("config", "HTTPProxyPort"), "8080");
    EXPECT_EQ(reread.read("config", "Proxies"), "1");
}

TEST_F(SaveCfg, SharedValuesGoToTheStore) {
    // No type has the number 5 after the save, so the entry must vanish: the section is replaced
    // as a whole, not merged. The new type takes number 0, as name|pattern.
    store.write("filetypes", "5", "stale|*.s");
    types.addTypeClick(dialogs, 'e');
    types.OKButtonClick("thumbs", "*tn*gif", dialogs, 'e', store);
    settings.setText(Setting::Browser, "/usr/bin/chromium");
    dialogs.files = {dir.path() + "job.pgr"};
    ASSERT_EQ(save(), SaveResult::Saved);
    const UserStore reread(dir.path() + "store/");
    EXPECT_EQ(reread.read("config", "Browser"), "/usr/bin/chromium");
    EXPECT_EQ(reread.read("config", "Language"), "e");
    EXPECT_EQ(reread.read("filetypes", "0"), "thumbs|*tn*gif");
    EXPECT_FALSE(reread.contains("filetypes", "5"));
}

TEST_F(SaveCfg, UnwritableTargetIsReportedAndTheFileNameInUseStays) {
    // A directory in the place of the file makes the final rename fail.
    std::filesystem::create_directories(dir.path() + "dirtarget.pgr/inside");
    dialogs.files = {dir.path() + "dirtarget.pgr"};
    dialogs.answers = {DialogResult::OK};
    EXPECT_EQ(save(), SaveResult::Failed);
    ASSERT_FALSE(dialogs.asked.empty());
    // The error is looked up as the last message, so a question that comes before it does not
    // matter.
    EXPECT_EQ(dialogs.asked.back().kind, MessageKind::Error);
    EXPECT_NE(dialogs.asked.back().text.find(dir.path() + "dirtarget.pgr"), std::string::npos);
    EXPECT_EQ(ConfigFileName, dir.path() + "default.pgr");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "dirtarget.pgr/inside"));
    EXPECT_FALSE(store.contains("config", "Language"));  // nothing else was written either
}

// The close of the windows asks only when the settings differ from the file: a key the file lacks
// is its default, the window's place does not count, and the answer decides whether it closes.
TEST_F(SaveCfg, TheCloseAsksToSaveOnlyChangedSettings) {
    // default.pgr does not exist yet; this save creates it, so that file and settings agree at the
    // start.
    dialogs.files = {ConfigFileName};
    ASSERT_EQ(save(), SaveResult::Saved);
    int saves = 0;
    // True means that the windows may close. The callback only counts and returns the given
    // result; it writes nothing, so the settings still differ from the file on the next call.
    const auto query = [&](DialogResult answer, SaveResult saved = SaveResult::Saved) {
        dialogs.answers = {answer};
        dialogs.asked.clear();
        return SaveChangesQuery(settings, types, store, dialogs, ConfigFileName, [&] {
            ++saves;
            return saved;
        });
    };
    // Cancel would give false if it were asked for, so true shows that the question was skipped.
    EXPECT_TRUE(query(DialogResult::Cancel));
    EXPECT_TRUE(dialogs.asked.empty()) << "unchanged settings ask nothing";
    settings.storedWidth = 640;  // the window's place
    EXPECT_FALSE(configurationChanged(settings, types, store, ConfigFileName));
    // A key the file lacks reads as its default: no change.
    IniFile trimmed(ConfigFileName);
    // StallLimit was saved as 120, its untouched value, so the missing key reads as the same
    // number.
    trimmed.deleteKey(ConfigSection, "StallLimit");
    ASSERT_TRUE(trimmed.save());
    EXPECT_FALSE(configurationChanged(settings, types, store, ConfigFileName));

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"level", [&] { settings.setInteger(Setting::Level, 2); }},
        {"a later key", [&] { settings.setBool(Setting::ObeyRobots, false); }},
        {"file types", [&] { types.setChecked(2, false); }},
    };
    for (const auto& row : changes) {
        SCOPED_TRACE(row.what);
        // Saving first takes in the change of the row before, so the difference found below comes
        // from this row alone.
        dialogs.files = {ConfigFileName};
        ASSERT_EQ(save(), SaveResult::Saved);
        row.change();
        EXPECT_TRUE(configurationChanged(settings, types, store, ConfigFileName));
        saves = 0;
        EXPECT_FALSE(query(DialogResult::Cancel));
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, "Save the changes to default.pgr?");
        EXPECT_EQ(dialogs.asked[0].buttons, mbYes | mbNo | mbCancel);
        EXPECT_TRUE(query(DialogResult::No));
        EXPECT_FALSE(query(DialogResult::Yes, SaveResult::Cancelled));
        EXPECT_TRUE(query(DialogResult::Yes));
        // Of the four answers, Cancel and No do not reach the callback; both Yes do, including the
        // one whose save was cancelled and which therefore keeps the windows open.
        EXPECT_EQ(saves, 2);
    }
    settings.setBool(Setting::CompleteCopy, false);
    settings.setText(Setting::Language, "g");
    dialogs.answers = {DialogResult::No};
    // No save callback is needed here, since No closes without calling it.
    EXPECT_TRUE(SaveChangesQuery(settings, types, store, dialogs, ConfigFileName, nullptr));
    EXPECT_EQ(dialogs.asked.back().text, "Änderungen in default.pgr speichern?");
    // A configuration file that is gone differs from any settings.
    std::filesystem::remove(ConfigFileName);
    EXPECT_TRUE(configurationChanged(settings, types, store, ConfigFileName));
}

}  // namespace
}  // namespace pagoro

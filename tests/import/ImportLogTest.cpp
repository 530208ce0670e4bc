#include "import/ImportLog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ImportFixture.h"
#include "import/ImportReportRecord.h"
#include "text/TextCatalogue.h"

namespace pagoro {
namespace {

using ImportLog = test::ImportTest;

std::string logLine(const std::string& url, const std::string& directory) {
    return "01.02.1998;10:00:00;" + url + ";\"" + directory + "\";\r\n";
}

TEST_F(ImportLog, ImportLogLineIsAppendedInTheLocaleFormsAndTheDirectoryCreated) {
    const std::string dir = downloadDir() + "Title/";
    ASSERT_TRUE(checkAndSaveImport(context, "http://example.com/a.htm", dir));
    EXPECT_EQ(importLog(), "24.12.1998;13:05:09;http://example.com/a.htm;\"" + dir + "\";\r\n");
    EXPECT_TRUE(dialogs.asked.empty());

    // A directory given without its "/" is logged with it; an empty URL is never logged.
    ASSERT_TRUE(checkAndSaveImport(context, "http://example.com/b.htm", downloadDir() + "B"));
    EXPECT_FALSE(checkAndSaveImport(context, "", dir));
    EXPECT_EQ(importLog(), "24.12.1998;13:05:09;http://example.com/a.htm;\"" + dir + "\";\r\n" +
                               "24.12.1998;13:05:09;http://example.com/b.htm;\"" + downloadDir() + "B/\";\r\n");
}

TEST_F(ImportLog, SameLinkUnderAnExistingDirectoryAsksWithAButtonOpeningIt) {
    const std::string url = "http://example.com/a.htm";
    // A directory holding ";" is read whole; the prefix URL a.htm of a.html is no match.
    const std::string existing = root.path() + "dl/A; B/";
    std::filesystem::create_directories(existing);
    const std::string gone = downloadDir() + "Gone/";
    const std::string log = logLine(url, existing) + logLine(url + "l", downloadDir() + "Other/") +
                            logLine(url, gone) + logLine(url, existing);
    root.write("dl/import.log", log);

    dialogs.pressExtraButton = true;
    dialogs.answers = {DialogResult::Cancel};
    EXPECT_FALSE(checkAndSaveImport(context, url, downloadDir() + "New/"));
    EXPECT_TRUE(importFinished);
    EXPECT_EQ(importLog(), log);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Encountered the same link in one or more older downloads!\n\rLoad anyway?");
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbYes | mbCancel));
    EXPECT_EQ(dialogs.offers[0].extraButton, "open directories");
    EXPECT_EQ(shell.opened, std::vector<std::string>{existing});

    // Yes: a second line for the URL.
    dialogs.answers = {DialogResult::Yes};
    EXPECT_TRUE(checkAndSaveImport(context, url, downloadDir() + "New/"));
    EXPECT_EQ(importLog(), log + "24.12.1998;13:05:09;" + url + ";\"" + downloadDir() + "New/\";\r\n");
}

TEST_F(ImportLog, SameLinkUnderGoneDirectoriesListsThemAndOpensTheirParents) {
    settings.setText(Setting::Language, "g");
    const std::string url = "http://example.com/a.htm";
    root.write("dl/import.log", logLine(url, downloadDir() + "Gone/") + logLine(url, root.path() + "x/Old/"));
    dialogs.pressExtraButton = true;
    EXPECT_TRUE(checkAndSaveImport(context, url, downloadDir() + "New/"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
              "Es wurde der gleiche Link in einem früheren Download entdeckt!\n\rDas Verzeichnis existiert allerdings "
              "nicht mehr oder wurde umbenannt.\n\rTrotzdem laden?\n\r\n\r( " +
                  downloadDir() + "Gone/ )\n\r( " + root.path() +
                  "x/Old/ )\n\r\n\r... oder versuchen Sie die übergeordneten Verzeichnisse zu öffnen.");
    EXPECT_EQ(dialogs.offers[0].extraButton, "Verzeichnis(se) öffnen");
    EXPECT_EQ(shell.opened, (std::vector<std::string>{downloadDir(), root.path() + "x/"}));
}

TEST_F(ImportLog, AnImportWhoseDirectoryCannotBeCreatedIsNotLogged) {
    const std::string earlier = logLine("http://example.com/old", downloadDir() + "Old/");
    root.write("dl/import.log", earlier);
    root.write("dl/Site", "a file where the import directory would go");
    EXPECT_FALSE(checkAndSaveImport(context, "http://example.com/", downloadDir() + "Site/"));
    EXPECT_TRUE(importFinished);
    EXPECT_EQ(importLog(), earlier);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_NE(dialogs.asked[0].text.find(downloadDir() + "Site/"), std::string::npos) << dialogs.asked[0].text;
}

TEST_F(ImportLog, LogThatCannotBeWrittenIsReportedAndRefused) {
    std::filesystem::create_directories(downloadDir() + "import.log");  // a directory in its place
    EXPECT_FALSE(checkAndSaveImport(context, "http://example.com/", downloadDir() + "T/"));
    EXPECT_TRUE(importFinished);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, pick(texts::LogFileNotSaved, 'e'));
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Error);
    EXPECT_FALSE(std::filesystem::exists(downloadDir() + "T")) << "the import that did not start leaves nothing";
}

TEST_F(ImportLog, LogCompKeepsExistingDirectoriesAndMovesTheOthersToImportOld) {
    const std::string kept1 = logLine("http://example.com/a", downloadDir() + "A/");
    // A URL holding ";" does not shift the directory.
    const std::string kept2 = logLine("http://example.com/q;x=1", downloadDir() + "Q/");
    const std::string removed = logLine("http://example.com/b", downloadDir() + "B/");
    std::filesystem::create_directories(downloadDir() + "A");
    std::filesystem::create_directories(downloadDir() + "Q");
    root.write("dl/import.log", kept1 + removed + "\r\n" + kept2);
    root.write("dl/import.old", "earlier\r\n");

    LogCompButtonClick(context);
    EXPECT_EQ(importLog(), kept1 + kept2);
    EXPECT_EQ(root.read("dl/import.old"), "earlier\r\n" + removed);
    EXPECT_EQ(windowsEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(shell.beeps, 1);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[0].text, "This will search the list 'import.log' in the download-directory '" +
                                         downloadDir() +
                                         " for directories that does not exist anymore and delete these entries. "
                                         "They will be stored in 'import.old'.");
    EXPECT_EQ(dialogs.asked[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.asked[1].text, "2 of 3 entries were kept.");
    EXPECT_EQ(dialogs.asked[1].kind, MessageKind::Information);

    // All directories exist now: every entry stays and "import.old" is left as it was.
    LogCompButtonClick(context);
    EXPECT_EQ(importLog(), kept1 + kept2);
    EXPECT_EQ(root.read("dl/import.old"), "earlier\r\n" + removed);
    EXPECT_EQ(dialogs.asked.back().text, "2 of 2 entries were kept.");
}

TEST_F(ImportLog, LogCompWithoutALogReportsNothingAndCancelDoesNothing) {
    LogCompButtonClick(context);
    EXPECT_FALSE(std::filesystem::exists(downloadDir()));
    EXPECT_EQ(dialogs.asked.back().text, "0 of 0 entries were kept.");
    EXPECT_EQ(windowsEnabled, (std::vector<bool>{false, true}));

    const std::string log = logLine("http://example.com/b", downloadDir() + "B/");
    root.write("dl/import.log", log);
    dialogs.answers = {DialogResult::Cancel};
    LogCompButtonClick(context);
    EXPECT_EQ(importLog(), log);
    EXPECT_EQ(windowsEnabled.size(), 2u);
}

TEST(ImportReportRecord, DayNumberAndPagePathRelativeToTheDownloadDirectory) {
    EXPECT_EQ(DateToStrSix(QDate(1999, 1, 1)), "036161");
    EXPECT_EQ(DateToStrSix(QDate(1899, 12, 31)), "000001");
    EXPECT_EQ(DateToStrSix(QDate(9999, 12, 31)), "2958465");
    EXPECT_EQ(importReportRecord(QDate(1999, 1, 1), "/dl/A b/x.htm", "/dl/", "A: b"), "036161;\"../A b/x.htm\";\"A- b\"");
    // A page outside the download directory is reached through "../" steps.
    EXPECT_EQ(importReportRecord(QDate(1999, 1, 1), "/other/x.htm", "/dl/", "T"), "036161;\"../../other/x.htm\";\"T\"");
}

}  // namespace
}  // namespace pagoro

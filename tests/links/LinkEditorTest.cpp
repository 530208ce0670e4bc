// The link editor's "save": its refusals in order, the fields as they are stored and shown again,
// and the login kept protected in the configuration file; the login question of the imports.

#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "links/LinkEditorLogic.h"
#include "links/LoginQuestion.h"
#include "links/PermanentLinks.h"
#include "links/PermanentSection.h"
#include "platform/SecretProtection.h"
#include "support/ScopedEnvVar.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

class LinkEditor : public ::testing::Test {
protected:
    LinkEditorFields valid() const {
        LinkEditorFields fields;
        fields.url = "http://example.com/news/today.gif";
        fields.title = "Today";
        fields.directory = dir.path() + "dl/news/<date>/";
        return fields;
    }
    // A list holding one other entry, plus the entry being edited (added, still empty).
    std::size_t prepare() {
        dir.write("cfg/job.pgr", "[config]\r\n\r\n[LoadPermanent]\r\n1=\"http://example.com/other/today.gif\";;"
                                 "\"Other\";\"" + dir.path() + "dl/other/<date>/\";0;0;0;;0;0;\r\n");
        links.load();
        return links.addEmpty();
    }

    test::TempDirectory dir;
    test::ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path() + "xdg"};
    std::string config = dir.path() + "cfg/job.pgr";
    PermanentLinks links{[this] { return config; }};
    test::ScriptedDialogs dialogs;
};

TEST_F(LinkEditor, RefusalsComeInOrderWithTheirMessageAndFieldAndWriteNothing) {
    const struct {
        const char* name;
        std::function<void(LinkEditorFields&)> change;
        std::string message;
        MessageKind kind;
        EditorField focus;
    } cases[] = {
        {"ftp address", [](LinkEditorFields& f) { f.url = "ftp://example.com/a.gif"; },
         "Invalid URL:\n\r'ftp://example.com/a.gif'", MessageKind::Confirmation, EditorField::Url},
        {"address and name wrong: the address first",
         [](LinkEditorFields& f) {
             f.url = "example.com";
             f.title.clear();
         },
         "Invalid URL:\n\r'example.com'", MessageKind::Confirmation, EditorField::Url},
        {"no name", [](LinkEditorFields& f) { f.title.clear(); }, "Please type in a name for the document to load!",
         MessageKind::Confirmation, EditorField::Title},
        {"relative directory", [](LinkEditorFields& f) { f.directory = "dl/news/"; },
         "Invalid directory (an absolute path is needed):\n\r'dl/news/'", MessageKind::Confirmation,
         EditorField::Directory},
        {"range not a number",
         [](LinkEditorFields& f) {
             f.from = "10";
             f.range = "ten";
         },
         "Invalid value in 'Content range' !", MessageKind::Information, EditorField::Range},
        {"start not a number",
         [](LinkEditorFields& f) {
             f.from = "1e3";
             f.range = "10";
         },
         "Invalid value in 'Content range' !", MessageKind::Information, EditorField::From},
        {"a start without a length",
         [](LinkEditorFields& f) { f.from = "10"; },
         "Invalid value in 'Content range' !", MessageKind::Information, EditorField::Range},
    };
    const std::size_t index = prepare();
    const std::string before = test::readFile(config);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.asked.clear();
        LinkEditorFields fields = valid();
        c.change(fields);
        const EditorSaveResult result = saveLinkEditor(fields, links, index, dialogs, 'e');
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.focus, c.focus);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, c.message);
        EXPECT_EQ(dialogs.asked[0].kind, c.kind);
        EXPECT_EQ(links.entries()[index], "");
        EXPECT_EQ(test::readFile(config), before);
    }
}

TEST_F(LinkEditor, NamesTheReportCannotTellApartAreAskedAbout) {
    const std::size_t index = prepare();
    LinkEditorFields fields = valid();
    fields.directory = dir.path() + "dl/other/<date>/";  // the other entry's directory and file name
    dialogs.answers = {DialogResult::Cancel};
    EXPECT_FALSE(saveLinkEditor(fields, links, index, dialogs, 'e').saved);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].buttons, unsigned(mbOK | mbCancel));
    EXPECT_TRUE(dialogs.asked[0].text.starts_with("Pagoro cannot distinguish the given filename from\n\r"));
    EXPECT_TRUE(dialogs.asked[0].text.ends_with("Please change this or the other filename !\n\r( Other :\n\r     " +
                                                dir.path() + "dl/other/<date>/ )"))
        << dialogs.asked[0].text;
    EXPECT_EQ(links.entries()[index], "");

    // Another file name in the same pattern is told apart; OK saves despite a collision.
    fields.url = "http://example.com/news/yesterday.gif";
    dialogs.asked.clear();
    EXPECT_TRUE(saveLinkEditor(fields, links, index, dialogs, 'e').saved);
    EXPECT_TRUE(dialogs.asked.empty());
    fields.url = "http://example.com/news/today.gif";
    EXPECT_TRUE(saveLinkEditor(fields, links, index, dialogs, 'e').saved);
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(LinkEditor, SavedFieldsAreStoredAsTheListReadsThemAndShownAgain) {
    const std::size_t index = prepare();
    LinkEditorFields fields = valid();
    fields.url = "  http://example.com/cgi/find.cgi?q=news  ";
    fields.post = true;
    fields.referer = "http://example.com/";
    fields.userName = "anna";
    fields.password = "se;cret";
    fields.from = "-100";
    fields.range = "50";
    fields.level = 2;
    fields.mustContain = "news";
    fields.checkModified = true;
    fields.overwrite = true;
    fields.thumbs = true;
    ASSERT_TRUE(saveLinkEditor(fields, links, index, dialogs, 'e').saved);
    EXPECT_TRUE(fields.fromEnd);
    EXPECT_EQ(fields.from, "100");

    // The password is protected in the file; everything else stands as written.
    const std::string stored = readPermanentSection(IniFile(config)).entries.at(1);
    EXPECT_EQ(stored.find("se;cret"), std::string::npos);
    EXPECT_NE(stored.find(std::string("anna:") + std::string(ProtectedSecretMarker)), std::string::npos) << stored;
    const std::string expectedTail = "|http://example.com/cgi/find.cgi??q=news\";\"http://example.com/\";\"Today\";\"" +
                                     dir.path() + "dl/news/<date>/\";0;1;1;-100|50;\"2|news\";1;";
    EXPECT_TRUE(stored.ends_with(expectedTail)) << stored;

    PermanentLinks reread{[this] { return config; }};
    reread.load();
    const LinkEditorFields shown = editorFieldsOf(reread.entries()[1]);
    EXPECT_EQ(shown.url, "http://example.com/cgi/find.cgi?q=news");
    EXPECT_TRUE(shown.post);
    EXPECT_EQ(shown.userName, "anna");
    EXPECT_EQ(shown.password, "se;cret");
    EXPECT_EQ(shown.from, "100");
    EXPECT_TRUE(shown.fromEnd);
    EXPECT_EQ(shown.range, "50");
    EXPECT_EQ(shown.level, 2);
    EXPECT_EQ(shown.mustContain, "news");
    EXPECT_TRUE(shown.checkModified && shown.overwrite && shown.thumbs && !shown.dateDirectory);
    EXPECT_EQ(shown.referer, "http://example.com/");
    EXPECT_EQ(shown.title, "Today");
}

// A login whose password cannot be protected (a damaged key) is refused with a message naming the
// key: the entry is neither written without its login nor with the password in the clear.
TEST_F(LinkEditor, AnEntryWhosePasswordCannotBeProtectedIsNotSaved) {
    const std::size_t index = prepare();
    const std::string before = dir.read("cfg/job.pgr");
    dir.write("xdg/pagoro/key", "short");
    LinkEditorFields fields = valid();
    fields.userName = "anna";
    fields.password = "secret";
    EXPECT_FALSE(saveLinkEditor(fields, links, index, dialogs, 'e').saved);
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_NE(dialogs.asked.back().text.find(dir.path() + "xdg/pagoro/key"), std::string::npos)
        << dialogs.asked.back().text;
    EXPECT_EQ(dir.read("cfg/job.pgr"), before);
    EXPECT_EQ(dir.read("xdg/pagoro/key"), "short");
}

TEST(LinkEditorRules, EnablingRules) {
    EXPECT_TRUE(postAllowed("http://h/find?q=1"));
    EXPECT_FALSE(postAllowed("http://h/find"));
    EXPECT_FALSE(postAllowed("ftp://h/find?q=1"));
    EXPECT_TRUE(dateDirectoryAllowed("/dl/news/"));
    EXPECT_FALSE(dateDirectoryAllowed("/dl/news/<name>"));
    EXPECT_FALSE(mustContainAllowed(0));
    EXPECT_TRUE(mustContainAllowed(1));
    // An unreadable level is shown as 0 without a filter.
    EXPECT_EQ(editorFieldsOf("\"http://h/a\";;\"a\";\"/d/\";0;0;0;;\"x|news\";0;").level, 0);
    EXPECT_EQ(editorFieldsOf("\"http://h/a\";;\"a\";\"/d/\";0;0;0;;\"x|news\";0;").mustContain, "");
}

struct AnsweringQuestion : LoginQuestion {
    std::optional<Login> answer;
    std::vector<std::string> servers;
    std::optional<Login> askLogin(const std::string& server) override {
        servers.push_back(server);
        return answer;
    }
};

TEST(GetPassword, OnlyACompleteLoginBecomesAPrefix) {
    const struct {
        const char* name;
        std::optional<Login> answer;
        std::string prefix;
    } cases[] = {
        {"both given", Login{"anna", "pw|x"}, "anna:pw|x|"},
        {"cancelled", std::nullopt, ""},
        {"no password", Login{"anna", ""}, ""},
        {"no user", Login{"", "pw"}, ""},
        {"user with a colon", Login{"an:na", "pw"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringQuestion question;
        question.answer = c.answer;
        EXPECT_EQ(getPassword("http://bob:old@example.com:8080/dir/page.htm", question), c.prefix);
        // The dialog names the server without the password written into the address.
        ASSERT_EQ(question.servers.size(), 1u);
        EXPECT_EQ(question.servers[0].find("old"), std::string::npos) << question.servers[0];
        EXPECT_NE(question.servers[0].find("example.com:8080"), std::string::npos) << question.servers[0];
    }
}

}  // namespace
}  // namespace pagoro

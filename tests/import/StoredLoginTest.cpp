#include "import/StoredLogin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "import/QueueRecord.h"
#include "platform/SecretProtection.h"
#include "support/ScopedEnvVar.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

class StoredLogin : public ::testing::Test {
protected:
    test::TempDirectory dir;
    test::ScopedEnvVar configHome{"XDG_CONFIG_HOME", dir.path()};
};

TEST_F(StoredLogin, PasswordIsProtectedOnTheWayOutAndOpenedOnTheWayIn) {
    const std::string line = "\"me:se|cret;|http://example.com/a.htm\";\"http://example.com/\";;\"/dl/a.htm\";0;1;0;";
    const std::string stored = withProtectedLogin(line);
    EXPECT_EQ(stored.find("se|cret"), std::string::npos);
    const QueueRecord record = readQueueRecord(stored);
    EXPECT_EQ(record.UserName(), "me");
    EXPECT_TRUE(isProtectedSecret(record.Password()));
    EXPECT_EQ(record.URL(), "http://example.com/a.htm");
    EXPECT_EQ(record.savePath, "/dl/a.htm");
    EXPECT_EQ(withProtectedLogin(stored), stored);  // never protected twice

    const QueueRecord back = readQueueRecord(withPlainLogin(stored));
    EXPECT_EQ(back.UserName(), "me");
    EXPECT_EQ(back.Password(), "se|cret;");
    EXPECT_EQ(back.URL(), "http://example.com/a.htm");
}

TEST_F(StoredLogin, LinesWithoutLoginAndOlderPlainLinesPass) {
    const std::string plain = "\"http://example.com/a.htm\";;;\"/dl/a.htm\";0;1;0;";
    EXPECT_EQ(withProtectedLogin(plain), plain);
    EXPECT_EQ(withPlainLogin(plain), plain);
    const std::string older = "\"me:pw|http://example.com/a.htm\";;;\"/dl/a.htm\";0;1;0;";
    EXPECT_EQ(readQueueRecord(withPlainLogin(older)).Password(), "pw");
    // A user without a password is no login to protect.
    const std::string userOnly = "\"me:|http://example.com/a.htm\";;;\"/dl/a.htm\";0;1;0;";
    EXPECT_EQ(withProtectedLogin(userOnly), userOnly);
}

TEST_F(StoredLogin, PasswordThatCannotBeOpenedIsLeftOut) {
    const std::string line = std::string("\"me:") + std::string(ProtectedSecretMarker) +
                             "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA|http://example.com/a.htm\";;;\"/dl/a.htm\";0;1;0;";
    const QueueRecord record = readQueueRecord(withPlainLogin(line));
    EXPECT_EQ(record.address, "http://example.com/a.htm");
}

TEST_F(StoredLogin, LoginWrittenIntoTheAddressBecomesAPrefix) {
    const struct {
        std::string address, expected;
    } cases[] = {
        {"http://anna:pw@example.com/a.htm", "anna:pw|http://example.com/a.htm"},
        {"https://anna:p%40ss%3Aw@example.com:8443/?q=a@b", "anna:p@ss:w|https://example.com:8443/?q=a@b"},
        {"ftp://anna:pw@files.example/pub/", "anna:pw|ftp://files.example/pub/"},
        // The prefix is the login sent; the one in the address goes.
        {"me:pw|http://anna:other@example.com/", "me:pw|http://example.com/"},
        // No password, nothing to protect.
        {"http://anna@example.com/", "http://anna@example.com/"},
        {"http://anna:@example.com/", "http://anna:@example.com/"},
        {"http://example.com/a@b.htm", "http://example.com/a@b.htm"},
        {"file:///home/a@b/x.htm", "file:///home/a@b/x.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(loginAsPrefix(c.address), c.expected);
    }
}

TEST_F(StoredLogin, LineWithALoginInItsAddressIsStoredProtected) {
    const std::string line =
        "\"http://anna:s3cret@example.com/a.htm\";\"http://anna:s3cret@example.com/\";;\"/dl/a.htm\";0;1;0;";
    const std::string stored = withProtectedLogin(line);
    EXPECT_EQ(stored.find("s3cret"), std::string::npos) << stored;
    const QueueRecord record = readQueueRecord(stored);
    EXPECT_EQ(record.URL(), "http://example.com/a.htm");
    EXPECT_EQ(record.referer, "http://example.com/");
    EXPECT_TRUE(isProtectedSecret(record.Password()));
    EXPECT_EQ(readQueueRecord(withPlainLogin(stored)).address, "anna:s3cret|http://example.com/a.htm");
}

TEST_F(StoredLogin, PasswordThatCannotBeOpenedIsReportedAsDamaged) {
    const std::string line = withProtectedLogin("\"me:pw|http://example.com/a.htm\";;;\"/dl/a.htm\";0;1;0;");
    bool damaged = false;
    EXPECT_EQ(readQueueRecord(withPlainLogin(line, &damaged)).Password(), "pw");
    EXPECT_FALSE(damaged);
    // Another key: the value can no longer be opened.
    std::filesystem::remove(dir.path() + "pagoro/key");
    EXPECT_EQ(readQueueRecord(withPlainLogin(line, &damaged)).address, "http://example.com/a.htm");
    EXPECT_TRUE(damaged);
}

}  // namespace
}  // namespace pagoro

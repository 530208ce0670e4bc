#include "import/StoredLogin.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pagoro

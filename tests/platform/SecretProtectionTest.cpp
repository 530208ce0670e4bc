/*
 * Checks the round trip of protectSecret and unprotectSecret and the refusal of altered input. The
 * key lives in a file below XDG_CONFIG_HOME, which each test points at its own scratch directory,
 * so the user's real key is neither read nor replaced.
 */
#include "platform/SecretProtection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "PlatformTestSupport.h"

namespace pagoro {
namespace {

using test::ScopedEnvVar;
using test::ScratchDir;

TEST(SecretProtection, ProtectedPasswordsReadBackAndHideThemselves) {
    ScratchDir dir;
    ScopedEnvVar home("XDG_CONFIG_HOME", dir.path() + "cfg");
    for (const std::string& plain : {std::string("secret"), std::string("p:a|s;s\"w\xC3\xB6rd"), std::string(500, 'x')}) {
        SCOPED_TRACE(plain);
        const auto stored = protectSecret(plain);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(isProtectedSecret(*stored));
        EXPECT_EQ(stored->find(plain), std::string::npos);
        // The stored form can stand inside a login prefix and a record line.
        EXPECT_EQ(stored->find_first_of(":|;\" ,\r\n"), std::string::npos) << *stored;
        EXPECT_NE(protectSecret(plain), stored);  // a fresh nonce every time
        EXPECT_EQ(unprotectSecret(*stored), plain);
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() + "cfg/pagoro/key").c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST(SecretProtection, PlainValuesAreAcceptedAndDamagedOnesRefused) {
    ScratchDir dir;
    ScopedEnvVar home("XDG_CONFIG_HOME", dir.path() + "cfg");
    // A value without the marker is passed through unchanged.
    EXPECT_EQ(unprotectSecret("old plain password"), "old plain password");
    EXPECT_EQ(protectSecret(""), "");

    std::string stored = *protectSecret("secret");
    std::string tampered = stored;
    // Picks a letter that differs from the present one, so the text really changes. Base64 padding
    // fills at most the last two places, so the third from the end carries data.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(unprotectSecret(tampered), std::nullopt);
    EXPECT_EQ(unprotectSecret(std::string(ProtectedSecretMarker) + "not*base64"), std::nullopt);
    EXPECT_EQ(unprotectSecret(std::string(ProtectedSecretMarker) + "QUJD"), std::nullopt);

    // Another user's key (here: a new key) cannot open it.
    std::filesystem::remove(dir.path() + "cfg/pagoro/key");
    // Protecting something creates the new key file that the next line then meets.
    ASSERT_TRUE(protectSecret("other"));
    EXPECT_EQ(unprotectSecret(stored), std::nullopt);
}

}  // namespace
}  // namespace pagoro

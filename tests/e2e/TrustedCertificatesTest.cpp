// The headless binary checks an https server's certificate: a test server's own certificate is
// refused until CACertificates names it, in the configuration or in the user store.

#include "E2eFixture.h"
#include "support/TestCertificates.h"
#include "support/TestTlsServer.h"

namespace pagoro {
namespace {

using test::E2eTest;

class TrustedCertificates : public E2eTest {
protected:
    void SetUp() override {
        const test::TestCertificate certificate = test::makeCertificate("127.0.0.1", {});
        dir.write("tls.pem", certificate.certificatePem);
        dir.write("tls.key", certificate.keyPem);
        dir.write("site/page.htm", "<html><body>over TLS</body></html>");
        ASSERT_TRUE(tls.start(dir.path() + "site", dir.path() + "tls.pem", dir.path() + "tls.key"))
            << tls.failure();
    }
    // Imports the page; true when it was saved.
    bool imported(const std::string& extra, const std::string& title) {
        const auto result =
            run({writeJob(extra), "--import", tls.url("/page.htm"), "--title", title, "--no-gui"});
        EXPECT_TRUE(result.ended);
        const bool saved = test::readFile(dl() + title + "/page.htm") == "<html><body>over TLS</body></html>";
        EXPECT_EQ(result.exitCode, saved ? 0 : 1) << result.out << result.err;
        return saved;
    }
    test::TestTlsServer tls;
};

TEST_F(TrustedCertificates, ATestServersCertificateCountsOnlyWhereItIsNamed) {
    EXPECT_FALSE(imported("", "Untrusted"));
    EXPECT_TRUE(imported("CACertificates=" + dir.path() + "tls.pem\r\n", "InTheConfiguration"));
    dir.write("cfg/pagoro/registry.ini", "[config]\r\nCACertificates=" + dir.path() + "tls.pem\r\n");
    EXPECT_TRUE(imported("", "InTheUserStore"));
    EXPECT_FALSE(imported("CACertificates=\r\n", "EmptyInTheConfiguration"));
}

}  // namespace
}  // namespace pagoro

// Server certificates are always checked: a self-signed, expired or wrongly named certificate
// fails the transfer with libcurl's words for it; certificates of the PEM file named by
// CACertificates (a private CA's, or a test server's own) are trusted beside the system's. The
// servers are `openssl s_server` on 127.0.0.1 with certificates made for the test.

#include <gtest/gtest.h>

#include <memory>

#include "engine/CaBundle.h"
#include "engine/CurlMulti.h"
#include "engine/HttpTransfer.h"
#include "platform/FileSystem.h"
#include "support/EventLoop.h"
#include "support/TempDirectory.h"
#include "support/TestCertificates.h"
#include "support/TestTlsServer.h"

namespace pagoro {
namespace {

using test::CertificateRequest;
using test::makeCertificate;
using test::TestCertificate;

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CertificateTrust : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureCoreApplication();
        dir.write("site/page.htm", "<html>trusted</html>");
        authority = makeCertificate("Pagoro Test CA", {.subjectAltName = "", .authority = true});
        dir.write("ca.pem", authority.certificatePem);
    }

    struct Result {
        bool done = false;
        std::string body, error;
    };

    // Serves the site with the certificate and fetches its page, trusting the PEM file given.
    Result fetch(const TestCertificate& certificate, const std::string& trusted) {
        dir.write("server.pem", certificate.certificatePem);
        dir.write("server.key", certificate.keyPem);
        test::TestTlsServer server;
        EXPECT_TRUE(server.start(dir.path() + "site", dir.path() + "server.pem", dir.path() + "server.key"))
            << server.failure();
        HttpRequest request;
        request.url = server.url("/page.htm");
        request.caCertificates = trusted;
        HttpTransfer transfer(multi, request);
        Result result;
        transfer.onDone = [&result] { result.done = true; };
        transfer.start();
        EXPECT_TRUE(test::spinUntil([&] { return result.done; }, 10000));
        result.body = transfer.body();
        result.error = transfer.errorText();
        return result;
    }

    test::TempDirectory dir;
    TestCertificate authority;
    CurlMulti multi;
};

TEST_F(CertificateTrust, AFaultyCertificateFailsWithLibcurlsWordsForIt) {
    const TestCertificate selfSigned = makeCertificate("127.0.0.1", {});
    const struct {
        const char* name;
        TestCertificate certificate;
        bool trustAuthority;
        const char* words;
    } cases[] = {
        {"self-signed", selfSigned, false, "self-signed certificate"},
        {"unknown CA", makeCertificate("127.0.0.1", {}, &authority), false,
         "unable to get local issuer certificate"},
        {"expired",
         makeCertificate("127.0.0.1", {.validFromSeconds = -7200, .validUntilSeconds = -3600}, &authority),
         true, "certificate has expired"},
        {"wrong host", makeCertificate("other.example", {.subjectAltName = "DNS:other.example"}, &authority),
         true, "subject name matches target host name '127.0.0.1'"},
        // A private CA's certificate does not make another self-signed one trusted.
        {"self-signed beside a trusted CA", selfSigned, true, "self-signed certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = fetch(c.certificate, c.trustAuthority ? dir.path() + "ca.pem" : "");
        ASSERT_TRUE(result.done);
        EXPECT_EQ(result.body, "");
        EXPECT_TRUE(holds(result.error, c.words)) << result.error;
    }
}

TEST_F(CertificateTrust, CertificatesOfTheNamedPemFileAreTrusted) {
    const TestCertificate selfSigned = makeCertificate("127.0.0.1", {});
    dir.write("self.pem", selfSigned.certificatePem);
    // The private CA in a file that also holds its key and some text: only certificates count.
    dir.write("mixed.pem", "notes about this CA\n" + authority.keyPem + authority.certificatePem);
    const struct {
        const char* name;
        TestCertificate certificate;
        std::string trusted;
    } cases[] = {
        {"the server's own certificate", selfSigned, dir.path() + "self.pem"},
        {"the private CA that signed it", makeCertificate("127.0.0.1", {}, &authority),
         dir.path() + "ca.pem"},
        {"the CA among other PEM blocks", makeCertificate("127.0.0.1", {}, &authority),
         dir.path() + "mixed.pem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = fetch(c.certificate, c.trusted);
        ASSERT_TRUE(result.done);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.body, "<html>trusted</html>");
    }
}

TEST_F(CertificateTrust, APemFileThatCannotBeUsedFailsNamingItAndTrustsNothingElse) {
    const TestCertificate selfSigned = makeCertificate("127.0.0.1", {});
    dir.write("empty.pem", "no certificate in here\n");
    for (const std::string& file : {dir.path() + "missing.pem", dir.path() + "empty.pem", dir.path()}) {
        SCOPED_TRACE(file);
        const Result result = fetch(selfSigned, file);
        ASSERT_TRUE(result.done);
        EXPECT_EQ(result.body, "");
        EXPECT_TRUE(holds(result.error, file)) << result.error;
        EXPECT_TRUE(holds(result.error, "CACertificates")) << result.error;
    }
}

// The combined bundle keeps the system's certificates and adds the user's; a changed PEM file
// gives a new bundle, and the bundles go with their owner.
TEST(CaBundle, HoldsTheSystemsCertificatesAndThenTheUsersAndFollowsTheFile) {
    test::TempDirectory dir;
    const std::string system = readWholeFile(CaBundle::systemBundle()).value_or("");
    const TestCertificate first = makeCertificate("first", {});
    const TestCertificate second = makeCertificate("second", {});
    dir.write("extra.pem", first.certificatePem);
    std::string bundlePath, error;
    {
        CaBundle bundles;
        EXPECT_EQ(bundles.bundleFor("", &error), std::optional<std::string>(""));
        const auto bundle = bundles.bundleFor(dir.path() + "extra.pem", &error);
        ASSERT_TRUE(bundle) << error;
        const std::string content = readWholeFile(*bundle).value_or("");
        EXPECT_TRUE(content.starts_with(system));
        EXPECT_TRUE(content.ends_with(first.certificatePem));
        EXPECT_EQ(bundles.bundleFor(dir.path() + "extra.pem", &error), bundle);  // once per file

        dir.write("extra.pem", second.certificatePem + "\n");  // another size
        const auto changed = bundles.bundleFor(dir.path() + "extra.pem", &error);
        ASSERT_TRUE(changed) << error;
        EXPECT_NE(changed, bundle);
        EXPECT_TRUE(readWholeFile(*changed).value_or("").ends_with(second.certificatePem));
        EXPECT_FALSE(readWholeFile(*bundle));  // the old one is gone
        bundlePath = *changed;
    }
    EXPECT_FALSE(readWholeFile(bundlePath));
}

}  // namespace
}  // namespace pagoro

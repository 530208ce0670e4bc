#pragma once
// Certificates made at test time with libcrypto, for TLS servers on 127.0.0.1: a private CA and
// server certificates it signs, or self-signed ones, each with its own validity and names.

#include <memory>
#include <string>

namespace pagoro::test {

struct TestCertificate {
    std::string certificatePem;
    std::string keyPem;
};

struct CertificateRequest {
    std::string subjectAltName = "IP:127.0.0.1";  // as openssl writes it: "DNS:other.example"
    long validFromSeconds = -3600;                // relative to now
    long validUntilSeconds = 86400;
    bool authority = false;  // a CA that may sign others
};

// Self-signed when issuer is null, else signed by the issuer's key.
TestCertificate makeCertificate(const std::string& commonName, const CertificateRequest& request,
                                const TestCertificate* issuer = nullptr);

}  // namespace pagoro::test

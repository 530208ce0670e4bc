/*
 * Builds an X.509 certificate with a fresh RSA key in memory and hands both back as PEM text.
 * Because a result carries its own key, it can be passed in again as the issuer of the next
 * certificate, which parses that PEM to sign with it. Failures while generating the key, reading
 * the issuer, adding an extension or signing end in a std::runtime_error, and the smart pointers
 * release the libcrypto objects on the way out.
 */
#include "support/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace pagoro::test {
namespace {

// The free function is a template argument, so the deleter holds no state. It must return void,
// which is why Bio uses BIO_free_all and not BIO_free, which returns an int.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* value) const { Free(value); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

std::string textOf(BIO* bio) {
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer, which has no terminating zero, so the text is
    // copied by length while the BIO still lives.
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

void addExtension(X509* certificate, X509* issuer, int id, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str());
    if (!extension) throw std::runtime_error("extension " + value);
    // Adds a copy at the end (-1), so the extension made here still has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

}  // namespace

TestCertificate makeCertificate(const std::string& commonName, const CertificateRequest& request,
                                const TestCertificate* issuer) {
    Key key(EVP_RSA_gen(2048));
    Certificate certificate(X509_new());
    if (!key || !certificate) throw std::runtime_error("libcrypto");
    static long serial = 1;
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    // Both offsets count from now: -3600 and 86400 give a certificate valid from an hour ago until
    // tomorrow, and a negative end gives an expired one.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), request.validFromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), request.validUntilSeconds);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);

    Key issuerKey;
    Certificate issuerCertificate;
    if (issuer) {
        Bio keyBio(BIO_new_mem_buf(issuer->keyPem.data(), static_cast<int>(issuer->keyPem.size())));
        Bio certificateBio(
            BIO_new_mem_buf(issuer->certificatePem.data(), static_cast<int>(issuer->certificatePem.size())));
        issuerKey.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
        issuerCertificate.reset(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
        if (!issuerKey || !issuerCertificate) throw std::runtime_error("issuer");
    }
    // Without an issuer the certificate is its own signer, so its subject name must be set before
    // it is copied as issuer name.
    X509* signer = issuer ? issuerCertificate.get() : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    addExtension(certificate.get(), signer, NID_basic_constraints,
                 request.authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    // "hash" derives the identifier from the certificate's public key, which must therefore be set
    // already.
    addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    if (request.authority)
        addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    if (!request.subjectAltName.empty())
        addExtension(certificate.get(), signer, NID_subject_alt_name, request.subjectAltName);
    // The signature covers the names, validity, key and extensions, so signing comes after all of
    // them.
    if (X509_sign(certificate.get(), issuer ? issuerKey.get() : key.get(), EVP_sha256()) == 0)
        throw std::runtime_error("sign");

    TestCertificate result;
    Bio certificateOut(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(certificateOut.get(), certificate.get());
    result.certificatePem = textOf(certificateOut.get());
    Bio keyOut(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and can be read back without a
    // password.
    PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    result.keyPem = textOf(keyOut.get());
    return result;
}

}  // namespace pagoro::test

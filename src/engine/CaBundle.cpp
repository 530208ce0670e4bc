/*
 * Joins the system's certificates and those of the user's file into one PEM file and hands back
 * its path. The user's file is first checked by its stat data; it is read, filtered and written
 * again only when it differs from the one behind the current bundle. The remembered source,
 * identity and path change together after a successful write, so a failed call leaves the previous
 * bundle in place.
 */
#include "engine/CaBundle.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "platform/AtomicFile.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"

namespace pagoro {
namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// The certificates of the PEM text written again as PEM; keys and anything else in it stay out.
// Empty when it holds none.
std::string certificatesOf(const std::string& pem) {
    Bio in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    Bio out(BIO_new(BIO_s_mem()), BIO_free);
    if (!in || !out) return {};
    while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        PEM_write_bio_X509(out.get(), certificate);
        X509_free(certificate);
    }
    // Left in this thread's OpenSSL queue, it could be taken for the failure of a later call.
    ERR_clear_error();  // the end of the text reads as an error
    char* data = nullptr;
    // data points into memory that out owns, so the text is copied before out goes.
    const long size = BIO_get_mem_data(out.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// The inode counts too, so a file moved into place over the old one is noticed even with the same
// time and size.
std::string identityOf(const struct stat& info) {
    return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_ino);
}

}  // namespace

CaBundle::~CaBundle() {
    if (m_directory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

std::string CaBundle::systemBundle() {
    std::string path;
    if (CURL* probe = curl_easy_init()) {
        char* cainfo = nullptr;
        // The string belongs to libcurl, so it is copied before the handle is cleaned up.
        if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &cainfo) == CURLE_OK && cainfo) path = cainfo;
        curl_easy_cleanup(probe);
    }
    return path.empty() ? std::string("/etc/ssl/certs/ca-certificates.crt") : path;
}

std::optional<std::string> CaBundle::bundleFor(const std::string& extraPem, std::string* error) {
    if (extraPem.empty()) return std::string();
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return std::optional<std::string>();
    };
    struct stat info {};
    // stat follows links: a link to a regular file passes, a directory or a pipe does not.
    if (::stat(extraPem.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return fail("error setting certificate file: " + extraPem + " (CACertificates) cannot be read");
    // Taken before the read, so if the file changes in between, the older identity is kept and the
    // next call builds again.
    const std::string identity = identityOf(info);
    if (extraPem == m_source && identity == m_identity && !m_bundle.empty()) return m_bundle;

    const auto pem = readWholeFile(extraPem);
    if (!pem) return fail("error setting certificate file: " + extraPem + " (CACertificates) cannot be read");
    const std::string extra = certificatesOf(*pem);
    if (extra.empty())
        return fail("error setting certificate file: " + extraPem + " (CACertificates) holds no certificate");
    // The system's bundle may be missing (a minimal system): the user's certificates still count.
    const std::string system = readWholeFile(systemBundle()).value_or(std::string());

    if (m_directory.empty()) {
        std::string pattern = TempDir() + "pagoro-ca-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return fail("error setting certificate file: no temporary directory");
        m_directory = pattern + "/";
    }
    // A new name for every bundle: libcurl keeps the store it parsed for a name.
    const std::string bundle = m_directory + "bundle-" + std::to_string(++m_written) + ".pem";
    std::string reason;
    // Without the added line break, a system bundle that lacks a final one would run its END line
    // into the first BEGIN line of the user's certificates.
    if (!replaceFileAtomically(
            bundle, system + (system.empty() || system.ends_with('\n') ? "" : "\n") + extra, &reason))
        return fail("error setting certificate file: " + reason);
    // The old bundle goes only once the new one is written; the counter in the name keeps the two
    // paths apart.
    if (!m_bundle.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_bundle, ignored);
    }
    m_source = extraPem;
    m_identity = identity;
    m_bundle = bundle;
    return m_bundle;
}

}  // namespace pagoro

#pragma once
// The certificates a run trusts: the system's CA bundle, plus the certificates of a PEM file the
// user names (setting CACertificates) for a private CA or a test server. With OpenSSL, libcurl
// takes one bundle file; a combined one (the system's certificates, then the user's) is written
// into a private temporary directory, once per run and PEM file, under a name of its own. libcurl
// then keeps one parsed store for it across connections, as it does for the system's bundle.
// Verification itself is never switched off.

#include <optional>
#include <string>

namespace pagoro {

class CaBundle {
public:
    CaBundle() = default;
    ~CaBundle();  // the combined bundles and their directory go with the run
    CaBundle(const CaBundle&) = delete;
    CaBundle& operator=(const CaBundle&) = delete;

    // The bundle file for CURLOPT_CAINFO with the extra certificates of the PEM file: empty when
    // extraPem is empty (the system's store alone). Nothing, with *error saying why in libcurl's
    // manner, when the file cannot be read or holds no certificate, or the bundle cannot be
    // written. A PEM file changed since (another modification time or size) gives a new bundle.
    std::optional<std::string> bundleFor(const std::string& extraPem, std::string* error);

    // libcurl's own CA bundle, where the system's certificates are.
    static std::string systemBundle();

private:
    std::string m_directory;  // private (0700), made at the first combined bundle
    std::string m_source;     // the PEM file of the current bundle, with its identity:
    std::string m_identity;   // modification time and size
    std::string m_bundle;
    int m_written = 0;
};

}  // namespace pagoro

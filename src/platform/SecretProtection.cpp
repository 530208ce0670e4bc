/*
 * Seals short secrets into text that can be stored in a file, and opens them again. Both
 * directions take the key from userKey(), but only protectSecret() may create it: a new key could
 * not open an existing value. The sealed bytes are nonce, cipher text and tag in that order, and
 * both functions compute their offsets from the sizes below, so a change to the layout or sizes
 * makes stored values unreadable.
 */
#include "platform/SecretProtection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/Environment.h"
#include "platform/FileSystem.h"

namespace pagoro {
namespace {

constexpr std::size_t KeySize = 32;
constexpr std::size_t NonceSize = 12;
constexpr std::size_t TagSize = 16;
using Key = std::array<unsigned char, KeySize>;

std::string keyPath() { return ConfigHome() + "pagoro/key"; }

// The user's key; made on first use with a file only the user can read. Runs started together
// must agree on it, and none may read a key file half-written: the key is written whole into a
// private file first, which link() then puts under the key's name only when that name is still
// free (an exclusive create). The loser drops its key and reads the winner's.
std::optional<Key> userKey(bool create) {
    Key key;
    const std::string path = keyPath();
    // A key file of any other size is neither used nor replaced: link() below then fails with
    // EEXIST, the second call finds no valid key either, and the result is nothing.
    if (const auto stored = readWholeFile(path); stored && stored->size() == KeySize) {
        std::copy(stored->begin(), stored->end(), key.begin());
        return key;
    }
    if (!create || !forceDirectories(ConfigHome() + "pagoro/")) return std::nullopt;
    if (RAND_bytes(key.data(), KeySize) != 1) return std::nullopt;
    std::string draft = path + ".XXXXXX";
    const int fd = ::mkostemp(draft.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return std::nullopt;
    // The link is made only after a full write and a successful fsync(), so the key's name never
    // stands for an incomplete key.
    const bool written = ::write(fd, key.data(), KeySize) == static_cast<ssize_t>(KeySize) && ::fsync(fd) == 0;
    ::close(fd);
    const bool placed = written && ::link(draft.c_str(), path.c_str()) == 0;
    // Saved at once, since unlink() may change errno.
    const int linkError = errno;
    ::unlink(draft.c_str());
    if (placed) return key;
    // Passing false ends the recursion after one step: that call only reads.
    if (written && linkError == EEXIST) return userKey(false);  // another run made it meanwhile
    return std::nullopt;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

bool isProtectedSecret(std::string_view stored) { return stored.substr(0, ProtectedSecretMarker.size()) == ProtectedSecretMarker; }

std::optional<std::string> protectSecret(std::string_view plain) {
    // An empty secret needs no key, so none is created for it.
    if (plain.empty()) return std::string();
    const auto key = userKey(true);
    if (!key) return std::nullopt;
    // For 8 plain bytes this is 12 + 8 + 16 = 36 bytes, which become 48 base64 characters and 54
    // with the marker.
    std::string sealed(NonceSize + plain.size() + TagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // Each call draws a fresh nonce, because GCM loses its protection when a nonce is used twice
    // with one key. The same secret therefore gives a different text each time.
    if (RAND_bytes(out, NonceSize) != 1) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    // No nonce length is set, as 12 bytes is GCM's default. The tag exists only after the final
    // step, so it is fetched last.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), out) != 1 ||
        EVP_EncryptUpdate(context.get(), out + NonceSize, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + NonceSize + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, out + NonceSize + plain.size()) != 1)
        return std::nullopt;
    const QByteArray text = QByteArray(sealed.data(), static_cast<qsizetype>(sealed.size()))
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return std::string(ProtectedSecretMarker) + text.toStdString();
}

std::optional<std::string> unprotectSecret(std::string_view stored) {
    if (!isProtectedSecret(stored)) return std::string(stored);
    stored.remove_prefix(ProtectedSecretMarker.size());
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray(stored.data(), static_cast<qsizetype>(stored.size())),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // 28 bytes are the nonce and tag alone; anything shorter would make cipherLength negative.
    if (!decoded || decoded.decoded.size() < static_cast<qsizetype>(NonceSize + TagSize)) return std::nullopt;
    const auto key = userKey(false);
    if (!key) return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    const int cipherLength = static_cast<int>(decoded.decoded.size() - NonceSize - TagSize);
    std::string plain(static_cast<std::size_t>(cipherLength), '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    std::array<unsigned char, TagSize> tag;
    std::copy(in + NonceSize + cipherLength, in + NonceSize + cipherLength + TagSize, tag.begin());
    // The tag must be set before the final step, which checks it. Until that succeeds, the bytes
    // in plain are unverified and must not be returned.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), in) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in + NonceSize,
                          cipherLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace pagoro

/*
 * Seals texts with AES-256-GCM under a key file of the user and opens them again. protectSecret
 * fills one buffer with nonce, cipher text and tag and turns it into base64 behind the marker;
 * unprotectSecret takes the same layout apart, so the two must change together. Both get the key
 * from userKey, but only sealing may create one, because a new key could not open a value sealed
 * earlier.
 */
#include "platform/SecretProtection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <array>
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

// The user's key; made on first use with a file only the user can read.
std::optional<Key> userKey(bool create) {
    Key key;
    const std::string path = keyPath();
    // A key file of another length is not used, and not replaced either: with create set, the
    // exclusive open below fails on the existing file and the second call returns nothing.
    if (const auto stored = readWholeFile(path); stored && stored->size() == KeySize) {
        std::copy(stored->begin(), stored->end(), key.begin());
        return key;
    }
    if (!create || !forceDirectories(ConfigHome() + "pagoro/")) return std::nullopt;
    if (RAND_bytes(key.data(), KeySize) != 1) return std::nullopt;
    // O_EXCL lets one process alone create the file, so two first uses at the same time cannot
    // each keep a key of their own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return userKey(false);  // another process made it meanwhile
    // A short write or a failed flush discards the file, as a value sealed with a key that never
    // reached the disk could not be opened later.
    const bool written = ::write(fd, key.data(), KeySize) == static_cast<ssize_t>(KeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

bool isProtectedSecret(std::string_view stored) { return stored.substr(0, ProtectedSecretMarker.size()) == ProtectedSecretMarker; }

std::optional<std::string> protectSecret(std::string_view plain) {
    if (plain.empty()) return std::string();
    const auto key = userKey(true);
    if (!key) return std::nullopt;
    // A text of 5 bytes takes 12 + 5 + 16 = 33 bytes: nonce at 0, cipher text at 12, tag at 17.
    // GCM does not pad, so the cipher text is as long as the plain text.
    std::string sealed(NonceSize + plain.size() + TagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // GCM must not see the same nonce twice under one key, so each call draws a new one.
    if (RAND_bytes(out, NonceSize) != 1) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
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
    // Nonce and tag alone take 28 bytes; refusing less keeps cipherLength from going below zero.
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
    // The tag has to be set before the final call, which checks it. Until that succeeds the bytes
    // in plain are unverified, so they are not returned.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), in) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, in + NonceSize,
                          cipherLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace pagoro

/*
 * Computes digests with OpenSSL and turns them into text. Bytes go in through add(), and raw()
 * gives 20 of them for SHA-1 or 32 for SHA-256. The sha1Label() functions and hex() make the
 * written forms from that.
 */
#include "archive/WarcDigest.h"

#include <openssl/evp.h>

namespace pagoro {

struct StreamDigest::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

StreamDigest::StreamDigest(Kind kind) : m_state(std::make_unique<State>()) {
    EVP_DigestInit_ex(m_state->context, kind == Kind::Sha1 ? EVP_sha1() : EVP_sha256(), nullptr);
}

StreamDigest::~StreamDigest() = default;

void StreamDigest::add(std::string_view bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(m_state->context, bytes.data(), bytes.size());
}

std::string StreamDigest::raw() const {
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    // Finalising ends a context, so only the copy is finalised and add() can go on with the first.
    EVP_MD_CTX_copy_ex(copy, m_state->context);
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy, value, &length);
    EVP_MD_CTX_free(copy);
    return std::string(reinterpret_cast<const char*>(value), length);
}

std::string base32(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : bytes) {
        // Bits already written are shifted out at the top or masked off by & 31, so buffer needs
        // no clearing.
        buffer = (buffer << 8) | static_cast<unsigned char>(c);
        bits += 8;
        while (bits >= 5) {
            out += alphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // The byte 0x66 gives 01100 ("M") and leaves 110, which is filled up to 11000 ("Y"); padding
    // makes it "MY======". The 160 bits of a SHA-1 give 32 characters and no padding.
    if (bits > 0) out += alphabet[(buffer << (5 - bits)) & 31];
    while (out.size() % 8 != 0) out += '=';
    return out;
}

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::string sha1Label(const StreamDigest& digest) { return "sha1:" + base32(digest.raw()); }

std::string sha1Label(std::string_view bytes) {
    StreamDigest digest(StreamDigest::Kind::Sha1);
    digest.add(bytes);
    return sha1Label(digest);
}

}  // namespace pagoro

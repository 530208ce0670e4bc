#pragma once
// Passwords written to files (the login prefix of to-do records and permanent links) are stored
// protected: AES-256-GCM with a random key of the user's own, kept in Pagoro's config directory
// readable by the user alone. A protected value carries a marker, so a plain value read from an
// older file is still accepted.

#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

inline constexpr std::string_view ProtectedSecretMarker = "~pgr1~";

bool isProtectedSecret(std::string_view stored);

// The marker followed by the base64 text of nonce, cipher text and tag; empty stays empty.
// Nothing when no key could be read or made (the caller must not then store the plain value).
std::optional<std::string> protectSecret(std::string_view plain);

// The plain value of a protected one; a value without the marker is returned as it is.
// Nothing when it cannot be opened (another user's key, a damaged value).
std::optional<std::string> unprotectSecret(std::string_view stored);

}  // namespace pagoro

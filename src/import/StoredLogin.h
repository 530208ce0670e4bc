#pragma once
// Download-list lines written to a file (the to-do list) carry the password of their login prefix
// protected; lines read back are opened again. Lines without a login pass unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

// The address with a login written into its server part moved into a login prefix:
// "http://anna:p%40w@h/a" -> "anna:p@w|http://h/a" (user and password decoded, as a client reads
// them). So the prefix's protection covers it, and names, logs and links made from the address
// hold no login. An address that has a prefix already loses the user information of its server
// part (the prefix is the login sent); one without a password is returned unchanged.
std::string loginAsPrefix(std::string_view address);

// The line with the password of its login prefix protected; a login written into the address is
// made a prefix first, and the referer loses its user information. When the password cannot be
// protected, the login is left out rather than stored in the clear.
std::string withProtectedLogin(std::string_view line);

// The same, but nothing when the password cannot be protected (no key could be read or made), so
// the caller can refuse to write the line rather than store it without its login.
std::optional<std::string> protectedLoginLine(std::string_view line);

// The line with a protected password opened again; a plain one (older files) stays. A password
// that cannot be opened (a damaged value, a key file that cannot be read) is left out with its
// user name, and damaged, when given, is set.
std::string withPlainLogin(std::string_view line, bool* damaged = nullptr);

}  // namespace pagoro

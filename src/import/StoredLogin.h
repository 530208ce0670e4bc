#pragma once
// Download-list lines written to a file (the to-do list) carry the password of their login prefix
// protected; lines read back are opened again. Lines without a login pass unchanged.

#include <string>
#include <string_view>

namespace pagoro {

// The line with the password of its login prefix protected. When it cannot be protected, the
// login is left out rather than stored in the clear.
std::string withProtectedLogin(std::string_view line);

// The line with a protected password opened again; a plain one (older files) stays. A password
// that cannot be opened is left out with its user name.
std::string withPlainLogin(std::string_view line);

}  // namespace pagoro

#pragma once
// The login asked for an address while "use login/password" is on: the windows ask with the login
// dialog; the answer travels in front of the address as a login prefix and is kept nowhere else.

#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

struct Login {
    std::string userName;
    std::string password;
};

class LoginQuestion {
public:
    virtual ~LoginQuestion() = default;
    // Asks for the login of the server ("http://host:port"); nothing when the user cancelled.
    virtual std::optional<Login> askLogin(const std::string& server) = 0;
};

// The login prefix "user:password|" for the address, asked for its server; empty when the question
// was cancelled or one of the two was left empty. A user name holding ":" or "|" cannot be told
// apart from the password in a prefix and gives no prefix either.
std::string getPassword(std::string_view url, LoginQuestion& question);

}  // namespace pagoro

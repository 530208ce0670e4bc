#include "links/LoginQuestion.h"

#include "import/QueueRecord.h"
#include "text/UrlHelpers.h"

namespace pagoro {

std::string getPassword(std::string_view url, LoginQuestion& question) {
    // The server as shown never carries a password written into the address.
    const std::optional<Login> login = question.askLogin(displayURL(getURLServer(splitLogin(url).url)));
    if (!login || login->userName.find_first_of(":|") != std::string::npos) return {};
    return joinLogin(login->userName, login->password, "");
}

}  // namespace pagoro

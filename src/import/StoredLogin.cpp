#include "import/StoredLogin.h"

#include "import/QueueRecord.h"
#include "platform/SecretProtection.h"

namespace pagoro {
namespace {

template <typename Transform>
std::string withLoginPassword(std::string_view line, Transform transform) {
    QueueRecord record = readQueueRecord(line);
    const LoginAddress login = splitLogin(record.address);
    if (login.userName.empty() || login.password.empty()) return std::string(line);
    const auto password = transform(login.password);
    record.address = password ? joinLogin(login.userName, *password, login.url) : login.url;
    return writeQueueRecord(record);
}

}  // namespace

std::string withProtectedLogin(std::string_view line) {
    return withLoginPassword(line, [](const std::string& password) {
        return isProtectedSecret(password) ? std::optional(password) : protectSecret(password);
    });
}

std::string withPlainLogin(std::string_view line) {
    return withLoginPassword(line, [](const std::string& password) { return unprotectSecret(password); });
}

}  // namespace pagoro

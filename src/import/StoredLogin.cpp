/*
 * Turns logins in download-list lines from plain to protected and back. Protecting first makes a
 * login inside the address a prefix, then gives the prefix's password to a shared helper that
 * rewrites the record; opening uses the same helper with the reverse transform. A transform
 * without a result makes the helper drop the whole login.
 */
#include "import/StoredLogin.h"

#include <optional>

#include "import/QueueRecord.h"
#include "platform/SecretProtection.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

template <typename Transform>
std::string withLoginPassword(std::string_view line, Transform transform) {
    QueueRecord record = readQueueRecord(line);
    const LoginAddress login = splitLogin(record.address);
    // A line without a complete login goes back as it came, not rewritten from the record.
    if (login.userName.empty() || login.password.empty()) return std::string(line);
    const auto password = transform(login.password);
    record.address = password ? joinLogin(login.userName, *password, login.url) : login.url;
    return writeQueueRecord(record);
}

// The line with its login made a prefix and its password protected; when that cannot be done the
// login is left out and failed is set.
std::string protectLogin(std::string_view line, bool& failed) {
    QueueRecord record = readQueueRecord(line);
    const std::string address = loginAsPrefix(record.address);
    const std::string referer = withoutUserInfo(record.referer);
    std::string prepared(line);
    if (address != record.address || referer != record.referer) {
        record.address = address;
        record.referer = referer;
        prepared = writeQueueRecord(record);
    }
    return withLoginPassword(prepared, [&failed](const std::string& password) {
        // A password already protected is kept as it is, so protecting a line twice does not wrap
        // it twice.
        auto stored = isProtectedSecret(password) ? std::optional(password) : protectSecret(password);
        failed = failed || !stored;
        return stored;
    });
}

}  // namespace

std::string loginAsPrefix(std::string_view address) {
    const LoginAddress login = splitLogin(address);
    const std::size_t mark = login.url.find("://");
    if (mark == std::string::npos) return std::string(address);
    const std::size_t start = mark + 3;
    const std::size_t end = std::min(login.url.find_first_of("/?#", start), login.url.size());
    const std::size_t at = std::string_view(login.url).substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(address);
    const std::string plainURL = login.url.substr(0, start) + login.url.substr(start + at + 1);
    // A URL shorter than the address means a prefix was split off; its login wins and the one in
    // the server part is dropped.
    if (login.url.size() != address.size()) return joinLogin(login.userName, login.password, plainURL);
    const std::string userInfo = login.url.substr(start, at);
    const std::size_t colon = userInfo.find(':');
    if (colon == std::string::npos || colon + 1 == userInfo.size() || colon == 0) return std::string(address);
    return joinLogin(decodePercent(userInfo.substr(0, colon)), decodePercent(userInfo.substr(colon + 1)), plainURL);
}

std::string withProtectedLogin(std::string_view line) {
    bool failed = false;
    return protectLogin(line, failed);
}

std::optional<std::string> protectedLoginLine(std::string_view line) {
    bool failed = false;
    std::string result = protectLogin(line, failed);
    if (failed) return std::nullopt;
    return result;
}

// damaged is set but never cleared, so the caller starts it at false and can share one flag over
// many lines.
std::string withPlainLogin(std::string_view line, bool* damaged) {
    return withLoginPassword(line, [damaged](const std::string& password) {
        auto plain = unprotectSecret(password);
        if (!plain && damaged) *damaged = true;
        return plain;
    });
}

}  // namespace pagoro

#pragma once
// The wait a 429 or 503 answer asks for in its Retry-After header.

#include <QDateTime>

#include <optional>
#include <string_view>

namespace pagoro {

inline constexpr int RetryAfterLimitMs = 120000;

// Milliseconds to wait: the value is whole seconds ("120") or an HTTP date ("Wed, 21 Oct 2015
// 07:28:00 GMT", also the two older date forms), counted from nowUtc; a date in the past gives 0.
// Held at RetryAfterLimitMs. Nothing when the value reads as neither.
std::optional<int> retryAfterMs(std::string_view value, const QDateTime& nowUtc);

}  // namespace pagoro

#pragma once
// The remaining time of a transfer as the connection panels show it.

#include <cstdint>
#include <string>

namespace pagoro {

// "-:--" for a negative value; "h:mm:ss" from one hour on; else "m:ss" (75 gives "1:15").
std::string secondsToHourString(std::int64_t seconds);

// Seconds still to go when received of announced bytes came in elapsedMs milliseconds, rounded;
// -1 when nothing has arrived yet.
std::int64_t remainingSeconds(std::int64_t received, std::int64_t announced, std::int64_t elapsedMs);

}  // namespace pagoro

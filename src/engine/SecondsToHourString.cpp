/*
 * Estimates the time a transfer still needs from its average rate so far and formats such times as
 * text; the estimate's -1 for an unknown time comes out as "-:--".
 */
#include "engine/SecondsToHourString.h"

#include <cmath>

namespace pagoro {

namespace {

std::string twoDigits(std::int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string secondsToHourString(std::int64_t seconds) {
    if (seconds < 0) return "-:--";
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;
    const std::string rest = twoDigits(seconds % 60);
    if (hours > 0) return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + rest;
    return std::to_string(minutes) + ":" + rest;
}

std::int64_t remainingSeconds(std::int64_t received, std::int64_t announced, std::int64_t elapsedMs) {
    if (received <= 0) return -1;
    const double elapsed = static_cast<double>(elapsedMs) / 1000.0;
    // Expected total time less the time used: 1000 of 4000 bytes in 5000 ms give 4000 * 5 / 1000 -
    // 5 = 15 seconds.
    return std::llround(static_cast<double>(announced) * elapsed / static_cast<double>(received) - elapsed);
}

}  // namespace pagoro

/*
 * Turns the megabyte setting into bytes: 3 gives 3145728, zero or less gives 0.
 */
#include "engine/FileSizeLimit.h"

#include "config/ConfigSettings.h"

namespace pagoro {

std::int64_t maxFileBytes(const ConfigSettings& settings) {
    const std::int64_t megabytes = settings.integer(Setting::MaxFileSize);
    return megabytes > 0 ? megabytes * 1024 * 1024 : 0;
}

}  // namespace pagoro

#pragma once
// MaxFileSize in bytes: an answer larger than this ends as failed, and nothing of it is kept.

#include <cstdint>

namespace pagoro {

class ConfigSettings;

// 0: no limit.
std::int64_t maxFileBytes(const ConfigSettings& settings);

}  // namespace pagoro

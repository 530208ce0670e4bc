#pragma once
// The download directory a configuration names, settled before a run uses it: a relative one is
// taken relative to the directory of its configuration file (not to wherever the program was
// started), and one that cannot hold the run's files ends the run before anything is fetched.

#include <string>

#include "text/TextCatalogue.h"

namespace pagoro {

// The longest directory accepted: the settings file reads no longer value.
inline constexpr std::size_t MaxDownloadDirLength = 1023;

// The directory with a trailing "/"; a relative one joined to the absolute directory of the
// configuration file.
std::string absoluteDownloadDir(const std::string& directory, const std::string& configFileName);

enum class DownloadDirFault { None, TooLong, NotADirectory, NotCreatable, NotWritable };

// Checks the absolute directory and creates it with its parents when it is missing. cutWhenRead:
// the configuration held a longer value than the settings file reads.
DownloadDirFault prepareDownloadDir(const std::string& directory, bool cutWhenRead);

// Why the directory cannot be used, for the message.
const BilingualText& faultReason(DownloadDirFault fault);

}  // namespace pagoro

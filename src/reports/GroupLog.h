#pragma once
// The group logs in the user's data directory (PagoroDataDir): one record per configuration file ("config file";"its
// download directory/"), so that the configurations page of a group can list them. A configuration
// stands in at most one group log, at most once.

#include <string>

#include "reports/ReportContext.h"

namespace pagoro {

// The group log of the setting `Group`: dataDir + "configs.log" when the group is empty, else
// dataDir + textToFilename(group) + ".log".
std::string GroupLog(const std::string& dataDir, const std::string& group);

// The configurations page beside it: the same path with ".htm" in place of ".log".
std::string GroupPage(const std::string& dataDir, const std::string& group);

// Removes the configuration from every other group log in the data directory (created when
// missing) and makes its record the last one of its own group log, holding the data directory's
// SharedFileLock throughout.
void checkConfigs(const ReportContext& context);

// Removes every record of the configuration from the log and, unless onlyRemove, appends its
// current record. A log left without records is deleted together with its ".htm" page. A log that
// cannot be read counts as empty; write and delete errors are ignored. Takes no lock.
void updateGroupLog(const std::string& logPath, bool onlyRemove, const ReportContext& context);

}  // namespace pagoro

/*
 * Both kinds of import line start from one shared record that writeQueueRecord turns into text;
 * the re-check variant first overrides the modified mode and the link lists, so the two lines
 * differ in nothing else.
 */
#include "import/DirectImportRecord.h"

#include "import/QueueRecord.h"

namespace pagoro {

namespace {

// Fills the fields both lines share. The mode "0" set here stands for a direct import, and the
// lists stay as QueueRecord creates them.
QueueRecord importRecord(std::string_view address, const std::string& pagePath, const ConfigSettings& settings) {
    QueueRecord record;
    record.address = std::string(address);
    record.savePath = pagePath;
    record.overwrite = settings.boolean(Setting::Overwrite);
    record.modifiedMode = "0";
    record.setLinkLevel(settings.integer(Setting::Level));
    record.thumbs = settings.boolean(Setting::LoadThumbs);
    record.end = QueueLineEnd::AfterLists;
    return record;
}

}  // namespace

std::string directImportLine(std::string_view address, const std::string& pagePath, const ConfigSettings& settings) {
    return writeQueueRecord(importRecord(address, pagePath, settings));
}

std::string recheckImportLine(std::string_view address, const std::string& pagePath, const ConfigSettings& settings,
                              const LinkLists& lists) {
    QueueRecord record = importRecord(address, pagePath, settings);
    record.modifiedMode = settings.boolean(Setting::CheckModified) ? "1" : "0";
    record.lists = lists;
    return writeQueueRecord(record);
}

}  // namespace pagoro

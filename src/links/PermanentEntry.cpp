/*
 * Translates between a permanent link's line and its fields by way of QueueRecord, so that the
 * line format is left to the queue's reader and writer. A field added to the entry has to be
 * copied in both functions, or it is lost when an entry is edited and saved.
 */
#include "links/PermanentEntry.h"

#include "import/QueueRecord.h"

namespace pagoro {

PermanentEntry readPermanentEntry(std::string_view line) {
    const QueueRecord record = readQueueRecord(line);
    PermanentEntry entry;
    entry.address = record.address;
    entry.referer = record.referer;
    // The queue's field for the compare file carries the entry's name here.
    entry.name = record.compareFile;
    entry.directory = record.savePath;
    entry.dateDirectory = record.dateDirectory;
    entry.overwrite = record.overwrite;
    entry.modified = record.modifiedMode;
    entry.range = record.range;
    entry.level = record.level;
    entry.thumbs = record.thumbs;
    return entry;
}

std::string writePermanentEntry(const PermanentEntry& entry) {
    QueueRecord record;
    record.address = entry.address;
    record.referer = entry.referer;
    record.compareFile = entry.name;
    record.savePath = entry.directory;
    record.dateDirectory = entry.dateDirectory;
    record.overwrite = entry.overwrite;
    record.modifiedMode = entry.modified;
    record.range = entry.range;
    record.level = entry.level;
    record.thumbs = entry.thumbs;
    record.end = QueueLineEnd::AfterThumbs;
    return writeQueueRecord(record);
}

// Drops the login prefix, so the password does not show with the address.
std::string shownAddress(std::string_view line) { return splitLogin(readQueueRecord(line).address).url; }

}  // namespace pagoro

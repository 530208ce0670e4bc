/*
 * Finds the files that one permanent list entry produced and describes each as a record.
 * ListOfPermanents turns the entry into a search pattern, walks the disk, adds numbered copies,
 * sorts the records and finally hands them to numberDuplicateTitles, which depends on that order.
 */
#include "reports/PermanentRecords.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "import/ImportReportRecord.h"
#include "import/LocalNaming.h"
#include "reports/FileSearch.h"
#include "text/RecordFields.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

std::string field(const std::string& record, int index) {
    return getField(record, ";", "", index);
}

std::string permanentRecord(const std::string& day, const std::string& path, const std::string& name) {
    return day + ";\"" + path + "\";\"" + name + "\"";
}

}  // namespace

std::vector<std::string> ListOfPermanents(const std::string& entryLine, const std::string& reportDirectory,
                                          const ReportContext& context) {
    if (entryLine.empty()) return {};
    const std::string address = field(entryLine, 0);
    const std::string name = field(entryLine, 2);
    const std::string directoryTemplate = field(entryLine, 3);
    std::string document = getURLFilename(address, "");
    if (context.CgiToHTML) document = cgiTOhtml(document);

    const std::string pattern = SternForJoker(directoryTemplate, document);
    const std::size_t star = pattern.find('*');
    // A pattern without "*" names one file: its own directory is searched.
    const std::string root = directoryPart(star == std::string::npos ? pattern : pattern.substr(0, star));
    // Deep enough for every directory level the pattern names below its root (at least one).
    const int levels = static_cast<int>(std::count(pattern.begin() + root.size(), pattern.end(), '/'));
    std::vector<std::string> files;
    VerzList(root, files, std::max(1, levels), pattern, context.processEvents);

    // Whole paths are compared, so a file named report.htm in a subdirectory stays in the list.
    std::erase_if(files, [&reportDirectory](const std::string& file) {
        return file == reportDirectory + "all.htm" || file == reportDirectory + "report.htm" ||
               file == reportDirectory + "p-report.htm";
    });
    // Copies that were not overwritten carry numbers: follow each chain until a number is missing.
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The loop rereads the size on each pass, so an appended copy is examined in turn. The
        // search for the name keeps a copy that the pattern already matched from being listed
        // twice.
        std::string numbered = nextNumberedName(files[i]);
        if (isFile(numbered) && std::find(files.begin(), files.end(), numbered) == files.end())
            files.push_back(std::move(numbered));
    }

    std::vector<std::string> records;
    records.reserve(files.size());
    for (const std::string& file : files) {
        const QDate modified = QFileInfo(QString::fromStdString(file)).lastModified().date();
        // With report directory "out/", the file "out/news/a.htm" is recorded as "news/a.htm"; a
        // file elsewhere keeps its full path.
        const bool below = !reportDirectory.empty() && file.starts_with(reportDirectory);
        records.push_back(permanentRecord(
            DateToStrSix(modified), below ? backslashToSlash(file.substr(reportDirectory.size())) : file, name));
    }
    // Sorting comes before numbering because records of one day must be adjacent; the day leads
    // each record.
    std::stable_sort(records.begin(), records.end(),
                     [](const std::string& a, const std::string& b) { return asciiLower(a) < asciiLower(b); });
    numberDuplicateTitles(records);
    return records;
}

void numberDuplicateTitles(std::vector<std::string>& records) {
    if (records.size() < 2) return;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const std::string day = field(records[i], 0);
        const std::string title = field(records[i], 2);
        int counter = 1;
        // Three records "News" of one day become "News", "News (1)" and "News (2)". A renamed
        // record no longer equals the plain title, so later passes do not count it under that
        // title again.
        for (std::size_t j = i + 1; j < records.size() && field(records[j], 0) == day; ++j) {
            if (field(records[j], 2) != title) continue;
            records[j] = permanentRecord(day, field(records[j], 1), title + " (" + std::to_string(counter) + ")");
            ++counter;
        }
    }
}

}  // namespace pagoro

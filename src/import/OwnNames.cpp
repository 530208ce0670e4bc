#include "import/OwnNames.h"

#include <array>

#include "text/StringHelpers.h"

namespace pagoro {
namespace {

// The download directory's own entries: the cache, the lists and logs, the lock, the report
// pages; and what a day directory (a date directory, or an import directory without one) holds.
constexpr std::array<std::string_view, 13> DownloadDirNames{
    "cache",      "todo.lst",     "todo.bad",     "import.log", "import.new", "import.old",  "report.log",
    "report.htm", "p-report.log", "p-report.htm", "all.htm",    "empty.htm",  ".pagoro.lock"};

// What Pagoro writes beside the pages it saves: the import's shortcut (and its older form), the
// list of a placeholder's links, the import's address book, the slide show, the day page and log
// of an import directory.
constexpr std::array<std::string_view, 7> ImportNames{
    "pagoro.url", "pagoro.ini", "pagoro.lst", "pagoro.book", "pagorosl.htm", "report.htm", "report.log"};

// "PagoroSL-<n>.htm": the further pages of a slide show, numbered without leading zeros (so the
// numbered names "PagoroSL-00001.htm" ... are free).
bool slideShowPage(std::string_view lower) {
    if (lower.size() < 14 || !lower.starts_with("pagorosl-") || !lower.ends_with(".htm")) return false;
    const std::string_view number = lower.substr(9, lower.size() - 13);
    return number.front() != '0' && number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool isOwnName(std::string_view name, OwnPlace place) {
    const std::string lower = asciiLower(name);
    const auto listed = [&lower](const auto& names) {
        for (std::string_view own : names)
            if (lower == own) return true;
        return false;
    };
    if (place == OwnPlace::DownloadDir) return listed(DownloadDirNames);
    return listed(ImportNames) || slideShowPage(lower);
}

std::string avoidingOwnNames(std::string name, OwnPlace place) {
    while (isOwnName(name, place)) name = nextNumberedName(name);
    return name;
}

std::string avoidingAnyOwnName(std::string name) {
    while (isOwnName(name, OwnPlace::DownloadDir) || isOwnName(name, OwnPlace::Import)) name = nextNumberedName(name);
    return name;
}

}  // namespace pagoro

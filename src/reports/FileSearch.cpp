/*
 * Lists files and subdirectories and tests their names or paths against joker patterns. VerzList
 * and VerzList_all share one recursive walk and differ in the test they hand it, while FindDirList
 * and FindMatchingFiles look at a single level. All of them read directories through entriesOf,
 * which swallows file system errors, so a caller cannot tell an unreadable directory from an empty
 * one.
 */
#include "reports/FileSearch.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "reports/DateToStrTwelve.h"
#include "text/Patterns.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

namespace fs = std::filesystem;

bool isDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The entries of a directory in the order the file system gives them, with whether each is a
// directory (a symbolic link counts as what it leads to). An unreadable directory gives nothing.
std::vector<std::pair<std::string, bool>> entriesOf(const std::string& directory) {
    std::vector<std::pair<std::string, bool>> entries;
    std::error_code error;
    fs::directory_iterator it(directory, error);
    const fs::directory_iterator end;
    // A failed increment sets error and ends the loop with the entries read so far. kindError is
    // kept apart, so an entry whose kind cannot be found out, such as a broken link, counts as no
    // directory and does not stop the listing.
    while (!error && it != end) {
        std::error_code kindError;
        entries.emplace_back(it->path().filename().string(), it->is_directory(kindError));
        it.increment(error);
    }
    return entries;
}

template <typename Matches>
void walk(const std::string& directory, std::vector<std::string>& list, int depth, const Matches& matches,
          const std::function<void()>& processEvents) {
    if (processEvents) processEvents();
    if (directory.empty()) return;
    const std::string dir = withTrailingSlash(directory);
    // The level is read completely before a subdirectory is entered, so no directory stays open
    // during the recursion.
    for (const auto& [name, isDir] : entriesOf(dir)) {
        const std::string full = dir + name;
        if (isDir) {
            // The depth also bounds the descent where a symbolic link leads back to a directory
            // above.
            if (depth >= 1) walk(full, list, depth - 1, matches, processEvents);
        } else if (matches(full, name)) {
            list.push_back(full);
        }
    }
}

}  // namespace

void VerzList(const std::string& directory, std::vector<std::string>& list, int depth, const std::string& pattern,
              const std::function<void()>& processEvents) {
    walk(
        directory, list, depth,
        [&pattern](const std::string& full, const std::string&) { return compareDateiname(full, pattern); },
        processEvents);
}

void VerzList_all(const std::string& directory, std::vector<std::string>& list, int depth,
                  const std::string& pattern, const std::function<void()>& processEvents) {
    walk(
        directory, list, depth,
        [&pattern](const std::string&, const std::string& name) { return nameContainsPattern(name, pattern); },
        processEvents);
}

bool nameContainsPattern(const std::string& name, const std::string& pattern) {
    std::string part = pattern;
    // The stars are dropped, not used as jokers: "a*b" becomes "ab", which is found in "xab" but
    // not in "axb".
    std::erase(part, '*');
    // An empty text would be found in every name.
    if (part.empty()) return false;
    return asciiLower(name).find(asciiLower(part)) != std::string::npos;
}

std::vector<std::string> FindDirList(const std::string& directory, const std::string& name) {
    if (directory.empty() || !isDirectory(directory)) return {};
    const std::string dir = withTrailingSlash(directory);
    std::vector<std::pair<std::string, std::string>> keyed;  // time key, subdirectory name
    for (const auto& [sub, isDir] : entriesOf(dir)) {
        if (!isDir) continue;
        if (!name.empty() && !isFile(dir + sub + "/" + name)) continue;
        const QDateTime stamp = QFileInfo(QString::fromStdString(dir + sub)).lastModified();
        // The fixed width makes the text order equal to the time order: 999999999 becomes
        // "000999999999" and sorts before "001000000000".
        keyed.emplace_back(DateToStrTwelve(static_cast<double>(stamp.toSecsSinceEpoch())), sub);
    }
    // The exact spelling decides last, between names that differ only in case, so the result does
    // not depend on the order in which the file system gave the entries.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        const std::string la = asciiLower(a.second), lb = asciiLower(b.second);
        return la != lb ? la < lb : a.second < b.second;
    });
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& entry : keyed) names.push_back(std::move(entry.second));
    return names;
}

std::vector<std::string> FindMatchingFiles(const std::string& directory, const std::string& patterns) {
    if (directory.empty() || !isDirectory(directory)) return {};
    const std::string dir = withTrailingSlash(directory);
    std::vector<std::string> names;
    for (const auto& [name, isDir] : entriesOf(dir)) {
        if (!isDir && matchesPatternList(dir + name, patterns, "")) names.push_back(name);
    }
    return names;
}

bool compareDateiname(const std::string& pathText, const std::string& patternText) {
    const std::string path = asciiLower(pathText);
    const std::string pattern = asciiLower(patternText);
    if (path == pattern) return true;
    if (pattern.find('*') == std::string::npos) return false;

    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t star = pattern.find('*', start);
        pieces.push_back(pattern.substr(start, star == std::string::npos ? std::string::npos : star - start));
        if (star == std::string::npos) break;
        start = star + 1;
    }
    auto piece = [&pieces](std::size_t k) { return k < pieces.size() ? pieces[k] : std::string(); };

    // After a piece has been passed, the next one must follow, and a "*" reaches over no "/" unless
    // the piece after it holds one itself.
    std::string_view rest = path;
    auto nextFits = [&rest](const std::string& next) {
        if (!next.empty() && rest.find(next) == std::string_view::npos) return false;
        if (next.find('/') == std::string::npos && rest.find('/') != std::string_view::npos) return false;
        return true;
    };

    std::size_t k = 0;
    std::string current = piece(0);
    if (current.empty()) {
        // A leading "*": the text before the first piece, again without a "/".
        current = piece(++k);
        // So "*.htm" matches "b.htm" but not "/a/b.htm".
        if (!nextFits(current)) return false;
    } else if (rest.find(current) == std::string_view::npos) {
        return false;
    }
    while (!rest.empty() && !current.empty()) {
        const std::size_t at = rest.find(current);
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + current.size());
        current = piece(++k);
        if (!nextFits(current)) return false;
    }
    return true;
}

std::string SternForJoker(const std::string& directoryTemplate, const std::string& name) {
    std::string pattern = directoryTemplate;
    if (!pattern.empty() && pattern.back() == '/') pattern += "*/<name>";
    for (const std::string_view marker : {std::string_view("<date>"), std::string_view("<time>")}) {
        // The marker is searched in a lowered copy but replaced in pattern itself, so the
        // remaining text keeps its case. This relies on lowering leaving each character at its
        // position.
        for (std::size_t at = asciiLower(pattern).find(marker); at != std::string::npos;
             at = asciiLower(pattern).find(marker, at + 1)) {
            pattern.replace(at, marker.size(), "*");
        }
    }
    // The search goes on behind the inserted name, so a name that itself contains "<name>" is not
    // replaced again and cannot keep the loop running.
    for (std::size_t at = pattern.find("<name>"); at != std::string::npos; at = pattern.find("<name>", at + name.size())) {
        pattern.replace(at, 6, name);
    }
    return pattern;
}

bool isFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

}  // namespace pagoro

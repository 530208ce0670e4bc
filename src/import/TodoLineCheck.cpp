/*
 * Decides whether a to-do line may be loaded, testing the line's shape first, then that it has an
 * address and a save path, then where that path leads. Paths are compared as text only; the disk
 * is not consulted.
 */
#include "import/TodoLineCheck.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "import/QueueRecord.h"

namespace pagoro {

namespace {

// Only a whole segment counts: a/../b climbs, a..b does not.
bool climbs(std::string_view path) {
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (path.substr(start, slash - start) == "..") return true;
        start = slash + 1;
    }
    return false;
}

std::string lexicallyNormal(std::string_view path) {
    return std::filesystem::path(std::string(path)).lexically_normal().string();
}

bool insideDirectory(std::string_view path, std::string_view directory) {
    if (path.empty() || directory.empty() || path.find('\0') != std::string_view::npos) return false;
    std::string base(directory);
    // The slash keeps /dl from matching /dl2/x.
    if (!base.ends_with('/')) base += '/';
    std::string target(path);
    if (!target.starts_with(base)) {
        // The same directory may be written another way ("//", "/./").
        if (climbs(base) || climbs(target)) return false;
        base = lexicallyNormal(base);
        target = lexicallyNormal(target);
        if (path.ends_with('/') && !target.ends_with('/')) target += '/';
        if (!target.starts_with(base)) return false;
    }
    const std::string_view rest = std::string_view(target).substr(base.size());
    if (climbs(rest)) return false;
    // A file name must name something below the directory, never the directory itself.
    if (path.ends_with('/')) return true;
    // Normalising exposes names that end at a directory: /dl/. leaves "." and /dl/a/. leaves "a/",
    // both refused.
    const std::string name = lexicallyNormal(rest);
    return !name.empty() && name != "." && !name.ends_with('/');
}

}  // namespace

TodoLineFault checkTodoLine(std::string_view line, std::string_view downloadDir) {
    const QueueLineShape shape = queueLineShape(line);
    // Asked before the line's ending, because an open quote also clears terminated and would be
    // reported as MissingFields.
    if (!shape.quotesClosed) return TodoLineFault::UnclosedQuote;
    if (!shape.terminated || (shape.fields != 7 && shape.fields != 10 && shape.fields != 13))
        return TodoLineFault::MissingFields;
    // readQueueRecord fills absent fields with empty text, so the shape has to be settled
    // beforehand.
    const QueueRecord record = readQueueRecord(line);
    if (record.URL().empty() || record.savePath.empty()) return TodoLineFault::MissingFields;
    if (!insideDirectory(record.savePath, downloadDir)) return TodoLineFault::SavePathOutside;
    return TodoLineFault::None;
}

}  // namespace pagoro

/*
 * Finds the program the desktop opens a kind of file with. An extension is turned into a MIME
 * type, xdg-mime is asked for that type's default desktop entry, and the entry is looked up in the
 * applications directories and read for its Exec command. A step that finds nothing yields an
 * empty string, which ends the search. The lookup by entry id also works alone, without running
 * xdg-mime.
 */
#include "browser/AssociatedProgram.h"

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "browser/BrowserText.h"
#include "platform/Environment.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// Applied once to the start and once to the end of xdg-mime, so a query can block for twice this
// time, plus the second given after a kill.
constexpr int XdgMimeWaitMs = 5000;

std::string mimeTypeOf(std::string_view extension) {
    const std::string lower = asciiLower(extension);
    if (lower == "htm" || lower == "html") return "text/html";
    // Only the name is matched; no such file has to exist. An unknown extension yields the
    // database's default type, returned here as empty so that xdg-mime is not asked about it.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QString::fromStdString("file." + lower), QMimeDatabase::MatchExtension);
    return type.isDefault() ? std::string() : type.name().toStdString();
}

// The Exec value of the [Desktop Entry] group.
std::string execOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const std::string line = trim(file.readLine(64 * 1024).toStdString());
        if (line.starts_with('[')) {
            // Other groups, such as those of additional actions, can carry Exec lines of their
            // own; only the main group counts.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || !line.starts_with("Exec")) continue;
        const std::size_t equals = line.find('=');
        // Between "Exec" and "=" only blanks may stand: "Exec = foo" is taken, a longer key
        // beginning with "Exec" is passed over.
        if (equals == std::string::npos || trim(line.substr(4, equals - 4)) != "") continue;
        return trim(line.substr(equals + 1));
    }
    return {};
}

// The user's own directory comes first, so an entry there wins over a system entry of the same id.
// Relative paths in XDG_DATA_DIRS are skipped.
QStringList applicationDirectories() {
    QStringList directories{QString::fromStdString(DataHome()) + "applications/"};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& directory : dataDirs.split(':', Qt::SkipEmptyParts))
        if (directory.startsWith('/')) directories << directory + (directory.endsWith('/') ? "" : "/") + "applications/";
    return directories;
}

}  // namespace

std::string programOfDesktopEntry(std::string_view desktopId) {
    const std::string id = trim(desktopId);
    // An id with a slash could lead out of the applications directories, so it is refused.
    if (id.empty() || id.find('/') != std::string::npos || !id.ends_with(".desktop")) return {};
    for (const QString& directory : applicationDirectories()) {
        const QString path = directory + QString::fromStdString(id);
        if (!QFile::exists(path)) continue;
        std::string program = programOfCommand(execOf(path));
        if (!program.empty() && !program.starts_with('/'))
            program = QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
        // The first entry found decides, even when it names no program; later directories are not
        // tried.
        return program;
    }
    return {};
}

std::string GetAssociatedProgram(std::string_view extension) {
    const std::string type = mimeTypeOf(extension);
    if (type.empty()) return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QString::fromStdString(type)});
    // A program that cannot be started ends up here too, and counts as no answer.
    if (!query.waitForStarted(XdgMimeWaitMs) || !query.waitForFinished(XdgMimeWaitMs)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    const std::string answer = trim(query.readAllStandardOutput().toStdString());
    // The first entry named; xdg-mime may name several separated by ";".
    return programOfDesktopEntry(answer.substr(0, answer.find(';')));
}

}  // namespace pagoro

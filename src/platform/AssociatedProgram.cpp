/*
 * Turns a file extension into the program the desktop opens it with. The extension becomes a MIME
 * type, xdg-mime names the desktop entry for that type, and the entry's Exec value is cut down to
 * its program. A step without an answer returns an empty string, which ends the chain; only for
 * text/html is a browser then looked for on the PATH. Nothing is cached, so each lookup starts a
 * process and blocks its caller until that ends or times out.
 */
#include "platform/AssociatedProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "platform/Environment.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

constexpr int XdgMimeWaitMs = 5000;

std::string defaultProgramOf(const std::string& type);

std::string mimeTypeOf(std::string_view extension) {
    const std::string lower = asciiLower(extension);
    // GetAssociatedProgram compares with exactly this name to decide on the browser fallback, so
    // pages do not depend on the MIME database.
    if (lower == "htm" || lower == "html") return "text/html";
    // MatchExtension looks at the name alone, so the made-up "file.pdf" need not exist.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QString::fromStdString("file." + lower), QMimeDatabase::MatchExtension);
    // The default type is the database's answer for an unknown extension; asking for its program
    // would say nothing about this one.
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
            // Any other group header switches reading off, so the Exec of a [Desktop Action ...]
            // group is not taken.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || !line.starts_with("Exec")) continue;
        const std::size_t equals = line.find('=');
        // Only blanks may stand between the key and "=": "Exec = app" passes, while "ExecX=app"
        // leaves "X" and is skipped.
        if (equals == std::string::npos || trim(line.substr(4, equals - 4)) != "") continue;
        return trim(line.substr(equals + 1));
    }
    return {};
}

// The user's own directory comes first, so an entry there wins over a system one with the same id.
// No separator is added after DataHome(), which therefore has to end in "/".
QStringList applicationDirectories() {
    QStringList directories{QString::fromStdString(DataHome()) + "applications/"};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& directory : dataDirs.split(':', Qt::SkipEmptyParts))
        if (directory.startsWith('/')) directories << directory + (directory.endsWith('/') ? "" : "/") + "applications/";
    return directories;
}

}  // namespace

std::string programOfCommand(std::string_view command) {
    std::string_view rest = command;
    const auto skipBlanks = [&rest] {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    };
    const auto nextWord = [&rest, &skipBlanks]() -> std::string {
        skipBlanks();
        std::string word;
        if (!rest.empty() && rest.front() == '"') {
            rest.remove_prefix(1);
            // Without a closing quote the word takes all that is left.
            const std::size_t close = rest.find('"');
            word = std::string(rest.substr(0, close));
            rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
        } else {
            const std::size_t end = rest.find_first_of(" \t");
            word = std::string(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        }
        return word;
    };
    std::string program = nextWord();
    if (fileNamePart(program) == "env") {
        // In "env LANG=C /usr/bin/app %u", "LANG=C" has "=" and no "/", so it is skipped;
        // "/usr/bin/app" has "/" first and ends the loop. A word with neither, the empty one at
        // the end of the command included, compares npos with npos and ends it too.
        do {
            program = nextWord();
        } while (program.find('=') < program.find('/'));  // NAME=value, also when the value is a path
    }
    program = program.substr(0, program.find('%'));
    while (!program.empty() && (program.back() == ' ' || program.back() == '"')) program.pop_back();
    return program;
}

std::string programOfDesktopEntry(std::string_view desktopId) {
    const std::string id = trim(desktopId);
    // An id holding "/" could name a file outside the applications directories.
    if (id.empty() || id.find('/') != std::string::npos || !id.ends_with(".desktop")) return {};
    for (const QString& directory : applicationDirectories()) {
        const QString path = directory + QString::fromStdString(id);
        if (!QFile::exists(path)) continue;
        std::string program = programOfCommand(execOf(path));
        if (!program.empty() && !program.starts_with('/'))
            program = QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
        // The first directory that has the entry decides, even when no program comes out of it;
        // later directories are not tried.
        return program;
    }
    return {};
}

std::string GetAssociatedProgram(std::string_view extension) {
    const std::string type = mimeTypeOf(extension);
    if (type.empty()) return {};
    std::string program = defaultProgramOf(type);
    if (program.empty() && type == "text/html") program = fallbackBrowser();
    return program;
}

std::string fallbackBrowser() {
    if (const QString sensible = QStandardPaths::findExecutable(QStringLiteral("sensible-browser")); !sensible.isEmpty())
        return sensible.toStdString();
    // The alternatives link leads to the browser itself, which is then known by its own name.
    const QString alternative = QStandardPaths::findExecutable(QStringLiteral("x-www-browser"));
    if (alternative.isEmpty()) return {};
    // An empty result means the link could not be resolved; the path found is then returned as it
    // is.
    const QString target = QFileInfo(alternative).canonicalFilePath();
    return (target.isEmpty() ? alternative : target).toStdString();
}

namespace {

std::string defaultProgramOf(const std::string& type) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QString::fromStdString(type)});
    // Starting and finishing have separate limits, so a hanging xdg-mime can hold the caller for
    // about twice XdgMimeWaitMs.
    if (!query.waitForStarted(XdgMimeWaitMs) || !query.waitForFinished(XdgMimeWaitMs)) {
        query.kill();
        // Gives the killed process time to end before query is destroyed.
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    const std::string answer = trim(query.readAllStandardOutput().toStdString());
    // The first entry named; xdg-mime may name several separated by ";".
    return programOfDesktopEntry(answer.substr(0, answer.find(';')));
}

}  // namespace

}  // namespace pagoro

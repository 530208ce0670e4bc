/*
 * Rebuilds the desktop's caches by running an external tool on one directory: both public
 * functions hand their tool's name and the directory to runTool, which reduces every outcome to
 * true or false.
 */
#include "install/DesktopDatabases.h"

#include <QProcess>
#include <QStandardPaths>

namespace pagoro {
namespace {

// The tool started with its argument list (never a shell), waited for at most half a minute.
bool runTool(const char* tool, const std::string& directory) {
    const QString program = QStandardPaths::findExecutable(QString::fromUtf8(tool));
    if (program.isEmpty()) return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {QString::fromStdString(directory)});
    // A tool that could not be started also ends up here, as waitForFinished returns false for it
    // too. After the kill, the short second wait lets the process end before QProcess is
    // destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

bool updateMimeDatabase(const std::string& mimeDirectory) { return runTool("update-mime-database", mimeDirectory); }

bool updateDesktopDatabase(const std::string& applicationsDirectory) {
    return runTool("update-desktop-database", applicationsDirectory);
}

}  // namespace pagoro

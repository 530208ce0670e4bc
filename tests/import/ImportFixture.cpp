#include "ImportFixture.h"

#include <fstream>

namespace pagoro::test {

bool FakeBrowser::saveDocument(const std::string& path) {
    saveTargets.push_back(path);
    if (!savedContent) return false;
    std::ofstream(path, std::ios::binary) << *savedContent;
    return true;
}

ImportTest::ImportTest() {
    settings.setText(Setting::Dir, downloadDir());
    settings.setBool(Setting::SaveDateDir, false);
    settings.setBool(Setting::ShowDir, false);
    pageSaving.later = [this] { return later; };
}

ImportContext ImportTest::makeContext(BrowserBridge& bridge) {
    ImportContext c{settings, dialogs, shell, pageSaving, bridge, importFinished, openedDirectories};
    c.DownloadDir = downloadDir();
    c.DataDir = root.path() + "data/";
    c.ConfigFileName = root.path() + "prog/default.pgr";
    c.reportImportLine = [this](const std::string& line) { importLines.push_back(line); };
    c.reportFile = [this](const std::string& path) { reportedFiles.push_back(path); };
    c.bringToFront = [this] { ++broughtToFront; };
    c.enableImportButton = [this] { ++importButtonEnabled; };
    c.showBrowserSettings = [this] { ++browserSettingsShown; };
    c.enableWindows = [this](bool enabled) { windowsEnabled.push_back(enabled); };
    c.later = [this] { return later; };
    c.getPassword = [](std::string_view) { return std::string("user:pw|"); };
    return c;
}

std::vector<QueueRecord> ImportTest::queued() const {
    std::vector<QueueRecord> records;
    for (const auto& line : sink.queue) records.push_back(readQueueRecord(line));
    return records;
}

std::vector<std::string> ImportTest::messages() const {
    std::vector<std::string> texts;
    for (const auto& message : dialogs.asked) texts.push_back(message.text);
    return texts;
}

}  // namespace pagoro::test

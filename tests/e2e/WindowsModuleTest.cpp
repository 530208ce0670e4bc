// The windows come from a module beside the program: the headless mode runs without the GUI
// libraries, the windows mode loads the module, and a missing module is a clear message.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "E2eFixture.h"
#include "support/EventLoop.h"

namespace pagoro {
namespace {

namespace fs = std::filesystem;
using test::E2eTest;
using test::HeadlessProcess;
using test::HttpFault;
using test::HttpResponse;

std::string mapsOf(qint64 pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

using WindowsModuleTest = E2eTest;

TEST_F(WindowsModuleTest, HeadlessRunLoadsNoGuiLibraries) {
    HttpResponse hang;
    hang.fault = HttpFault::Hang;
    server.serve("/hang.htm", hang);
    HeadlessProcess process(userDirectories());
    process.start({writeJob(""), "--import", server.url("/hang.htm"), "--no-gui"});
    // While its one transfer waits, the program is fully started.
    ASSERT_TRUE(server.waitForRequests(1));
    const std::string maps = mapsOf(process.processId());
    EXPECT_NE(maps.find("libQt6Core"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("libQt6Gui"), std::string::npos);
    EXPECT_EQ(maps.find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(maps.find("pagoro-windows.so"), std::string::npos);
    process.kill();
}

TEST_F(WindowsModuleTest, WindowsModeLoadsTheModule) {
    // The tests draw on Qt's offscreen platform, which the child inherits.
    ASSERT_NE(qgetenv("QT_QPA_PLATFORM"), QByteArray());
    HeadlessProcess process(userDirectories());
    process.start({writeJob("")});
    const auto windowsLoaded = [&] {
        return mapsOf(process.processId()).find("pagoro-windows.so") != std::string::npos &&
               mapsOf(process.processId()).find("libQt6Widgets") != std::string::npos;
    };
    const bool loaded = test::spinUntil([&] { return !process.running() || windowsLoaded(); }, 10000) &&
                        process.running();
    // The main window stays up until it is closed.
    test::spinFor(300);
    EXPECT_TRUE(process.running());
    const auto result = process.kill();
    EXPECT_TRUE(loaded) << result.err;
    EXPECT_EQ(result.err.find("could not be loaded"), std::string::npos) << result.err;
}

TEST_F(WindowsModuleTest, AMissingModuleIsAClearMessage) {
    const std::string copy = dir.path() + "bin/Pagoro";
    fs::create_directories(dir.path() + "bin");
    fs::copy_file(PAGORO_BINARY, copy);
    HeadlessProcess process(userDirectories());
    process.setProgram(copy);
    process.start({writeJob("")});
    const auto result = process.wait(10000);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Pagoro: the windows could not be loaded"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--no-gui"), std::string::npos) << result.err;

    // The headless mode needs no module.
    HeadlessProcess headless(userDirectories());
    headless.setProgram(copy);
    headless.start({writeJob(""), "--import", server.url("/index.htm"), "--title", "Site", "--no-gui"});
    const auto mirrored = headless.wait(20000);
    ASSERT_TRUE(mirrored.ended);
    EXPECT_EQ(mirrored.exitCode, 0) << mirrored.err;
    EXPECT_TRUE(fs::exists(dl() + "Site/index.htm"));
}

}  // namespace
}  // namespace pagoro

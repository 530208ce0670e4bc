// Pages built by scripts in a run with windows (RenderPages): the page of a link dropped on Import
// is drawn in the run's private headless browser and saved as drawn, its scripts removed; without
// a browser the run says so once and saves the page as fetched, the reason on its line.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <filesystem>

#include "MainWindowFixture.h"
#include "engine/DownloadEngine.h"
#include "support/EventLoop.h"
#include "support/HeadlessChromium.h"
#include "support/TestHttpServer.h"

namespace pagoro::test {
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A page whose heading its script builds from a JSON file fetched at run time.
void serveDrawnPage(TestHttpServer& server) {
    server.serve("/app/index.html",
                 HttpResponse::ok("<!DOCTYPE html><html><head><title>App</title><script src=\"app.js\"></script></head>"
                                  "<body><div id=\"content\">Loading...</div></body></html>"));
    server.serve("/app/app.js",
                 HttpResponse::ok("addEventListener('DOMContentLoaded', function () {\n"
                                  "  fetch('data.json').then(function (r) { return r.json(); }).then(function (data) {\n"
                                  "    document.getElementById('content').innerHTML = '<h1>' + data.title + '</h1>';\n"
                                  "  });\n"
                                  "});\n",
                                  "text/javascript"));
    server.serve("/app/data.json", HttpResponse::ok("{\"title\": \"Drawn by script\"}", "application/json"));
}

class WindowsRenderTest : public MainWindowTest {
protected:
    // The address dropped on Import with the title "App", as a browser drops a link.
    void dropOnImport(const std::string& address) {
        const QString text = QString::fromStdString(address) + "\nApp";
        QMimeData data;
        data.setData("text/x-moz-url", QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->Import(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->Import(), &drop);
        ASSERT_TRUE(drop.isAccepted());
    }
    // The run has saved the page and has nothing left to do.
    bool runEnded(const std::string& copy) {
        return spinUntil([&] { return std::filesystem::exists(copy) && engine().ActiveConnections() == 0; }, 30000);
    }
};

TEST_F(WindowsRenderTest, ADroppedPageIsSavedAsTheBrowserDrewIt) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    TestHttpServer server;
    ASSERT_TRUE(server.start());
    serveDrawnPage(server);
    start("LoadFromNet=1\r\nCompleteCopy=1\r\nLevel=0\r\nRenderPages=1\r\nRenderWait=20\r\n");
    dropOnImport(server.url("/app/index.html"));

    const std::string copy = dl() + "App/index.html";
    ASSERT_TRUE(runEnded(copy));
    ASSERT_TRUE(spinUntil([&] { return dir.read(copy.substr(dir.path().size())).find("Drawn by script") != std::string::npos; }, 5000))
        << dir.read(copy.substr(dir.path().size()));
    const std::string page = dir.read(copy.substr(dir.path().size()));
    EXPECT_EQ(page.find("Loading..."), std::string::npos) << page;
    // The script file stays named, by a script no browser runs.
    EXPECT_EQ(occurrences(page, "<script"), occurrences(page, "<script type=\"text/x-pagoro-saved-script\" src="))
        << page;
}

// Without a browser on the PATH (and none configured): one message for the run, however many pages
// wanted drawing, each page's reason kept by the window, and each page saved as it came, its links followed.
TEST_F(WindowsRenderTest, WithoutABrowserTheRunSaysSoOnceAndSavesThePagesAsFetched) {
    TestHttpServer server;
    ASSERT_TRUE(server.start());
    serveDrawnPage(server);
    server.serve("/app/index.html",
                 HttpResponse::ok("<!DOCTYPE html><html><head><title>App</title><script src=\"app.js\"></script></head>"
                                  "<body><div id=\"content\">Loading...</div><a href=\"one.html\">One</a></body></html>"));
    server.serve("/app/one.html",
                 HttpResponse::ok("<html><head><script src=\"app.js\"></script></head><body><div id=\"content\">"
                                  "Page one</div></body></html>"));
    dir.write("emptybin/.keep", "");
    ScopedEnvVar path("PATH", dir.path() + "emptybin");
    start("LoadFromNet=1\r\nCompleteCopy=1\r\nLevel=1\r\nRenderPages=1\r\nBrowser=\r\nLanguage=e\r\n");
    dropOnImport(server.url("/app/index.html"));

    const std::string copy = dl() + "App/index.html";
    ASSERT_TRUE(runEnded(copy));
    ASSERT_TRUE(spinUntil([&] { return std::filesystem::exists(dl() + "App/index.html-links/one.html") &&
                                       engine().ActiveConnections() == 0; }, 20000));
    spinFor(200);  // the message is shown once the engine's work of the moment has ended
    std::size_t said = 0;
    for (const AskedMessage& message : dialogs.asked)
        said += message.text.find("no Chromium-family browser found") != std::string::npos;
    EXPECT_EQ(said, 1u);
    const std::string page = dir.read(copy.substr(dir.path().size()));
    EXPECT_NE(page.find("Loading..."), std::string::npos) << page;
    EXPECT_EQ(page.find("Drawn by script"), std::string::npos) << page;
    // The panels are gone; the window's tooltip keeps each page's reason.
    const std::string recent = window->toolTip().toStdString();
    for (const std::string& file : {copy, dl() + "App/index.html-links/one.html"})
        EXPECT_NE(recent.find(file + ": not rendered: no browser"), std::string::npos) << file << "\n" << recent;
}

}  // namespace
}  // namespace pagoro::test

#pragma once
// The private headless browser of a run, started at the first page to render and ended with the
// object: a Chromium-family program (renderBrowserProgram) with a profile of its own in a temporary
// directory, no extensions, and its DevTools endpoint on 127.0.0.1 at a port it picks itself (read
// from the profile's DevToolsActivePort file). The browser runs in a process group of its own,
// which is ended as a whole; should Pagoro die without ending it, the kernel ends it
// (PR_SET_PDEATHSIG). As root it runs without its sandbox, which is said once.
//
// Or the user's running browser at its debugging endpoint on loopback: nothing is started, the
// browser's own WebSocket is asked of its "/json/version", and only that connection ends with the
// session; the browser goes on running.

#include <QNetworkAccessManager>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/DevToolsClient.h"
#include "render/DevToolsConnection.h"

namespace pagoro {

// The program to render with: the configured browser when it is a Chromium-family one (its file
// name says so), else the first of chromium, chromium-browser and google-chrome on the PATH; empty
// when there is none.
std::string renderBrowserProgram(const std::string& configuredBrowser);

class BrowserSession : public QObject {
public:
    enum class State { Idle, Starting, Ready, NoBrowser, Failed };

    // say: a remark for the user (the missing sandbox), in the language of the run.
    BrowserSession(std::string program, std::function<void(const std::string&)> say, char language);
    // The running browser at the address.
    explicit BrowserSession(DebugAddress running);
    ~BrowserSession() override;
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // Starts the browser once; ready runs from the event loop when it is ready or failed (state()).
    void whenReady(std::function<void()> ready);
    State state() const { return m_state; }
    const std::string& failure() const { return m_failure; }
    // The connection to the browser, open while state() is Ready.
    DevToolsConnection& connection() { return m_connection; }
    // Ends the browser now (also done by the destructor).
    void end();

private:
    void start();
    void checkPortFile();
    void attach();
    void settle(State state, const std::string& failure = {});

    std::string m_program;
    std::function<void(const std::string&)> m_say;
    char m_language;
    State m_state = State::Idle;
    std::string m_failure;
    std::vector<std::function<void()>> m_waiting;
    std::unique_ptr<QTemporaryDir> m_profile;
    QProcess m_process;
    QTimer m_poll;
    int m_polls = 0;
    DevToolsConnection m_connection;
    std::optional<DebugAddress> m_running;
    QNetworkAccessManager* m_network = nullptr;
};

}  // namespace pagoro

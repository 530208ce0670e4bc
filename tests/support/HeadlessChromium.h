#pragma once
// Headless Chromium for the browser tests: loads a page from disk in a fresh profile, lets its
// scripts run, and gives back the document as the browser ended up with it (--dump-dom).
//
// Timers run on virtual time, so a page that steps on a five-second interval gets through many
// steps in a moment of real time. Pages on disk may reach each other across frames
// (--allow-file-access-from-files), so a harness page can load a generated page in a frame or in a
// window of its own (popups are allowed), press its buttons by script and write what it saw into
// its own document.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace pagoro::test {

struct ChromiumPage {
    bool ended = false;  // the browser ended on its own before the hard limit
    int exitCode = -1;   // its exit status when it ended normally
    std::string dom;     // the serialized document of the loaded page
    std::string log;     // standard error, for failure messages
};

// The start of a harness page that walks through a report in a browser window: its log, waits,
// and the helpers to find, click and wait for the links of a frame. The page goes on with its own
// script and closes the script and the page.
inline constexpr const char* ReportHarnessStart = R"(<html><body><pre id="log"></pre>
<script>
var lines = [];
function note(text) { lines.push(text); document.getElementById('log').textContent = lines.join('\n') + '\n'; }
function wait(ms) { return new Promise(function (done) { setTimeout(done, ms); }); }
function tail(href) { return decodeURIComponent(href.split('/').slice(-2).join('/')); }
async function until(what, test) {
  for (var i = 0; i < 300; ++i) {
    try { if (test()) return; } catch (e) {}
    await wait(100);
  }
  throw new Error('waited in vain for ' + what);
}
function loaded(w, name) { return w.document.readyState == 'complete' && (!name || tail(w.location.href) == name); }
function anchors(w) {
  return Array.prototype.map.call(w.document.querySelectorAll('a'), function (a) { return a.textContent.trim(); }).join(' | ');
}
function click(w, text) {
  var all = w.document.querySelectorAll('a');
  for (var i = 0; i < all.length; ++i) if (all[i].textContent.trim() == text) { all[i].click(); return; }
  throw new Error('no link ' + text);
}
)";

class HeadlessChromium {
public:
    // The browser's program, or empty when Chromium is not installed.
    static std::string program();
    static bool available() { return !program().empty(); }

    // Loads the address (a file:/// URL) and dumps its document once the page has had
    // virtualTimeMs of virtual time for its scripts and timers. The browser and everything it
    // started are killed at the hard limit.
    static ChromiumPage dumpDom(const std::string& url, int virtualTimeMs,
                                std::chrono::milliseconds hardLimit = std::chrono::seconds(90));
};

// Headless Chromium kept running with a debugging port on 127.0.0.1 and a fresh profile, for the
// tests of the browser bridge. The browser and everything it started end with the object.
class DebuggedChromium {
public:
    DebuggedChromium() = default;
    ~DebuggedChromium();
    DebuggedChromium(const DebuggedChromium&) = delete;
    DebuggedChromium& operator=(const DebuggedChromium&) = delete;

    // Starts the browser on a free port showing the address; false (with log() telling why) when it
    // did not start or its endpoint did not answer within a minute.
    bool start(const std::string& url);
    int port() const { return m_port; }
    // "127.0.0.1:PORT"
    std::string address() const;
    std::string log() const;

private:
    struct Running;
    Running* m_running = nullptr;
    int m_port = 0;
};

// The text inside the element with that id in a dumped document (a harness's log, say), with
// &lt; &gt; &quot; and &amp; turned back into characters; empty when there is no such element.
std::string elementText(const std::string& dom, const std::string& id);

// The file:/// address of an absolute local path, with the characters a URL cannot carry escaped.
std::string fileUrl(const std::string& path);

}  // namespace pagoro::test

// Skips the calling test only when the browser is not installed at all; one that is installed but
// fails to start or to load the page fails the test.
#define PAGORO_SKIP_WITHOUT_CHROMIUM()                                          \
    if (!::pagoro::test::HeadlessChromium::available())                       \
    GTEST_SKIP() << "chromium is not installed (tools/install-deps.sh test installs it)"

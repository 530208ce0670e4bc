#pragma once
// The progress of a headless run on standard error. On a terminal one status line is redrawn in
// place (carriage return, the text, erase to the end of the line); anything else the run writes
// first erases it, so the per-transfer lines and messages stand on lines of their own. Into a file
// or a pipe the status is a line of its own every StatusLineIntervalMs.

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace pagoro {

inline constexpr int RedrawIntervalMs = 500;
inline constexpr int StatusLineIntervalMs = 10000;

struct RunStatus {
    int done = 0;     // transfers ended
    int known = 0;    // transfers known to the run so far
    int running = 0;  // transfers running now
    std::int64_t bytes = 0;
    std::int64_t elapsedMs = 0;
};

// "3 / 12 done, 1.4 MB, 230.5 KB/s, 2 running, 0:07" in the language ('e' or 'g').
std::string statusText(const RunStatus& status, char language);
// A size for the status line: "512 B", "1.5 KB", "12.0 MB", "3.2 GB" (German with a decimal comma).
std::string compactSize(std::int64_t bytes, char language);

class StatusLine {
public:
    // redraw: standard error is a terminal. The line is written straight into target, the buffer
    // behind standard error.
    StatusLine(std::streambuf* target, bool redraw) : m_target(target), m_redraw(redraw) {}
    void show(const std::string& text);
    // Removes a redrawn line from the terminal (nothing otherwise).
    void erase();
    bool redraws() const { return m_redraw; }

private:
    std::streambuf* m_target;
    bool m_redraw;
    bool m_shown = false;
};

// A stream buffer that erases the status line before anything passes through it to its target.
class ErasingBuffer : public std::streambuf {
public:
    ErasingBuffer(std::streambuf* target, StatusLine& status) : m_target(target), m_status(status) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return m_target->pubsync(); }

private:
    std::streambuf* m_target;
    StatusLine& m_status;
};

}  // namespace pagoro

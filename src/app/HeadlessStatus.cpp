/*
 * Formats the progress of a run and keeps the redrawn line apart from other output. StatusLine
 * writes straight to the target, while other output goes through ErasingBuffer, which calls erase
 * first. Both rely on m_shown to know whether a line is standing.
 */
#include "app/HeadlessStatus.h"

#include <cstdio>

#include "app/SessionTexts.h"
#include "text/TextCatalogue.h"

namespace pagoro {

std::string compactSize(std::int64_t bytes, char language) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    std::string result = text;
    if (language == 'g')
        if (const auto point = result.find('.'); point != std::string::npos) result[point] = ',';
    return result;
}

std::string statusText(const RunStatus& status, char language) {
    const std::int64_t seconds = status.elapsedMs / 1000;
    // The average since the start, not the current speed: 3000 bytes in 1500 ms give 2000. The
    // test avoids a division by zero.
    const std::int64_t rate = status.elapsedMs > 0 ? status.bytes * 1000 / status.elapsedMs : 0;
    char elapsed[32];
    // 3725 seconds become "1:02:05", 65 become "1:05".
    if (seconds >= 3600)
        std::snprintf(elapsed, sizeof elapsed, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(elapsed, sizeof elapsed, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return pick(texts::session::RunStatusLine, language,
                {std::to_string(status.done), std::to_string(status.known), compactSize(status.bytes, language),
                 compactSize(rate, language), std::to_string(status.running), elapsed});
}

void StatusLine::show(const std::string& text) {
    // The erase code after the text removes what a longer earlier line left behind.
    const std::string line = m_redraw ? "\rPagoro: " + text + "\x1b[K" : "Pagoro: " + text + "\n";
    m_target->sputn(line.data(), static_cast<std::streamsize>(line.size()));
    m_target->pubsync();
    // Stays false for files and pipes, which makes erase do nothing there.
    m_shown = m_redraw;
}

void StatusLine::erase() {
    if (!m_shown) return;
    m_shown = false;
    static constexpr char EraseLine[] = "\r\x1b[K";
    m_target->sputn(EraseLine, sizeof EraseLine - 1);
    m_target->pubsync();
}

// No put area is set, so single characters arrive here and blocks in xsputn. An eof carries no
// character and leaves the status line standing.
ErasingBuffer::int_type ErasingBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    m_status.erase();
    return m_target->sputc(traits_type::to_char_type(c));
}

std::streamsize ErasingBuffer::xsputn(const char* text, std::streamsize count) {
    m_status.erase();
    return m_target->sputn(text, count);
}

}  // namespace pagoro

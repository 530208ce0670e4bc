/*
 * Checks the progress line of a headless run in two parts: its wording, made from the counters and
 * a language letter, and its drawing, where a status line and an output buffer share one target.
 * The buffer has to know the status line so that it can remove it before other text is written.
 */
#include "app/HeadlessStatus.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pagoro {
namespace {

// The rate is bytes over elapsed milliseconds in steps of 1024: 1536 bytes in 2000 ms give 768
// B/s. With 0 ms elapsed the rate is 0.
TEST(HeadlessStatus, TextNamesDoneKnownBytesRateRunningAndElapsedTime) {
    const struct {
        RunStatus status;
        char language;
        std::string text;
    } cases[] = {
        {{0, 1, 1, 0, 0}, 'e', "0 / 1 done, 0 B, 0 B/s, 1 running, 0:00"},
        {{3, 12, 2, 1536, 2000}, 'e', "3 / 12 done, 1.5 KB, 768 B/s, 2 running, 0:02"},
        {{40, 40, 0, 5LL * 1024 * 1024 * 1024, 3'725'000}, 'e', "40 / 40 done, 5.0 GB, 1.4 MB/s, 0 running, 1:02:05"},
        {{7, 9, 5, 12'900'000, 65'000}, 'g', "7 / 9 fertig, 12,3 MB, 193,8 KB/s, 5 laufen, 1:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(statusText(c.status, c.language), c.text);
}

TEST(HeadlessStatus, ARedrawnLineIsErasedBeforeAnythingElseIsWritten) {
    std::stringbuf terminal;
    StatusLine status(&terminal, true);
    ErasingBuffer outBuffer(&terminal, status);
    std::ostream out(&outBuffer);
    out << "before\n";
    status.show("1 / 2 done");
    status.show("2 / 2 done");
    out << "a line" << '\n' << std::flush;
    status.erase();  // nothing is shown any more: nothing to erase
    EXPECT_EQ(terminal.str(), "before\n\rPagoro: 1 / 2 done\x1b[K\rPagoro: 2 / 2 done\x1b[K\r\x1b[Ka line\n");

    // Into a file each status is a line of its own and nothing is erased.
    std::stringbuf file;
    StatusLine lines(&file, false);
    ErasingBuffer fileBuffer(&file, lines);
    std::ostream written(&fileBuffer);
    lines.show("0 / 1 done");
    written << "next\n";
    lines.erase();
    EXPECT_EQ(file.str(), "Pagoro: 0 / 1 done\nnext\n");
}

}  // namespace
}  // namespace pagoro

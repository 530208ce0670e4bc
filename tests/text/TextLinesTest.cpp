/*
 * Checks that nonEmptyLines splits at CR, LF and CR LF alike and keeps the order of the lines,
 * with quotes and semicolons inside a line left untouched.
 */
#include <gtest/gtest.h>

#include "text/TextLines.h"

namespace pagoro {
namespace {

TEST(TextLinesTest, EveryLineEndCountsAndEmptyLinesAreDropped) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},  // the last line needs no end
        {"\r\n\r\na\n\n", {"a"}},
        {"a;\"x y\"\r\n", {"a;\"x y\""}},
    };
    for (const auto& c : cases) EXPECT_EQ(nonEmptyLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace pagoro

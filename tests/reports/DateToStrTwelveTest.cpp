/*
 * Pins DateToStrTwelve to twelve characters: 36161.75 loses its fraction and gains seven leading
 * zeros, while a number of fourteen digits loses its last two.
 */
#include <gtest/gtest.h>

#include "reports/DateToStrTwelve.h"

namespace pagoro {
namespace {

TEST(DateToStrTwelveTest, PadsCutsAndDropsTheFraction) {
    struct Case {
        double number;
        const char* expected;
    } cases[] = {
        {0, "000000000000"},
        {36161.75, "000000036161"},
        {123456789012.0, "123456789012"},
        {12345678901234.0, "123456789012"},  // longer texts lose their last characters
    };
    for (const Case& c : cases) EXPECT_EQ(DateToStrTwelve(c.number), c.expected) << c.number;
}

}  // namespace
}  // namespace pagoro

#include <gtest/gtest.h>

#include <string>

#include "text/RecordFields.h"

namespace pagoro {
namespace {

struct FieldCase {
    std::string line, delimiter, quote;
    int index;
    std::string expected;
};

TEST(RecordFields, GetFieldReadsQuotedDelimitedFields) {
    const FieldCase cases[] = {
        {R"("a";;"c d;e")", ";", "\"", 0, "a"},
        {R"("a";;"c d;e")", ";", "\"", 1, ""},
        {R"("a";;"c d;e")", ";", "\"", 2, "c d;e"},
        {R"("a";;"c d;e")", ";", "\"", 3, ""},
        {"ab", ";", "\"", 5, "ab"},  // index beyond the line's length: the whole line
        {"ab", ";", "\"", 2, ""},    // index equal to the length is walked and not reached
        {"", ";", "\"", 0, ""},
        {"a;b", ";", "\"", -1, ""},
        {"a;b", ";", "\"", 0, "a"},
        {R"("a""b";c)", ";", "\"", 0, "ab"},      // a doubled quote is dropped as a pair
        {R"("a""b;c";d)", ";", "\"", 0, "ab;c"},  // ... and does not close the quoted part
        {R"("";x)", ";", "\"", 0, ""},
        {R"("";x)", ";", "\"", 1, "x"},
        {"a;b", "", "\"", 1, "b"},            // empty delimiter means ";"
        {R"("a;b";c)", ";", "", 0, "a;b"},    // empty quote means the double quote
        {R"("a;b";c)", ";", "''", 0, "\"a"},  // a longer quote means no quote character
        {R"("a;b";c)", ";", "''", 1, "b\""},
        {"'a b' c", " ", "'", 0, "a b"},
        {"'a b' c", " ", "'", 1, "c"},
        {R"(x="a b" y=z)", " ", "\"", 0, "x=a b"},
        {R"(x="a b" y=z)", " ", "\"", 1, "y=z"},
        {"a|b|c", "|", "\"", 2, "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " [" + c.delimiter + "] [" + c.quote + "] #" + std::to_string(c.index));
        EXPECT_EQ(getField(c.line, c.delimiter, c.quote, c.index), c.expected);
    }
}

TEST(RecordFields, GetFieldsFromKeepsTheRestOfTheLineAsWritten) {
    const FieldCase cases[] = {
        {R"("a";"b";"c")", ";", "\"", 0, R"("a";"b";"c")"},
        {R"("a";"b";"c")", ";", "\"", 1, R"("b";"c")"},
        {R"("a";"b";"c")", ";", "\"", 2, R"("c")"},
        {R"("a";"b";"c")", ";", "\"", 3, ""},
        {R"("a;b";c)", ";", "\"", 1, "c"},      // delimiter inside quotes does not count
        {R"("a;b";c)", ";", "''", 1, "b\";c"},  // without a quote character it does
        {"a;", ";", "\"", 1, ""},               // the field would start after the end
        {"a;;b", "", "\"", 2, "b"},
        {"", ";", "\"", 0, ""},
        {"ab", ";", "\"", 5, ""},
        {"a;b", ";", "\"", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " [" + c.delimiter + "] [" + c.quote + "] #" + std::to_string(c.index));
        EXPECT_EQ(getFieldsFrom(c.line, c.delimiter, c.quote, c.index), c.expected);
    }
}

}  // namespace
}  // namespace pagoro

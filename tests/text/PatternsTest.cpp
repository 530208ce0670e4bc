/*
 * Runs tables of names against the wildcard and file type rules: single patterns, then lists of
 * patterns with and without an exclusion, and last the extensions that make a name a page. A table
 * row holds the input and the expected answer, and a loop hands it to the function under test. The
 * loops use EXPECT, not ASSERT, so a failing row is reported with its trace and the rows after it
 * still run.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/Patterns.h"

namespace pagoro {
namespace {

// A star stands for a run of characters that may be empty, so "*.htm*" takes "a.htm" as well as
// "a.html". Text before the first star is tied to the start of the name, hence "pic*" refuses
// "epic.gif". An empty pattern matches nothing, not even the empty name, while "*" does match that
// name.
TEST(Patterns, JokerMatchKnowsOnlyTheStar) {
    const struct {
        std::string name, pattern;
        bool ignoreCase, expected;
    } cases[] = {
        {"x.jpg", "*.jpg", false, true},
        {"x.jpeg", "*.jpg", false, false},
        {"X.JPG", "*.jpg", false, false},
        {"X.JPG", "*.jpg", true, true},
        {"a.html", "*.htm*", false, true},
        {"a.htm", "*.htm*", false, true},
        {"a.txt", "*.htm*", false, false},
        {"picture.gif", "pic*", false, true},
        {"epic.gif", "pic*", false, false},
        {"PIC.gif", "pic*", false, false},
        {"abc", "", false, false},
        {"", "", false, false},
        {"", "*", false, true},
        {"abc", "abc", false, true},
        {"abcd", "abc", false, false},
        {"ABC", "abc", true, true},
        {"a?c", "a?c", false, true},
        {"abc", "a?c", false, false},  // "?" is no joker
        {"a.b.c", "a*b*c", false, true},
        {"acb", "a*b*c", false, false},
        {"abc", "**c", false, true},  // two stars act as one
        {"c", "a**", false, false},
        {"xaay", "*a*a*y", false, true},
        {"xay", "*a*a*y", false, false},
        {"ab", "ab*b", false, true},   // the leading part stays in the name for the end test
        {"ab", "*ab*b", false, true},  // an inner part gives up only its first character
        {"a", "*a*a", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " ~ " + c.pattern + (c.ignoreCase ? " (any case)" : ""));
        EXPECT_EQ(jokerMatch(c.name, c.pattern, c.ignoreCase), c.expected);
    }
}

TEST(Patterns, TypeAndPatternListsMatchAnyEntryIgnoringCase) {
    const struct {
        // Entries are separated by semicolons and may stand in double quotes. An empty name fails
        // here even against "*", unlike in jokerMatch.
        std::string name, list;
        bool expected;
    } typeCases[] = {
        {"PIC.JPG", "*.jpg", true},
        {"pic.jpg", "*.JPG", true},
        {"PIC.JPG", "", true},  // the default list holds *.jpg
        {"a.jpeg", "", true},
        {"a.GIF", "", true},
        {"a.png", "", false},
        {"a.png", "*.gif;*.png", true},
        {"a.png", "*.gif;;*.png", false},  // the entries end at the first empty one
        {"a.png", R"("*.png";"*.gif")", true},
        {"", "*", false},
    };
    for (const auto& c : typeCases) {
        SCOPED_TRACE(c.name + " in " + c.list);
        EXPECT_EQ(matchesTypeList(c.name, c.list), c.expected);
    }

    const struct {
        // The excluded text is no pattern but a plain part of the name, sought in any case. It
        // wins over the list: "CGI" rejects "/cgi-bin/x.htm" although "*" accepts it.
        std::string name, list, excluded;
        bool expected;
    } patternCases[] = {
        {"a.htm", "", "", true},
        {"a.htm", "", "HTM", false},
        {"A.HTM", "", "htm", false},
        {"a.htm", "*.gif", "", false},
        {"a.htm", "*.gif;*.HTM", "", true},
        {"a.htm", "*.htm", "a.", false},
        {"/cgi-bin/x.htm", "*", "CGI", false},
        {"/bin/x.htm", "*", "CGI", true},
        {"", "", "", false},
        {"", "*", "", false},
    };
    for (const auto& c : patternCases) {
        SCOPED_TRACE(c.name + " in " + c.list + " without " + c.excluded);
        EXPECT_EQ(matchesPatternList(c.name, c.list, c.excluded), c.expected);
    }
}

// The dot is required and has to lie in the last path segment: "html" and "dir.htm/x" fail,
// "d/x.y.htm" passes by its last extension.
TEST(Patterns, IsPageNameLooksAtTheExtensionOnly) {
    for (const char* page :
         {"a.html", "a.HTM", "setup.exe", "x.dll", "find.cgi", "s.PL", "d.asp", "d/x.y.htm"}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(isPageName(page));
    }
    for (const char* other : {"a.php", "a.shtml", "html", "a.htm/", "dir.htm/x", "a.gif", "", "a.htmx"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(isPageName(other));
    }
}

}  // namespace
}  // namespace pagoro

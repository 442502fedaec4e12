#include "text/ascii_lower.h"
#include "text/gbk_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "\xB5\x58" is one GBK character whose trail byte is 'X'; "\xB5\xB6" one whose trail byte is
// itself a lead-byte value.
struct FindCase {
    const char* name;
    std::string haystack;
    std::string needle;
    std::size_t expected;
};

const FindCase findCases[] = {
    {"plain ASCII", "Y+ X-", "X-", 3},
    {"empty needle", "abc", "", 0},
    {"needle longer than text", "X", "X-", text::notFound},
    {"whole Chinese word", "状态：点动", "点动", 6},
    {"match would start on a trail byte", "\xB5X-", "X-", text::notFound},
    {"same bytes later on a boundary", "\xB5XX-", "X-", 2},
    {"double-byte needle straddling two characters", "A\xB5\xB6\xB7\xB8", "\xB6\xB7",
     text::notFound},
    {"double-byte needle on a boundary", "A\xB5\xB6\xB7\xB8", "\xB7\xB8", 3},
    {"needle ending in a lone lead byte must not split", "\xB5\xB6", "\xB5", text::notFound},
    {"lone lead byte at the end is a character", "a\xB5", "\xB5", 1},
    {"step caption", "连续(&J)", "连续", 0},
};

TEST(GbkSearch, FindsWholeCharactersOnly) {
    for (const FindCase& c : findCases) {
        EXPECT_EQ(text::findText(c.haystack, c.needle), c.expected) << c.name;
    }
}

TEST(GbkSearch, NullTexts) {
    EXPECT_FALSE(text::containsText(nullptr, "X"));
    EXPECT_TRUE(text::containsText("X", nullptr));
    EXPECT_TRUE(text::containsText("运行中", "运行"));
    EXPECT_FALSE(text::containsText("运", "运行"));
}

struct LowerCase {
    std::string input;
    std::string expected;
};

const LowerCase lowerCases[] = {
    {"NcStudio V5.4", "ncstudio v5.4"},
    {"\xB5XZ", "\xB5Xz"}, // the trail byte 'X' keeps its value
    {"A\xB5", "a\xB5"},   // a lead byte at the end has no trail to skip
    {"罗特雕刻机控制系统", "罗特雕刻机控制系统"},
};

TEST(AsciiLowering, ChangesAsciiLettersNeverTrailBytes) {
    for (const LowerCase& c : lowerCases) {
        EXPECT_EQ(text::lowerAscii(c.input), c.expected);
        std::string inPlace = c.input;
        text::lowerAscii(inPlace.data());
        EXPECT_EQ(inPlace, c.expected);
    }
    text::lowerAscii(static_cast<char*>(nullptr));
}

TEST(AsciiLowering, EqualityIgnoresTheCaseOfAsciiLettersOnly) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"AfxControlBar42", "afxcontrolbar42", true},
        {"微调", "微调", true},
        {"\xB5X", "\xB5x", false}, // a trail byte is no letter
        {"X\xB5", "x\xB5", true},  // a lone lead byte at the end
        {"Edit", "Edit1", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(text::equalsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

} // namespace

// Session scripts: what each command line becomes, and lines that are refused whole.
#include "sim/session_script.h"

#include <gtest/gtest.h>

namespace {

using simrun::Command;
using simrun::Verb;

TEST(SessionScript, CommandsWithTheirArguments) {
    std::vector<Command> commands;
    std::string error;
    ASSERT_TRUE(simrun::parseSession("# comment\n\n  say  Hello there \n"
                                     "wait 1200\nplug\nunplug\nfront ncstudio\nfront other\n"
                                     "key 37\nkey 51 600 -- jog Z+ held\nnav 42 -- page\n"
                                     "post 256 37\ndialog 微调\nyesno 确定回零吗?\nclose\n"
                                     "hotkey\nmenu lock\r\n",
                                     commands, error))
        << error;
    struct Expected {
        Verb verb;
        long number;
        long second;
        std::string text;
        int line;
    };
    const std::vector<Expected> expected = {
        {Verb::say, 0, 0, "Hello there", 3}, {Verb::wait, 1200, 0, "", 4},
        {Verb::plug, 0, 0, "", 5},           {Verb::unplug, 0, 0, "", 6},
        {Verb::front, 0, 0, "ncstudio", 7},  {Verb::front, 0, 0, "other", 8},
        {Verb::key, 37, 50, "", 9},          {Verb::key, 51, 600, "jog Z+ held", 10},
        {Verb::nav, 42, 50, "page", 11},     {Verb::post, 256, 37, "", 12},
        {Verb::dialog, 0, 0, "微调", 13},    {Verb::yesno, 0, 0, "确定回零吗?", 14},
        {Verb::close, 0, 0, "", 15},         {Verb::hotkey, 0, 0, "", 16},
        {Verb::menu, 0, 0, "lock", 17},
    };
    // The size must match before the loop indexes commands by the positions in expected.
    ASSERT_EQ(commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A failure then names which command differed.
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i].verb, expected[i].verb);
        EXPECT_EQ(commands[i].number, expected[i].number);
        EXPECT_EQ(commands[i].second, expected[i].second);
        EXPECT_EQ(commands[i].text, expected[i].text);
        EXPECT_EQ(commands[i].line, expected[i].line);
    }
}

// Every case must fail with an error that begins "line N:", where N is the first bad line. The
// output vector must also come back untouched.
TEST(SessionScript, ABadLineRefusesTheWholeSessionAndNamesTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"plug\njump 3\n", "line 2: unknown command"},
        {"wait\n", "line 1: wait takes"},
        {"wait -5\n", "line 1: wait takes"},
        {"wait 12ms\n", "line 1: wait takes"},
        {"key 0\n", "line 1: key N"},
        {"key 256\n", "line 1: key N"},
        {"key 37 long\n", "line 1: key N"},
        {"key 37 50 60\n", "line 1: key N"},
        {"front notepad\n", "line 1: front"},
        {"menu open\n", "line 1: menu"},
        {"plug now\n", "line 1: takes nothing"},
        {"post 256\n", "line 1: post KIND CODE"},
        {"dialog\n", "line 1: needs a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Pre-filled with one default command, so the test can see that a refused script leaves
        // the caller's vector as it was.
        std::vector<Command> commands = {Command{}};
        std::string error;
        EXPECT_FALSE(simrun::parseSession(c.text, commands, error));
        // rfind with position 0 matches only at the start, so only the message's prefix is pinned
        // and the rest may change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(commands.size(), 1u); // left as it was
    }
}

// The built-in session must itself be a valid script of more than 20 commands.
TEST(SessionScript, TheDefaultSessionParses) {
    std::vector<Command> commands;
    std::string error;
    EXPECT_TRUE(simrun::parseSession(simrun::defaultSession(), commands, error)) << error;
    EXPECT_GT(commands.size(), 20u);
}

} // namespace

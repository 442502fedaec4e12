// Axis keys and coordinate setting against a host in its own process: the axis selection, the
// half-coordinate action, the lift height of key 8 (from the settings page, or read across the
// process boundary from the parameter list), and the dialog waits.
#include "coordinate_host.h"

#include "ncbridge/actions/coordinate_dialogs.h"
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/lifecycle.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ncbridge_test {
namespace {

// The values match WM_KEYDOWN and WM_KEYUP, which KeyBoardProc takes as its first argument.
constexpr unsigned press = 256;
constexpr unsigned release = 257;
// Marks an AxisCase where no position button should be clicked.
constexpr int none = -1;

class CoordinateTest : public testing::Test {
protected:
    void SetUp() override {
        ncbridge::libraryAttach();
        // positionTexts are library globals that outlive a test. Clearing them keeps earlier
        // display texts out of the coordinate arithmetic.
        for (auto& text : ncbridge::positionTexts) {
            text[0] = '\0';
        }
    }
    void TearDown() override {
        // The host thread is joined first, so nothing runs on it while faults are cleared and the
        // library detaches.
        host.reset();
        // Faults set by ossim::failCalls would otherwise carry over into the next test.
        ossim::clearFaults();
        ncbridge::libraryDetach();
    }

    // Starts the host and binds the library to it, as the program does.
    void start(CoordinateHostOptions options) {
        // The old host must be destroyed before the new one is built. Its destructor clears
        // current, which would otherwise undo the new host's setting.
        host.reset();
        const int layout = options.layout;
        host = std::make_unique<CoordinateHost>(std::move(options));
        // SetVer takes 0 for layout 1 and 1 for layout 2.
        SetVer(layout == 1 ? 0 : 1);
        // The previous hook is removed before the hook is installed on the new host's main window.
        // Tests that call start more than once rely on this.
        UnHook();
        installhook(host->tree().main);
        EnableMap(1);
        ncbridge::setRunState(0); // the host idle (the load value says running)
        // dialogTraffic and clickedSince look only at events after this mark, and most tests pass
        // it to postedSince and logSince too.
        mark = ossim::eventCount();
    }

    // A press of an axis key held for `heldMs`, then the release; the result of the release.
    int holdKey(int key, unsigned heldMs) {
        KeyBoardProc(press, static_cast<unsigned>(key));
        os::sleep(heldMs);
        // The hold is simulated time, so the release sees exactly heldMs between press and
        // release.
        return KeyBoardProc(release, 0);
    }

    // Messages sent to fields of the coordinate dialog and posted to it, in order: the writes
    // (EM_REPLACESEL) and the IDOK.
    std::vector<std::string> dialogTraffic() const {
        std::vector<std::string> out;
        for (const ossim::Event& e : ossim::eventsSince(mark)) {
            // Any EM_REPLACESEL counts wherever it was sent, while WM_COMMAND posts count only
            // when they are aimed at the dialog.
            if (e.kind == ossim::EventKind::send && e.message == os::emReplaceSel) {
                out.push_back("write");
            } else if (e.kind == ossim::EventKind::post && e.message == os::wmCommand &&
                       e.window == host->dialog()) {
                out.push_back(e.wParam == os::idOk ? "IDOK" : "command");
            }
        }
        return out;
    }

    std::vector<os::Hwnd> clickedSince() const { return ncbridge_test::clickedSince(mark); }

    ncbridge::LibraryState& st = ncbridge::state;
    std::unique_ptr<CoordinateHost> host;
    std::size_t mark = 0;
};

// Null and empty texts parse to 0. Trailing text such as a unit after the number is ignored.
TEST(ParseSignedNumber, TextsOfTheHost) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5}, {"-2.5", -2.5},  {"3-1", 1.0},          {"abc", 0.0},     {"", 0.0},
        {"-", 0.0},     {" 7.25", 7.25}, {"12.500 毫米", 12.5}, {"-0.000", -0.0}, {"40", 40.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ncbridge::parseSignedNumber(c.text), c.value) << c.text;
    }
    EXPECT_EQ(ncbridge::parseSignedNumber(nullptr), 0.0);
}

struct AxisCase {
    const char* name;
    int key;
    // With a non-zero hold, the result is taken from the release. Press-only keys return their
    // result on the press.
    unsigned heldMs; // press-only keys: 0
    // hostContext and dialogKind are copied into the library state. result is KeyBoardProc's
    // return value, where 1 means the key was refused.
    int hostContext;
    int dialogKind;
    int runState;
    int result;
    std::vector<int> homingClicks; // indices into the homing dialog's buttons
    int positionClick;             // axis of the position button clicked, or none
};

// As the case names show, keys 9, 10 and 11 are X, Y and Z, and Z acts on its press. Holds up to
// 1499 ms click the axis position button, and 1500 ms is a long press. Run states 1 and 2 refuse
// the key. hostContext 5 is the homing dialog, 6 is the fine-jog window, and dialogKind 64 is a
// message box.
const AxisCase axisCases[] = {
    {"short X selects the X position", 9, 300, 0, 0, 0, 0, {}, 0},
    {"short Y selects the Y position", 10, 1499, 0, 0, 0, 0, {}, 1},
    {"Z at its press", 11, 0, 0, 0, 0, 0, {}, 2},
    {"X in the homing dialog: its X axis only", 9, 300, 5, 5, 0, 0, {1}, none},
    {"Z in the homing dialog: its Z axis only, not the long caption", 11, 0, 5, 5, 0, 0, {4}, none},
    {"Y in the homing dialog: its Y axis, then the Y position", 10, 300, 5, 5, 0, 0, {2}, 1},
    {"not over a message box", 9, 300, 0, 64, 0, 0, {}, none},
    {"short X refused while running", 9, 300, 0, 0, 1, 1, {}, none},
    {"Z refused while paused", 11, 0, 0, 0, 2, 1, {}, none},
    {"long X refused while running", 9, 1500, 0, 0, 1, 1, {}, none},
    {"long X does nothing in the fine-jog window", 9, 1500, 6, 6, 0, 0, {}, none},
};

TEST_F(CoordinateTest, AxisKeysSelectTheAxis) {
    start({});
    // The homing buttons are found by caption. Button 3 also names the Z axis in a longer caption,
    // and the Z case expects only button 4 to be clicked.
    os::Hwnd homing = os::createWindowExA(0, "HostFrame", "回机械原点", os::wsOverlappedWindow, 0,
                                          0, 1, 1, nullptr, 0, nullptr, nullptr);
    const char* homingCaptions[] = {"全部轴(&A)", "X轴", "Y轴", "回Z轴机械原点并清零", "Z轴"};
    std::vector<os::Hwnd> homingButtons;
    for (const char* caption : homingCaptions) {
        homingButtons.push_back(addChild(homing, "Button", caption));
    }
    for (const AxisCase& c : axisCases) {
        SCOPED_TRACE(c.name);
        st.hostContext = c.hostContext;
        st.dialogKind = c.dialogKind;
        // The homing window is offered only when the context says the homing dialog is up.
        st.homingWindow = c.hostContext == 5 ? homing : nullptr;
        ncbridge::setRunState(c.runState);
        // The mark is reset for each case, so the clicks and posts of one case don't show up in
        // the next.
        mark = ossim::eventCount();

        int result = 0;
        if (c.heldMs == 0) {
            result = KeyBoardProc(press, static_cast<unsigned>(c.key));
            KeyBoardProc(release, 0);
        } else {
            result = holdKey(c.key, c.heldMs);
            // A refused release is not a release: the key stays pressed.
            EXPECT_EQ(st.pressedKeyCode, c.result == 1 ? c.key : 0);
        }
        EXPECT_EQ(result, c.result);
        std::vector<os::Hwnd> expected;
        for (int i : c.homingClicks) {
            expected.push_back(homingButtons[static_cast<std::size_t>(i)]);
        }
        if (c.positionClick != none) {
            expected.push_back(host->positionButton(c.positionClick));
        }
        EXPECT_EQ(clickedSince(), expected) << logSince(mark);
        // Among these cases, only the refused and fine-jog holds reach 1500 ms, and neither of
        // them may open the coordinate dialog.
        EXPECT_EQ(host->rightClicks(), 0);
        if (c.result == 1) {
            // A refused key posts nothing at all to the host.
            EXPECT_TRUE(postedSince(mark).empty()) << logSince(mark);
        }
    }
}

struct WrapCase {
    const char* name;
    os::Dword pressTick;
    unsigned heldMs;
    bool longAction;
};

// The tick counter wraps between the press and the release; the hold time is the same.
const WrapCase wrapCases[] = {
    {"100 ms before the wrap, 1499 ms", 0xFFFFFFFFu - 100, 1499, false},
    {"100 ms before the wrap, 1500 ms", 0xFFFFFFFFu - 100, 1500, true},
    {"on the last tick, 1499 ms", 0xFFFFFFFFu, 1499, false},
    {"on the last tick, 1500 ms", 0xFFFFFFFFu, 1500, true},
    {"released on tick 0, 1499 ms", 0xFFFFFFFFu - 1498, 1499, false},
    {"released on tick 0, 1500 ms", 0xFFFFFFFFu - 1499, 1500, true},
};

// A new host per case gives each case a fresh mark. The tick is set after start, so the press is
// timed from pressTick. For example, 0xFFFFFFFF - 1499 plus 1500 releases on tick 0, and the
// unsigned difference is still 1500.
TEST_F(CoordinateTest, HoldTimeAcrossTheTickWrap) {
    for (const WrapCase& c : wrapCases) {
        SCOPED_TRACE(c.name);
        start({});
        ossim::setTickCount(c.pressTick);
        EXPECT_EQ(holdKey(9, c.heldMs), 0);
        if (c.longAction) {
            EXPECT_EQ(host->rightClicks(), 1);
            // A long X press writes half of the X button's 12.5 into field 0 as 6.250000, with no
            // left click.
            EXPECT_EQ(host->dialogFieldTexts(), (std::vector<std::string>{"6.250000", "0", "0"}));
            EXPECT_TRUE(clickedSince().empty()) << logSince(mark);
        } else {
            EXPECT_EQ(host->rightClicks(), 0);
            // A short X press clicks only the X position button.
            EXPECT_EQ(clickedSince(), std::vector<os::Hwnd>{host->positionButton(0)});
        }
    }
}

struct HalfCase {
    const char* name;
    int layout;
    int variant;
    int key;
    std::vector<std::string> fields;
    std::vector<std::string> expectedFields;
    std::vector<double> expectedOffsets;
};

const HalfCase halfCases[] = {
    {"layout 1: half of 12.5 into the X field",
     1,
     0,
     9,
     {"0", "0", "0"},
     {"6.250000", "0", "0"},
     {0, 0, 0}},
    {"layout 1: half of -3 into the Y field",
     1,
     0,
     10,
     {"0", "0", "0"},
     {"0", "-1.500000", "0"},
     {0, 0, 0}},
    {"layout 1: no Y field, IDOK all the same", 1, 0, 10, {"0"}, {"0"}, {0, 0, 0}},
    // The Y display reads 40, the Y button 30: 40 - 2 - 15.
    {"offset dialog 2: Y into field 4",
     2,
     1,
     10,
     {"1", "2", "3", "4", "5"},
     {"1", "2", "3", "4", "23.000000"},
     {1, 2, 3}},
    {"offset dialog 1: Y into field 7",
     2,
     0,
     10,
     {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
     {"1", "2", "3", "4", "5", "6", "7", "23.000000", "9"},
     {1, 2, 3}},
    // The X display reads -20.5, the X button 12.5: -20.5 - 1 - 6.25.
    {"offset dialog 1: X into field 6",
     2,
     0,
     9,
     {"1", "2", "3", "4", "5", "6", "7", "8"},
     {"1", "2", "3", "4", "5", "6", "-27.750000", "8"},
     {1, 2, 3}},
    // An empty field keeps its place in the count; its captured value stays the earlier one.
    {"offset dialog 2: empty field 1 skipped but counted",
     2,
     1,
     10,
     {"1", "", "3", "4", "5"},
     {"1", "", "3", "4", "17.000000"},
     {1, 8, 3}},
    {"offset dialog 1 with too few fields: nothing written",
     2,
     0,
     10,
     {"1", "2", "3", "4", "5", "6", "7"},
     {"1", "2", "3", "4", "5", "6", "7"},
     {1, 2, 3}},
    {"offset dialog 1 with an empty target: nothing written",
     2,
     0,
     10,
     {"1", "2", "3", "4", "5", "6", "7", "", "9"},
     {"1", "2", "3", "4", "5", "6", "7", "", "9"},
     {1, 2, 3}},
};

TEST_F(CoordinateTest, LongPressWritesHalfTheCoordinate) {
    for (const HalfCase& c : halfCases) {
        SCOPED_TRACE(c.name);
        CoordinateHostOptions options;
        options.layout = c.layout;
        options.offsetVariant = c.variant;
        // In layout 2 the Y button shows 30. Layout 1 uses -3.000, so half of it is -1.500000.
        options.positions = {"12.5", "30", "7.25"};
        if (c.layout == 1) {
            options.positions[1] = "-3.000";
        }
        options.dialogFields = c.fields;
        start(options);
        // These are the display texts the layout-2 arithmetic reads: X shows -20.5 and Y shows 40.
        std::strcpy(ncbridge::positionTexts[0], "-20.5");
        std::strcpy(ncbridge::positionTexts[1], "40");
        // These are the previously captured offsets. An empty dialog field keeps its old value, so
        // with field 1 empty the Y offset stays 8 and the write is 40 - 8 - 15 = 17.
        st.offsetFieldValues[0] = 7;
        st.offsetFieldValues[1] = 8;
        st.offsetFieldValues[2] = 9;
        // Starts from the other variant (1 - 0 = 1, 1 - 1 = 0), so the check at the end proves the
        // library set it from the caption.
        st.offsetDialogVariant = 1.0 - c.variant;

        EXPECT_EQ(holdKey(c.key, 1500), 0);
        const os::Hwnd button = host->positionButton(c.key - 9);
        // The library right-clicks by posting a button-down with MK_RBUTTON and a button-up, both
        // with lParam 16, to the axis button.
        const std::vector<Posted> rightClick = {{button, os::wmRButtonDown, os::mkRButton, 16},
                                                {button, os::wmRButtonUp, 0, 16}};
        std::vector<Posted> toButton;
        for (const Posted& p : postedSince(mark)) {
            if (p.window == button) {
                toButton.push_back(p);
            }
        }
        EXPECT_EQ(toButton, rightClick);
        EXPECT_EQ(host->dialogFieldTexts(), c.expectedFields);
        // A case counts as written when its expected fields differ from its initial ones. IDOK is
        // expected either way.
        const bool written = c.fields != c.expectedFields;
        const std::vector<std::string> traffic =
            written ? std::vector<std::string>{"write", "IDOK"} : std::vector<std::string>{"IDOK"};
        EXPECT_EQ(dialogTraffic(), traffic);
        // Only layout 2 captures offset fields and records the dialog variant.
        if (c.layout == 2) {
            EXPECT_EQ(st.offsetDialogVariant, c.variant);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(st.offsetFieldValues[i], c.expectedOffsets[static_cast<std::size_t>(i)])
                    << "offset field " << i;
            }
        }
    }
}

struct WaitCase {
    const char* name;
    int layout;
    int key;
    unsigned heldMs;
    long delayMs;
    bool written;
};

// A delay of -1 never opens the dialog. A delay of 1980 ms opens it in time for the library's last
// poll.
const WaitCase waitCases[] = {
    {"layout 1 half, never", 1, 9, 1500, -1, false},
    {"layout 2 half, never", 2, 10, 1500, -1, false},
    {"layout 1 lift height, never", 1, 8, 0, -1, false},
    {"layout 2 lift height, never", 2, 8, 0, -1, false},
    {"layout 1 half, on the last poll", 1, 9, 1500, 1980, true},
    {"layout 2 lift height, on the last poll", 2, 8, 0, 1980, true},
};

TEST_F(CoordinateTest, DialogWaitsGiveUpAfterTwoSeconds) {
    for (const WaitCase& c : waitCases) {
        SCOPED_TRACE(c.name);
        CoordinateHostOptions options;
        options.layout = c.layout;
        options.dialogDelayMs = c.delayMs;
        // Variant 1 with six fields gives both the Y target (field 4) and the Z target (field 5) a
        // place.
        options.offsetVariant = 1;
        options.dialogFields = {"1", "2", "3", "4", "5", "6"};
        start(options);
        st.paramValueCached = 1; // no parameter window in the way
        std::uint64_t began = 0;
        // Key 8 acts on its press and the half keys act on their release, so timing starts just
        // before the call that acts.
        if (c.key == 8) {
            began = ossim::now();
            EXPECT_EQ(KeyBoardProc(press, 8), 0);
        } else {
            KeyBoardProc(press, static_cast<unsigned>(c.key));
            os::sleep(c.heldMs);
            began = ossim::now();
            EXPECT_EQ(KeyBoardProc(release, 0), 0);
        }
        EXPECT_EQ(host->rightClicks(), 1);
        if (c.written) {
            EXPECT_EQ(dialogTraffic(), (std::vector<std::string>{"write", "IDOK"}));
        } else {
            // The right-click's 20 ms, then 200 polls of 10 ms.
            EXPECT_EQ(ossim::now() - began, 2020U);
            EXPECT_EQ(host->dialog(), nullptr);
            for (const ossim::Event& e : ossim::eventsSince(mark)) {
                EXPECT_FALSE(e.message == os::emSetSel || e.message == os::emReplaceSel ||
                             e.message == os::wmCommand)
                    << ossim::describe(e);
            }
        }
        // Each case ends with the key released, so the next case starts from a fresh press.
        KeyBoardProc(release, 0);
    }
}

struct LiftGuardCase {
    const char* name;
    int hostContext;
    int runState;
    int result;
    bool acts;
};

// When a case acts, key 8 becomes lastKeyCode and both the parameter window and the dialog are
// opened. When it doesn't act, lastKeyCode reads 255.
const LiftGuardCase liftGuardCases[] = {
    {"in the homing dialog", 5, 0, 0, true},
    {"not in the fine-jog window", 6, 0, 0, false},
    {"refused while running", 0, 1, 1, false},
    {"refused while paused", 0, 2, 1, false},
};

TEST_F(CoordinateTest, LiftKeyOnlyOutsideTheFineJogWindowAndIdle) {
    for (const LiftGuardCase& c : liftGuardCases) {
        SCOPED_TRACE(c.name);
        CoordinateHostOptions options;
        options.layout = 2;
        start(options);
        st.hostContext = c.hostContext;
        st.dialogKind = c.hostContext;
        ncbridge::setRunState(c.runState);

        EXPECT_EQ(KeyBoardProc(press, 8), c.result);
        EXPECT_EQ(st.lastKeyCode, c.acts ? 8 : 255);
        // This layout-2 host starts with no cached parameter value, so an acting key 8 opens the
        // parameter window once.
        EXPECT_EQ(host->parameterOpenings(), c.acts ? 1 : 0);
        EXPECT_EQ(host->rightClicks(), c.acts ? 1 : 0);
        if (!c.acts) {
            EXPECT_TRUE(postedSince(mark).empty()) << logSince(mark);
        }
        KeyBoardProc(release, 0);
    }
}

// The default options are layout 1, so the height comes from the settings page.
TEST_F(CoordinateTest, LiftHeightFromTheSettingsPage) {
    CoordinateHostOptions options;
    options.liftHeight = "25.5 ";
    start(options);
    EXPECT_EQ(KeyBoardProc(press, 8), 0);
    EXPECT_EQ(st.lastKeyCode, 8);
    EXPECT_EQ(host->rightClicks(), 1);
    // The text goes over as the host shows it, into the Z field.
    EXPECT_EQ(host->dialogFieldTexts(), (std::vector<std::string>{"0", "0", "25.5 "}));
    EXPECT_EQ(dialogTraffic(), (std::vector<std::string>{"write", "IDOK"}));
    KeyBoardProc(release, 0);

    // An empty height field: no dialog is opened at all.
    CoordinateHostOptions empty;
    empty.liftHeight = "";
    start(empty);
    KeyBoardProc(press, 8);
    EXPECT_EQ(host->rightClicks(), 0);
    EXPECT_EQ(host->dialog(), nullptr);
    KeyBoardProc(release, 0);

    // The height's page is looked for among the first two pages only.
    for (int before : {0, 2}) {
        SCOPED_TRACE(testing::Message() << before << " pages before the height's");
        CoordinateHostOptions pages;
        pages.pagesBeforeLift = before;
        start(pages);
        KeyBoardProc(press, 8);
        // With 0 pages before it, the height page is first. With 2 pages before it, it is third
        // and outside the search, so neither a dialog nor a right-click follows.
        EXPECT_EQ(host->rightClicks(), before < 2 ? 1 : 0);
        const std::vector<std::string> filled = {"0", "0", "25.5"};
        EXPECT_EQ(host->dialogFieldTexts(), before < 2 ? filled : std::vector<std::string>{});
        KeyBoardProc(release, 0);
    }
}

// The parameter window's part of the log: hidden, read across the process boundary, closed.
struct ParameterCase {
    const char* name;
    std::string row19;
    std::string row18;
    char unterminatedFill;
    double paramValue;
};

// Repeats the digits 1 to 9 up to count characters. digits(63) is what the 100-byte text keeps
// after the cut to 63.
std::string digits(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += static_cast<char>('1' + i % 9);
    }
    return out;
}

// Per the case names, row 19 is used only when it starts with a digit, so "-5" and a word both
// fall back to row 18.
const ParameterCase parameterCases[] = {
    {"row 19 holds the height", "12.5", "7", 0, 12.5},
    {"row 19 not starting with a digit: row 18", "-5", "7.5", 0, 7.5},
    {"row 19 a word: row 18", "无", "30", 0, 30.0},
    {"a text of 100 bytes is cut to 63", digits(100), "7", 0,
     std::strtod(digits(63).c_str(), nullptr)},
    {"a block without a zero is cut to 63", "1", "7", '0',
     std::strtod(("2" + std::string(62, '0')).c_str(), nullptr)},
};

TEST_F(CoordinateTest, LiftHeightFromTheParameterList) {
    for (const ParameterCase& c : parameterCases) {
        SCOPED_TRACE(c.name);
        CoordinateHostOptions options;
        options.layout = 2;
        options.offsetVariant = 0;
        options.dialogFields = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        options.parameters[18] = c.row18;
        options.parameters[19] = c.row19;
        options.unterminatedFill = c.unterminatedFill;
        start(options);
        // With the Z display at 100 and field 2 at 3, a height of 12.5 gives the Z field 100 - 3 -
        // 12.5, written as "84.500000".
        std::strcpy(ncbridge::positionTexts[2], "100");

        EXPECT_EQ(KeyBoardProc(press, 8), 0);
        // A successful read caches the value, so a later key 8 skips the parameter window until
        // SetPcState reports it.
        EXPECT_EQ(st.paramValueCached, 1);
        EXPECT_EQ(st.paramValue, c.paramValue);
        ASSERT_NE(host->parameterWindow(), nullptr);
        // Hidden at once, closed at the end, and nothing left in the host's memory.
        EXPECT_FALSE(os::isWindow(host->parameterWindow()));
        // Every block the reader allocated in the host for the cross-process read has been freed.
        EXPECT_EQ(ossim::liveAllocations(host->process()), 0U);
        bool hidden = false;
        bool closed = false;
        for (const ossim::Event& e : ossim::eventsSince(mark)) {
            if (e.window == host->parameterWindow()) {
                // The hide counts only if it came before the WM_CLOSE post.
                hidden = hidden || (e.kind == ossim::EventKind::show && !closed);
                closed = closed || (e.kind == ossim::EventKind::post && e.message == os::wmClose);
            }
        }
        EXPECT_TRUE(hidden && closed) << logSince(mark);

        // The Z field of the offset dialog: Z display - field 2 - lift height.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", 100.0 - 3.0 - c.paramValue);
        // Field 8 is the Z target of offset-dialog variant 0.
        EXPECT_EQ(host->dialogFieldTexts()[8], expected);
        EXPECT_EQ(dialogTraffic(), (std::vector<std::string>{"write", "IDOK"}));
        KeyBoardProc(release, 0);
    }
}

// The second key 8 uses the cache, which gives one opening and two right-clicks. SetPcState with
// 32 and then 0 drops the cache, so the third press opens the window again.
TEST_F(CoordinateTest, LiftHeightIsReadOnceUntilTheParameterWindowIsReported) {
    CoordinateHostOptions options;
    options.layout = 2;
    options.parameters[19] = "12.5";
    start(options);
    for (int i = 0; i < 2; ++i) {
        KeyBoardProc(press, 8);
        KeyBoardProc(release, 0);
    }
    EXPECT_EQ(host->parameterOpenings(), 1);
    EXPECT_EQ(host->rightClicks(), 2);

    SetPcState(host->tree().main, 32);
    SetPcState(host->tree().main, 0);
    KeyBoardProc(press, 8);
    EXPECT_EQ(host->parameterOpenings(), 2);
    EXPECT_EQ(st.paramValueCached, 1);
}

struct FailureCase {
    const char* name;
    const char* function; // forced to fail, or null
    int count;
    bool windowOpens;
    int rows;
};

// count is how many calls of the named function fail. Two virtualAllocEx failures mean neither
// block is allocated.
const FailureCase failureCases[] = {
    {"OpenProcess refused", "openProcess", 1, true, 20},
    {"the item block not allocated", "virtualAllocEx", 1, true, 20},
    {"neither block allocated", "virtualAllocEx", 2, true, 20},
    {"the item record not written", "writeProcessMemory", 1, true, 20},
    {"the text not read back", "readProcessMemory", 1, true, 20},
    {"the list has no row 19", nullptr, 0, true, 19},
    {"the parameter window never opens", nullptr, 0, false, 20},
};

TEST_F(CoordinateTest, FailedParameterReadKeepsTheOldValue) {
    for (const FailureCase& c : failureCases) {
        SCOPED_TRACE(c.name);
        CoordinateHostOptions options;
        options.layout = 2;
        options.offsetVariant = 1;
        // assign also resizes the list, so 19 rows leave no row 19.
        options.parameters.assign(static_cast<std::size_t>(c.rows), "12.5");
        options.parameterWindowOpens = c.windowOpens;
        options.dialogFields = {"1", "2", "3", "4", "5", "6"};
        start(options);
        std::strcpy(ncbridge::positionTexts[2], "100");
        // An old value of 4 shows whether a failed read leaves it untouched.
        st.paramValue = 4.0;
        if (c.function != nullptr) {
            ossim::failCalls(c.function, c.count);
        }

        EXPECT_EQ(KeyBoardProc(press, 8), 0);
        // Faults are cleared right after the press, so the later host and list calls are not
        // affected.
        ossim::clearFaults();
        EXPECT_EQ(st.paramValue, 4.0);
        // A failed read leaves the cache unset, so the next key 8 tries again.
        EXPECT_EQ(st.paramValueCached, 0);
        // Even when a step fails midway, nothing allocated stays live in the host.
        EXPECT_EQ(ossim::liveAllocations(host->process()), 0U);
        if (c.windowOpens) {
            EXPECT_FALSE(os::isWindow(host->parameterWindow()));
        }
        // The offset dialog is filled with the old value all the same: 100 - 3 - 4.
        EXPECT_EQ(host->dialogFieldTexts(),
                  (std::vector<std::string>{"1", "2", "3", "4", "5", "93.000000"}));
        KeyBoardProc(release, 0);
    }
}

} // namespace
} // namespace ncbridge_test

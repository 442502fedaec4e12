// Contract of windows and messages: the tree and its search, captions, queues and cross-thread
// sends behave as on Windows.
#include "os/kernel.h"
#include "os/messages.h"
#include "os/window.h"
#include "tests/port/platform.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using contract::makeChild;
using contract::makeTopLevel;
using contract::Recorder;
using contract::UiThread;

class WindowContract : public testing::Test {
protected:
    void SetUp() override { contract::registerRecordingClass(); }
};

// A panel shaped like the host's jog panel: buttons, texts and a slider in creation order.
struct Panel {
    os::Hwnd top = makeTopLevel("Contract Panel");
    os::Hwnd minus = makeChild(top, "Button", "X-", 1001);
    os::Hwnd label = makeChild(top, "Static", "mm", 1002);
    os::Hwnd plus = makeChild(top, "Button", "X+", 1003);
    os::Hwnd slider = makeChild(top, "msctls_trackbar32", "Slider1", 1004);
    ~Panel() { os::destroyWindow(top); }
};

TEST_F(WindowContract, ChildrenKeepCreationOrderAndIds) {
    Panel p;
    ASSERT_NE(p.slider, nullptr);
    EXPECT_EQ(os::getWindow(p.top, os::gwChild), p.minus);
    EXPECT_EQ(os::getWindow(p.minus, os::gwHwndNext), p.label);
    EXPECT_EQ(os::getWindow(p.label, os::gwHwndNext), p.plus);
    EXPECT_EQ(os::getWindow(p.slider, os::gwHwndNext), nullptr);
    EXPECT_EQ(os::getWindow(p.plus, os::gwHwndPrev), p.label);
    EXPECT_EQ(os::getWindow(p.minus, os::gwHwndPrev), nullptr);

    EXPECT_EQ(os::getDlgItem(p.top, 1003), p.plus);
    EXPECT_EQ(os::getDlgItem(p.top, 4711), nullptr);
    EXPECT_EQ(os::getDlgCtrlID(p.slider), 1004);
    EXPECT_EQ(os::getWindowLongA(p.plus, os::gwlId), 1003);
    EXPECT_NE(os::getWindowLongA(p.plus, os::gwlStyle) & static_cast<long>(os::wsChild), 0);
    EXPECT_EQ(os::getParent(p.plus), p.top);

    char cls[64];
    EXPECT_EQ(os::getClassNameA(p.slider, cls, sizeof cls), 17);
    EXPECT_STREQ(cls, "msctls_trackbar32");
}

TEST_F(WindowContract, FindWindowExWalksChildrenAfterTheGivenOne) {
    Panel p;
    struct Case {
        os::Hwnd after;
        const char* cls;
        const char* caption;
        os::Hwnd expected;
    };
    const Case cases[] = {
        {nullptr, "Button", nullptr, p.minus},
        {p.minus, "Button", nullptr, p.plus},
        {p.plus, "Button", nullptr, nullptr},
        {nullptr, "BUTTON", nullptr, p.minus}, // class names ignore case
        {nullptr, nullptr, "X+", p.plus},
        {nullptr, "Button", "mm", nullptr},
        {nullptr, "Static", "MM", p.label}, // so do captions
        {p.label, nullptr, nullptr, p.plus},
        {nullptr, "msctls_trackbar32", "Slider1", p.slider},
        {nullptr, "Edit", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os::findWindowExA(p.top, c.after, c.cls, c.caption), c.expected)
            << (c.cls ? c.cls : "(any)") << " / " << (c.caption ? c.caption : "(any)");
    }
}

// The library walks a panel's buttons with its texts in between. After a child of another class
// than the one searched, Windows searches on; Wine returns null. Wine's answer is expected there,
// so that a Wine that changes is noticed.
TEST_F(WindowContract, FindWindowExSearchesOnAfterAChildOfAnotherClass) {
    Panel p;
    const bool wine = contract::onWine();
    EXPECT_EQ(os::findWindowExA(p.top, p.label, "Button", nullptr), wine ? nullptr : p.plus);
    EXPECT_EQ(os::findWindowExA(p.top, p.minus, "msctls_trackbar32", nullptr),
              wine ? nullptr : p.slider);
    EXPECT_EQ(os::findWindowExA(p.top, p.minus, "Static", "mm"), wine ? nullptr : p.label);
}

TEST_F(WindowContract, TopLevelSearchAndOwnership) {
    Panel p;
    os::Hwnd dialog = makeTopLevel("Contract Owned", p.plus);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(os::findWindowA(nullptr, "Contract Owned"), dialog);
    EXPECT_EQ(os::findWindowA(contract::recordingClass, "Contract Panel"), p.top);
    EXPECT_EQ(os::findWindowA(nullptr, "Contract Own"), nullptr); // whole captions only
    EXPECT_EQ(os::findWindowExA(nullptr, nullptr, nullptr, "Contract Owned"), dialog);
    // Children are not top-level windows.
    EXPECT_EQ(os::findWindowA("Button", "X+"), nullptr);
    // A top-level window made with a child as parent is owned by that child's top-level window.
    EXPECT_EQ(os::getWindow(dialog, os::gwOwner), p.top);
    EXPECT_EQ(os::getParent(dialog), p.top);
    EXPECT_EQ(os::getParent(p.top), nullptr);
    // An owned window that is not a popup names no parent, only its owner.
    os::Hwnd overlapped =
        os::createWindowExA(0, contract::recordingClass, "Contract Overlapped",
                            os::wsOverlappedWindow, 0, 0, 10, 10, p.top, 0, nullptr, nullptr);
    EXPECT_EQ(os::getWindow(overlapped, os::gwOwner), p.top);
    EXPECT_EQ(os::getParent(overlapped), nullptr);

    // Destroying the owner takes the owned window and the children with it.
    EXPECT_EQ(os::destroyWindow(p.top), 1);
    EXPECT_EQ(os::isWindow(dialog), 0);
    EXPECT_EQ(os::isWindow(p.plus), 0);
    EXPECT_EQ(os::findWindowA(nullptr, "Contract Owned"), nullptr);
}

TEST_F(WindowContract, WindowTextKeepsWholeCharactersWithinTheBuffer) {
    Panel p;
    const std::string ascii70(70, 'a');
    const std::string ascii62(62, 'b');
    struct Case {
        std::string caption;
        int expected;
    };
    const Case cases[] = {
        {ascii70, 63},
        {std::string(63, 'c'), 63},
        {ascii62 + "轴", 62}, // the double-byte character would end at byte 64
        {std::string(61, 'd') + "轴", 63},
        {"", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(os::setWindowTextA(p.label, c.caption.c_str()), 1);
        char buffer[72];
        std::memset(buffer, 'Z', sizeof buffer);
        int n = os::getWindowTextA(p.label, buffer, 64);
        EXPECT_EQ(n, c.expected) << c.caption;
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
                  c.caption.substr(0, static_cast<std::size_t>(c.expected)));
        EXPECT_EQ(buffer[n], '\0');
        EXPECT_EQ(buffer[64], 'Z'); // nothing beyond the buffer
    }
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(os::getWindowTextA(p.minus, small, 1), 0);
    EXPECT_EQ(small[0], '\0');
}

TEST_F(WindowContract, AttributesFollowStyleAndShowCommands) {
    Panel p;
    EXPECT_EQ(os::isWindowEnabled(p.plus), 1);
    EXPECT_EQ(os::enableWindow(p.plus, 0), 0); // it was enabled
    EXPECT_EQ(os::isWindowEnabled(p.plus), 0);
    EXPECT_NE(os::getWindowLongA(p.plus, os::gwlStyle) & static_cast<long>(os::wsDisabled), 0);
    EXPECT_NE(os::enableWindow(p.plus, 1), 0);

    EXPECT_EQ(os::isWindowVisible(p.plus), 1);
    os::showWindow(p.top, os::swHide);
    EXPECT_EQ(os::isWindowVisible(p.plus), 0); // a hidden parent hides its children
    os::showWindow(p.top, os::swShowMinimized);
    EXPECT_EQ(os::isIconic(p.top), 1);
    os::showWindow(p.top, os::swRestore);
    EXPECT_EQ(os::isIconic(p.top), 0);
    EXPECT_EQ(os::isWindowVisible(p.plus), 1);

    os::ProcessId process = 0;
    EXPECT_EQ(os::getWindowThreadProcessId(p.plus, &process), os::getCurrentThreadId());
    EXPECT_EQ(process, os::getCurrentProcessId());
}

TEST_F(WindowContract, PostedMessagesArriveInPostOrderAndDeadWindowsRefuse) {
    os::Hwnd target = nullptr;
    UiThread ui([&] { target = makeTopLevel("Contract Queue"); });
    for (unsigned i = 1; i <= 5; ++i) {
        EXPECT_EQ(os::postMessageA(target, os::wmUser + i, i, -static_cast<os::LParam>(i)), 1);
    }
    ui.stop(); // the quit message comes after the five
    // Only the five posted here: a real window also gets the platform's own messages.
    std::vector<contract::Seen> seen;
    for (const auto& s : Recorder::get().of(target, 0)) {
        if (s.message > os::wmUser && s.message <= os::wmUser + 5) {
            seen.push_back(s);
        }
    }
    ASSERT_EQ(seen.size(), 5U);
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].message, os::wmUser + i + 1);
        EXPECT_EQ(seen[i].wParam, i + 1);
        EXPECT_EQ(seen[i].thread, ui.id());
    }
    // The thread's end took its window with it.
    EXPECT_EQ(os::isWindow(target), 0);
    EXPECT_EQ(os::postMessageA(target, os::wmUser, 0, 0), 0);
    EXPECT_EQ(os::sendMessageA(target, contract::askDouble, 0, 21), 0);
}

TEST_F(WindowContract, SendToAnotherThreadRunsThereAndReturnsTheResult) {
    os::Hwnd target = nullptr;
    UiThread ui([&] { target = makeTopLevel("Contract Send"); });
    EXPECT_EQ(os::sendMessageA(target, contract::askDouble, 0, 21), 42);
    EXPECT_EQ(static_cast<os::ThreadId>(os::sendMessageA(target, contract::askThread, 0, 0)),
              ui.id());
    // A message sent to a window of the calling thread runs at once on that thread.
    os::Hwnd mine = makeTopLevel("Contract Mine");
    EXPECT_EQ(static_cast<os::ThreadId>(os::sendMessageA(mine, contract::askThread, 0, 0)),
              os::getCurrentThreadId());
    os::destroyWindow(mine);
}

TEST_F(WindowContract, ThreadWaitingInSendStillAnswersSendsToIt) {
    os::Hwnd a = nullptr;
    os::Hwnd b = nullptr;
    UiThread threadA([&] { a = makeTopLevel("Contract Relay A"); });
    UiThread threadB([&] { b = makeTopLevel("Contract Relay B"); });
    // A sends to B, B sends back to A while A still waits for B: A answers inside its send.
    EXPECT_EQ(os::sendMessageA(a, contract::askRelay, reinterpret_cast<os::WParam>(b), 2), 202);
}

TEST_F(WindowContract, PeekFiltersAndQuitEndsGetMessage) {
    os::Hwnd a = makeTopLevel("Contract Peek A");
    os::Hwnd b = makeTopLevel("Contract Peek B");
    os::postMessageA(a, os::wmUser + 1, 0, 0);
    os::postMessageA(b, os::wmUser + 2, 0, 0);
    os::postMessageA(a, os::wmUser + 3, 0, 0);
    os::Msg msg{};
    EXPECT_EQ(os::peekMessageA(&msg, b, 0, 0, os::pmNoRemove), 1);
    EXPECT_EQ(msg.message, os::wmUser + 2);
    EXPECT_EQ(os::peekMessageA(&msg, nullptr, os::wmUser + 3, os::wmUser + 3, os::pmRemove), 1);
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(os::peekMessageA(&msg, nullptr, os::wmUser + 3, os::wmUser + 3, os::pmRemove), 0);
    os::postQuitMessage(7);
    EXPECT_EQ(os::getMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, os::wmUser + 1);
    EXPECT_EQ(os::getMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, os::wmUser + 2);
    EXPECT_EQ(os::getMessageA(&msg, nullptr, 0, 0), 0); // the quit message comes last
    EXPECT_EQ(msg.message, os::wmQuit);
    EXPECT_EQ(msg.wParam, 7U);
    // Nothing posted here is left (the platform may still have its own, such as WM_PAINT).
    EXPECT_EQ(os::peekMessageA(&msg, nullptr, os::wmUser, os::wmUser + 3, os::pmRemove), 0);
    os::destroyWindow(a);
    os::destroyWindow(b);
}

// A dialog window turns WM_CLOSE into a posted IDCANCEL; a subclass sees it and hands on the rest.
os::WndProc dialogBase = nullptr;
os::LResult OS_WINAPI dialogSubclass(os::Hwnd window, unsigned message, os::WParam wParam,
                                     os::LParam lParam) {
    if (message == os::wmCommand) {
        Recorder::get().add({window, message, wParam, lParam, os::getCurrentThreadId()});
    }
    return os::callWindowProcA(dialogBase, window, message, wParam, lParam);
}

TEST_F(WindowContract, DialogCloseBecomesCancelThroughTheSubclass) {
    os::Hwnd dialog = os::createWindowExA(0, "#32770", "Contract Dialog", os::wsPopup, 0, 0, 200,
                                          100, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    dialogBase = os::setWindowProc(dialog, dialogSubclass);
    ASSERT_NE(dialogBase, nullptr);
    os::sendMessageA(dialog, os::wmClose, 0, 0);
    os::Msg msg{};
    while (os::peekMessageA(&msg, nullptr, 0, 0, os::pmRemove) != 0) {
        os::dispatchMessageA(&msg);
    }
    auto seen = Recorder::get().of(dialog, os::wmCommand);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(os::loWord(seen[0].wParam), static_cast<unsigned>(os::idCancel));
    EXPECT_EQ(os::isWindow(dialog), 1); // closing a dialog does not destroy it
    os::setWindowTextA(dialog, "Renamed");
    char text[16];
    EXPECT_EQ(
        os::sendMessageA(dialog, os::wmGetText, sizeof text, reinterpret_cast<os::LParam>(text)),
        7);
    EXPECT_STREQ(text, "Renamed");
    os::destroyWindow(dialog);
}

TEST_F(WindowContract, DefaultCloseDestroysTheWindow) {
    os::Hwnd w = makeTopLevel("Contract Close");
    os::Hwnd child = makeChild(w, "Static", "inside", 5);
    os::sendMessageA(w, os::wmClose, 0, 0);
    EXPECT_EQ(os::isWindow(w), 0);
    EXPECT_EQ(os::isWindow(child), 0);
}

} // namespace

// A query sent to a thread that idles in its message loop is answered on the sender's thread in
// that thread's name. It must look to everyone exactly like a hand-over of the baton: the answer,
// the thread the procedure runs as, what the window's thread does next and before whom.
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "tests/port/ui_thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned wmNoted = os::wmUser + 600;

// What happened, in order, on whichever thread did it.
struct Steps {
    std::mutex mutex;
    std::vector<std::string> list;
    void add(const std::string& step) {
        std::lock_guard<std::mutex> guard(mutex);
        list.push_back(step);
    }
} steps;

// Answers WM_GETTEXTLENGTH with its thread's id, after posting itself a note that the thread
// handles once it is back in its loop; a BM_GETCHECK makes it sleep.
os::LResult OS_WINAPI queriedProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                  os::LParam lParam) {
    switch (message) {
    case os::wmGetTextLength:
        os::postMessageA(window, wmNoted, 0, 0);
        return static_cast<os::LResult>(os::getCurrentThreadId());
    case wmNoted:
        steps.add("window thread handles its note");
        return 0;
    case os::bmGetCheck:
        os::sleep(10);
        return 0;
    default:
        return os::defWindowProcA(window, message, wParam, lParam);
    }
}

os::Hwnd makeQueried() {
    os::WindowClass wc{0, queriedProc, "Queried"};
    os::registerClassA(wc);
    return os::createWindowExA(0, "Queried", "twelve chars", os::wsPopup, 0, 0, 10, 10, nullptr, 0,
                               nullptr, nullptr);
}

// Under a seed every send hands the baton over for real, and who goes on first is the seed's.
TEST(AnswerInPlace, QueriesAreAnsweredAsTheWindowsThreadWhichThenGoesOnFirst) {
    if (ossim::scheduleSeed()) {
        GTEST_SKIP() << "answers in place only without a seed";
    }
    steps.list.clear();
    os::Hwnd window = nullptr;
    os::Hwnd label = nullptr;
    contract::UiThread ui([&] {
        window = makeQueried();
        label = contract::makeChild(window, "Static", "状态 idle", 7);
    });

    char text[64] = {};
    EXPECT_EQ(
        os::sendMessageA(label, os::wmGetText, sizeof text, reinterpret_cast<os::LParam>(text)), 9);
    EXPECT_STREQ(text, "状态 idle");
    // The procedure runs as the window's thread, and the note it posted is handled before the
    // sender goes on, as when the window's thread had run and answered itself.
    EXPECT_EQ(os::sendMessageA(window, os::wmGetTextLength, 0, 0),
              static_cast<os::LResult>(ui.id()));
    steps.add("sender goes on");
    EXPECT_EQ(steps.list,
              (std::vector<std::string>{"window thread handles its note", "sender goes on"}));
    EXPECT_EQ(os::getCurrentThreadId() == ui.id(), false);
    EXPECT_EQ(ossim::now(), 0u);
    ui.stop();
}

void queryThatWaits() {
    ossim::setDeadlockHandler([](const std::string& report) {
        std::fputs(report.c_str(), stderr);
        std::fflush(stderr);
        _exit(3);
    });
    os::Hwnd window = nullptr;
    contract::UiThread ui([&] { window = makeQueried(); });
    os::sendMessageA(window, os::bmGetCheck, 0, 0);
}

TEST(AnswerInPlaceDeathTest, AProcedureThatWaitsWhileAnsweringIsReported) {
    if (ossim::scheduleSeed()) {
        GTEST_SKIP() << "answers in place only without a seed";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(queryThatWaits(), testing::ExitedWithCode(3),
                "blocked in Sleep.* answering another thread's message in its place");
}

} // namespace

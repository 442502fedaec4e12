// The library as the program uses it on Windows: ncbridge1.dll loaded by its file name and bound
// by export name, NcStudio's window tree made of real windows and controls by the same builder
// the simulation uses, pumped on a thread of its own whose input the caller has attached (as the
// program does before it forwards a key). The test watches what NcStudio's windows receive by
// subclassing them.
#include "hostlink/exports.h"
#include "sim/host_program.h"

#include "os/input.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/module.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The exported interface, bound by name through the program's own binding.
using hostlink::Export;

constexpr unsigned keyPress = 256;
constexpr unsigned keyRelease = 257;
// Posted by the test behind the library's messages: once it arrives, everything posted before it
// has been handled (one queue, first in first out).
constexpr unsigned wmMarker = os::wmUser + 0x7F0;

struct Received {
    os::Hwnd window;
    unsigned message;
    os::WParam wParam;
    os::LParam lParam;
    // The modifiers in the keyboard state that NcStudio's thread sees at that moment.
    bool ctrlDown;
    bool shiftDown;
};

// What the subclassed windows received, in order. Filled on the host's thread. No platform call
// is made under the recorder's lock: on the simulation another thread may run at any platform
// call, and it must not then wait for this lock outside the platform.
class Recorder {
public:
    static Recorder* current;

    void watch(os::Hwnd window) {
        const os::WndProc original = os::setWindowProc(window, &Recorder::proc);
        std::lock_guard<std::mutex> guard(mutex_);
        original_[window] = original;
    }

    void restore() {
        std::map<os::Hwnd, os::WndProc> originals;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            originals.swap(original_);
        }
        for (auto& [window, proc] : originals) {
            if (os::isWindow(window)) {
                os::setWindowProc(window, proc);
            }
        }
    }

    std::vector<Received> received() {
        std::lock_guard<std::mutex> guard(mutex_);
        return received_;
    }

    void clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        received_.clear();
    }

    os::Handle marker = os::createEventA(nullptr, 0, 0, nullptr);

private:
    static os::LResult OS_WINAPI proc(os::Hwnd w, unsigned m, os::WParam wp, os::LParam lp) {
        return current->handle(w, m, wp, lp);
    }

    os::LResult handle(os::Hwnd w, unsigned m, os::WParam wp, os::LParam lp) {
        if (m == wmMarker) {
            os::setEvent(marker);
            return 0;
        }
        const bool ctrl = (os::getKeyState(os::vkControl) & 0x8000) != 0;
        const bool shift = (os::getKeyState(os::vkShift) & 0x8000) != 0;
        os::WndProc next = nullptr;
        while (next == nullptr) {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                auto found = original_.find(w);
                if (found != original_.end()) {
                    next = found->second;
                    if (watched(m)) {
                        received_.push_back({w, m, wp, lp, ctrl, shift});
                    }
                }
            }
            if (next == nullptr) {
                os::sleep(0); // subclassed a moment ago: watch() is about to note the original
            }
        }
        return os::callWindowProcA(next, w, m, wp, lp);
    }

    static bool watched(unsigned m) {
        switch (m) {
        case os::wmKeyDown:
        case os::wmKeyUp:
        case os::wmSysKeyDown:
        case os::wmLButtonDown:
        case os::wmLButtonUp:
        case os::bmClick:
            return true;
        default:
            return false;
        }
    }

    std::mutex mutex_;
    std::map<os::Hwnd, os::WndProc> original_;
    std::vector<Received> received_;
};

Recorder* Recorder::current = nullptr;

class LibraryOnWindows : public testing::Test {
protected:
    void SetUp() override { Recorder::current = &recorder; }

    // NcStudio of the given layout, the library freshly loaded (its state at load values), the
    // test thread's input attached to NcStudio's, and the main window and jog buttons watched.
    void start(int layout, int checkedStep) {
        simhost::HostProgram::Options options;
        options.layout = layout;
        options.host.checkedStep = checkedStep;
        host = std::make_unique<simhost::HostProgram>(options);
        ASSERT_TRUE(host->start());
        w = host->windows();
        ASSERT_NE(w.main, nullptr);
        ASSERT_TRUE(os::attachThreadInput(os::getCurrentThreadId(), host->threadId(), 1));
        recorder.watch(w.main);
        for (os::Hwnd button : w.jog) {
            recorder.watch(button);
        }

        library = os::loadLibraryA("ncbridge1.dll");
        ASSERT_NE(library, nullptr)
            << "ncbridge1.dll beside the test, error " << os::getLastError();
        bind(installhook, hostlink::installhookExport);
        bind(enableMap, hostlink::enableMapExport);
        bind(keyBoardProc, hostlink::keyBoardProcExport);
        bind(unHook, hostlink::unHookExport);
        bind(setVer, hostlink::setVerExport);
        bind(getMaState, hostlink::getMaStateExport);
        bind(getMaStep, hostlink::getMaStepExport);
        bind(setPcState, hostlink::setPcStateExport);
    }

    // The program's order on finding NcStudio in front (version 0 for layout 1, else 1).
    void bindHost() {
        setVer(w.layout == 1 ? 0 : 1);
        ASSERT_EQ(unHook(), 1);
        ASSERT_EQ(installhook(w.main), 1);
        setPcState(w.main, 0);
        enableMap(1);
    }

    void TearDown() override {
        if (library != nullptr) {
            os::freeLibrary(library);
        }
        if (host) {
            recorder.restore();
            os::attachThreadInput(os::getCurrentThreadId(), host->threadId(), 0);
            host->stop();
        }
        Recorder::current = nullptr;
    }

    template <typename F> void bind(F& f, Export<F> e) {
        f = hostlink::resolveExport(library, e);
        ASSERT_NE(f, nullptr) << e.name;
    }

    // Everything the library posted to NcStudio so far, once NcStudio has handled it.
    std::vector<Received> settle() {
        os::postMessageA(w.main, wmMarker, 0, 0);
        EXPECT_EQ(os::waitForSingleObject(recorder.marker, 10000), os::waitObject0)
            << "NcStudio's thread does not pump its messages";
        auto r = recorder.received();
        recorder.clear();
        return r;
    }

    // Checks exactly one of the jog panel's step and mode buttons, as NcStudio shows a step.
    void showStep(int index) {
        for (int i = 0; i < simhost::stepButtonCount; ++i) {
            os::sendMessageA(w.step[i], os::bmSetCheck,
                             i == index ? os::bstChecked : os::bstUnchecked, 0);
        }
    }

    Recorder recorder;
    std::unique_ptr<simhost::HostProgram> host;
    simhost::HostWindows w;
    os::Module library = nullptr;
    decltype(hostlink::installhookExport)::Fn installhook = nullptr;
    decltype(hostlink::enableMapExport)::Fn enableMap = nullptr;
    decltype(hostlink::keyBoardProcExport)::Fn keyBoardProc = nullptr;
    decltype(hostlink::unHookExport)::Fn unHook = nullptr;
    decltype(hostlink::setVerExport)::Fn setVer = nullptr;
    decltype(hostlink::getMaStateExport)::Fn getMaState = nullptr;
    decltype(hostlink::getMaStepExport)::Fn getMaStep = nullptr;
    decltype(hostlink::setPcStateExport)::Fn setPcState = nullptr;
};

std::string describe(const std::vector<Received>& r) {
    std::string out;
    char line[128];
    for (const Received& m : r) {
        char cls[64] = {};
        os::getClassNameA(m.window, cls, sizeof cls);
        snprintf(line, sizeof line, "  %s msg 0x%04X wParam 0x%X lParam 0x%08X ctrl %d\n", cls,
                 m.message, static_cast<unsigned>(m.wParam), static_cast<unsigned>(m.lParam),
                 m.ctrlDown);
        out += line;
    }
    return out;
}

TEST_F(LibraryOnWindows, InstallhookBringsTheJogPanelForwardWithCtrl2) {
    ASSERT_NO_FATAL_FAILURE(start(1, 4));
    setVer(0);
    ASSERT_EQ(installhook(w.main), 1);
    const auto r = settle();
    ASSERT_EQ(r.size(), 2u) << describe(r);

    // Ctrl is marked down in the keyboard state the two threads share, and both messages carry
    // the previous-state and transition bits with the digit's scan code.
    const os::LParam bits =
        static_cast<os::LParam>((os::mapVirtualKeyA('2', os::mapVkVkToVsc) << 16) | 0xC0000001u);
    EXPECT_EQ(os::mapVirtualKeyA('2', os::mapVkVkToVsc), 0x03u);
    EXPECT_EQ(r[0].window, w.main);
    EXPECT_EQ(r[0].message, os::wmKeyDown);
    EXPECT_EQ(r[0].wParam, static_cast<os::WParam>('2'));
    EXPECT_EQ(r[0].lParam, bits);
    EXPECT_TRUE(r[0].ctrlDown) << describe(r);
    EXPECT_EQ(r[1].window, w.main);
    EXPECT_EQ(r[1].message, os::wmKeyUp);
    EXPECT_EQ(r[1].wParam, static_cast<os::WParam>('2'));
    EXPECT_EQ(r[1].lParam, bits);
    // Afterwards the caller's Ctrl is as it was.
    EXPECT_EQ(os::getKeyState(os::vkControl) & 0x8000, 0);
}

TEST_F(LibraryOnWindows, RunControlKeysReachTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(start(1, 4));
    ASSERT_NO_FATAL_FAILURE(bindHost());
    // The poll thread's first read: NcStudio shows no run.
    EXPECT_EQ(getMaState() & 3, 0);
    settle();

    // Idle: key 2 starts (F9); running: key 2 pauses; key 1 stops (F11): plain taps with
    // lParam 0. Idle again: key 3 starts from the beginning with Shift+F9, Shift down in the
    // shared keyboard state and the scan code in the messages.
    const struct {
        unsigned key;
        unsigned vk;
        bool shift;
    } cases[] = {
        {2, os::vkF9, false}, {2, os::vkPause, false}, {1, os::vkF11, false}, {3, os::vkF9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(keyBoardProc(keyPress, c.key), 0);
        EXPECT_EQ(keyBoardProc(keyRelease, 0), 0);
        const auto r = settle();
        ASSERT_EQ(r.size(), 2u) << describe(r);
        const os::LParam lParam =
            c.shift ? static_cast<os::LParam>((os::mapVirtualKeyA(c.vk, os::mapVkVkToVsc) << 16) |
                                              0xC0000001u)
                    : 0;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r[i].window, w.main);
            EXPECT_EQ(r[i].message, i == 0 ? os::wmKeyDown : os::wmKeyUp);
            EXPECT_EQ(r[i].wParam, c.vk);
            EXPECT_EQ(r[i].lParam, lParam);
        }
        EXPECT_EQ(r[0].shiftDown, c.shift);
        EXPECT_FALSE(r[0].ctrlDown);
    }
}

TEST_F(LibraryOnWindows, ContinuousJogHoldsTheButtonUntilTheKeyIsReleased) {
    // "连续(&J)" checked: continuous mode
    ASSERT_NO_FATAL_FAILURE(start(1, simhost::jogModeButton));
    ASSERT_NO_FATAL_FAILURE(bindHost());
    EXPECT_EQ(getMaStep(), 7);
    settle();

    EXPECT_EQ(keyBoardProc(keyPress, 38), 0); // X-
    auto r = settle();
    ASSERT_EQ(r.size(), 1u) << describe(r);
    EXPECT_EQ(r[0].window, w.jog[simhost::xMinus]);
    EXPECT_EQ(r[0].message, os::wmLButtonDown);
    EXPECT_EQ(r[0].wParam, os::mkLButton);
    EXPECT_EQ(r[0].lParam, 0);

    EXPECT_EQ(keyBoardProc(keyRelease, 0), 0);
    r = settle();
    ASSERT_EQ(r.size(), 2u) << describe(r);
    EXPECT_EQ(r[0].window, w.jog[simhost::xPlus]);
    EXPECT_EQ(r[0].message, os::wmLButtonUp);
    EXPECT_EQ(r[1].window, w.jog[simhost::xMinus]);
    EXPECT_EQ(r[1].message, os::wmLButtonUp);
    EXPECT_EQ(r[1].wParam, os::mkLButton);
}

TEST_F(LibraryOnWindows, LatchedJogHoldsCtrlDownInNcStudioForTheWholeJog) {
    ASSERT_NO_FATAL_FAILURE(start(1, simhost::jogModeButton));
    ASSERT_NO_FATAL_FAILURE(bindHost());
    EXPECT_EQ(getMaStep(), 7);
    EXPECT_EQ(keyBoardProc(keyPress, 36), 0); // the Ctrl latch, in continuous mode
    EXPECT_EQ(keyBoardProc(keyRelease, 0), 0);
    EXPECT_EQ(getMaStep(), 0x17); // the latch is reported with the step
    settle();

    const std::uint32_t ctrlScan = os::mapVirtualKeyA(os::vkControl, os::mapVkVkToVsc) << 16;
    EXPECT_EQ(keyBoardProc(keyPress, 47), 0); // Y+
    auto r = settle();
    ASSERT_EQ(r.size(), 2u) << describe(r);
    EXPECT_EQ(r[0].window, w.main);
    EXPECT_EQ(r[0].message, os::wmKeyDown);
    EXPECT_EQ(r[0].wParam, static_cast<os::WParam>(os::vkControl));
    EXPECT_EQ(static_cast<std::uint32_t>(r[0].lParam), ctrlScan + 0x01000001u);
    EXPECT_EQ(r[1].window, w.jog[simhost::yPlus]);
    EXPECT_EQ(r[1].message, os::wmLButtonDown);
    EXPECT_TRUE(r[1].ctrlDown) << "NcStudio must see Ctrl while the button goes down";

    EXPECT_EQ(keyBoardProc(keyRelease, 0), 0);
    r = settle();
    ASSERT_EQ(r.size(), 3u) << describe(r);
    EXPECT_EQ(r[0].window, w.jog[simhost::yPlus]);
    EXPECT_EQ(r[0].message, os::wmLButtonUp);
    EXPECT_EQ(r[1].window, w.jog[simhost::yMinus]);
    EXPECT_EQ(r[1].message, os::wmLButtonUp);
    EXPECT_EQ(r[2].window, w.main);
    EXPECT_EQ(r[2].message, os::wmKeyUp);
    EXPECT_EQ(r[2].wParam, static_cast<os::WParam>(os::vkControl));
    EXPECT_EQ(static_cast<std::uint32_t>(r[2].lParam), ctrlScan + 0xC1000001u);
    EXPECT_EQ(os::getKeyState(os::vkControl) & 0x8000, 0); // Ctrl is let go in the shared state
}

TEST_F(LibraryOnWindows, ReadersReadTheRealControls) {
    ASSERT_NO_FATAL_FAILURE(start(1, 4));
    // Before the library is bound the readers answer their load values without looking.
    EXPECT_EQ(getMaState(), 1);
    EXPECT_EQ(getMaStep(), 15);
    ASSERT_NO_FATAL_FAILURE(bindHost());

    const struct {
        const char* mode;
        const char* run;
        int map;
        int status;
    } states[] = {{"点动", "运行", 1, 0x15}, {"自动", "暂停", 0, 0x0E}, {"步进", "空闲", 1, 0x18}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.status);
        enableMap(s.map);
        os::setWindowTextA(w.modeText, s.mode);
        os::setWindowTextA(w.runText, s.run);
        EXPECT_EQ(getMaState(), s.status);
    }

    // The checked step button's caption gives the step code; the continuous mode button gives 7.
    const struct {
        int button;
        int code;
    } steps[] = {{2, 2}, {1, 1}, {6, 6}, {simhost::jogModeButton, 7}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        showStep(s.button);
        EXPECT_EQ(getMaStep(), s.code);
    }
}

} // namespace

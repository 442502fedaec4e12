/*
 * Plays a session against the real program. start resets the simulated world, launches NcStudio,
 * adds the pendant and runs the program on its own thread. Each command goes through play, which
 * has act perform it, lets virtual time run for settleMs, then calls report. report reads the
 * event log from mark_ onward, keeps what the program did to NcStudio plus receiver, tray, menu
 * and message-box events, merges in the pendant's new display frames and prints them in time
 * order. finish asks the program to exit if it still runs, ends the other program's thread and
 * stops NcStudio.
 */
#include "sim/runner_play.h"

#include "app/app.h"
#include "pendant/display.h"

#include "sim/host_process.h"
#include "sim/host_tree.h"

#include "os/hotkey.h"
#include "os/kernel.h"
#include "os/message_box.h"
#include "os/messages.h"
#include "os/sim/event_log.h"
#include "os/sim/message_boxes.h"
#include "os/sim/shell.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <iconv.h>
#include <utility>
#include <vector>

namespace simrun {

namespace {

// How long a step lets the program react before the timeline shows what happened: a few
// status checks (200 ms) and poll passes (80 ms).
constexpr os::Dword settleMs = 300;
// Virtual time the program gets to start up before the first report.
constexpr os::Dword startMs = 500;
// How long finish waits after asking the program to exit before it returns 1.
constexpr os::Dword exitWaitMs = 5000;

// The message number a post command sends, with the command's two numbers as wParam and lParam.
constexpr unsigned wmPendantKey = 1201;

// Thread body for the program; its return value becomes the thread's exit code.
os::Dword OS_WINAPI runProgram(void*) {
    ossim::nameThread("Jogbridge");
    return static_cast<os::Dword>(app::RunDriverApp());
}

// Another program in front of NcStudio: a window of its own in a process of its own.
os::Dword OS_WINAPI runOtherProgram(void*) {
    // Entering a new process first makes the window belong to neither NcStudio's process nor the
    // program's.
    ossim::enterProcess(ossim::createProcess("C:\\Windows\\notepad.exe"));
    ossim::nameThread("Notepad");
    os::Hwnd window = os::createWindowExA(0, "Static", "无标题 - 记事本", 0, 0, 0, 400, 300,
                                          nullptr, 0, nullptr, nullptr);
    os::setForegroundWindow(window);
    os::Msg msg{};
    // Runs until bringForward or finish posts WM_QUIT to this thread; then the window is destroyed
    // and the thread ends.
    while (os::getMessageA(&msg, nullptr, 0, 0) > 0) {
        os::dispatchMessageA(&msg);
    }
    os::destroyWindow(window);
    return 0;
}

// Messages that only read NcStudio's windows: the poll's reads, left out of the timeline.
bool onlyReads(unsigned message) {
    // Only these message numbers are dropped as reads; any other send to NcStudio can still reach
    // the timeline.
    switch (message) {
    case os::wmGetText:
    case os::wmGetTextLength:
    case os::bmGetCheck:
    case 0x00F2: // BM_GETSTATE
    case 0x0400: // TBM_GETPOS
    case 0x0401: // TBM_GETRANGEMIN
    case 0x0402: // TBM_GETRANGEMAX
    case 0x1004: // LVM_GETITEMCOUNT
    case 0x102D: // LVM_GETITEMTEXTA
        return true;
    default:
        return false;
    }
}

std::string atTime(std::uint64_t ms) {
    char text[32];
    // Seconds are padded to three places and milliseconds to three digits, so 12345 ms prints as "
    // 12.345 s".
    std::snprintf(text, sizeof text, "%3" PRIu64 ".%03" PRIu64 " s", ms / 1000, ms % 1000);
    return text;
}

std::string trayState() {
    // Only the first icon is described.
    std::vector<ossim::TrayIcon> icons = ossim::trayIcons();
    if (icons.empty()) {
        return "no tray icon";
    }
    return "tray icon " + std::to_string(icons.front().iconResource) + " \"" +
           ossim::gbkToUtf8(icons.front().tip) + "\"";
}

// The program tells the two layouts apart by the executable's product version: 5.4 has the
// first, 8.x the second.
std::function<void(const char*)> ncStudioOfLayout(int layout) {
    // Any layout other than 2 gets the 5.4 version number.
    return simhost::ncStudioProcess("C:\\Program Files\\Weihong\\NcStudio\\NcStudio.exe",
                                    layout == 2 ? 0x0008000A : 0x00050004);
}

} // namespace

std::string utf8ToGbk(const std::string& utf8) {
    // //IGNORE drops characters GBK cannot hold instead of stopping. If the converter cannot be
    // opened, the text comes back unconverted.
    iconv_t cd = iconv_open("GBK//IGNORE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return utf8;
    }
    // GBK uses one byte for ASCII and two for characters UTF-8 writes in two or more, so the
    // result never outgrows its input and this buffer leaves spare room.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    iconv(cd, &in, &inLeft, &to, &toLeft);
    iconv_close(cd);
    // Shrinks to the bytes actually written; toLeft is the part iconv left unused.
    out.resize(out.size() - toLeft);
    return out;
}

Session::Session(int layout) : layout_(layout) {}

void Session::noteHostThread(os::ThreadId thread) {
    // A compare-and-swap claims the first slot still 0, so NcStudio threads starting together each
    // get their own slot. With all four taken, the thread is not noted.
    for (std::atomic<os::ThreadId>& t : hostThreads_) {
        os::ThreadId empty = 0;
        if (t.compare_exchange_strong(empty, thread)) {
            return;
        }
    }
}

Session::~Session() = default;

bool Session::start() {
    ossim::resetWorld();
    ossim::nameThread("operator");
    // Message boxes are answered the way an operator would: OK.
    ossim::setMessageBoxAnswer([](const ossim::MessageBoxCall&) { return os::idOkAnswer; });
    ossim::setCursorPos(1800, 1050);

    // Each NcStudio thread runs the layout's process entry and then records its id, which report
    // uses to tell NcStudio's own traffic from what the program sends.
    host_ = std::make_unique<simhost::HostProgram>(
        simhost::HostProgram::Options{layout_, simhost::HostOptions{},
                                      [this, enter = ncStudioOfLayout(layout_)](const char* name) {
                                          enter(name);
                                          noteHostThread(os::getCurrentThreadId());
                                      }});
    if (!host_->start()) {
        std::printf("NcStudio did not start\n");
        return false;
    }
    pendant_ = std::make_unique<simpendant::Pendant>();

    std::printf("Jogbridge in the simulation: NcStudio (layout %d), a pendant, the program\n",
                layout_);
    std::printf("Times are virtual seconds. Under each step: what NcStudio received from the "
                "program,\nthe display frames the pendant got, the receiver, the tray icon, menus "
                "and message boxes.\n\n");

    // NcStudio's own windows, so the timeline can tell what the program sent it.
    for (const ossim::Event& e : ossim::events()) {
        // The program has not started yet, so every window created so far is NcStudio's. Later
        // windows are added in report only when NcStudio's window thread creates them.
        if (e.kind == ossim::EventKind::create) {
            hostWindows_.insert(e.window);
        }
    }
    // The first report starts here, so NcStudio's start-up events stay out of the timeline.
    mark_ = ossim::eventCount();
    std::printf("[%s] the program starts\n", atTime(ossim::now()).c_str());
    appThread_ = os::createThread(nullptr, 0, &runProgram, nullptr, 0, &appThreadId_);
    // The operator thread sleeps in virtual time while the program starts, then prints what it
    // did.
    os::sleep(startMs);
    report();
    // Only the thread's creation is checked here.
    return appThread_ != nullptr;
}

os::Hwnd Session::mainWindow() const {
    return app::MainWindow();
}

void Session::play(const Command& command) {
    std::printf("[%s] ", atTime(ossim::now()).c_str());
    // say only prints, and wait lets time pass and reports without acting. Every other verb is
    // acted on, given settleMs, then reported.
    switch (command.verb) {
    case Verb::say:
        std::printf("-- %s\n", ossim::gbkToUtf8(command.text).c_str());
        return;
    case Verb::wait:
        std::printf("wait %ld ms\n", command.number);
        os::sleep(static_cast<os::Dword>(command.number));
        report();
        return;
    default:
        break;
    }
    act(command);
    os::sleep(settleMs);
    report();
}

void Session::act(const Command& c) {
    switch (c.verb) {
    case Verb::plug:
        std::printf("the receiver is plugged in\n");
        pendant_->plug();
        break;
    case Verb::unplug:
        std::printf("the receiver is pulled out\n");
        pendant_->unplug();
        break;
    case Verb::front:
        // Any text other than "ncstudio" means the other program.
        std::printf("%s comes to the foreground\n",
                    c.text == "ncstudio" ? "NcStudio" : "another program");
        bringForward(c.text == "ncstudio");
        break;
    case Verb::key:
    case Verb::nav:
        pressKey(c);
        break;
    case Verb::post:
        std::printf("another program posts WM_PENDANT_KEY %ld, %ld to the program's window\n",
                    c.number, c.second);
        os::postMessageA(mainWindow(), wmPendantKey, static_cast<os::WParam>(c.number),
                         static_cast<os::LParam>(c.second));
        break;
    case Verb::dialog: {
        std::printf("NcStudio opens \"%s\"\n", ossim::gbkToUtf8(c.text).c_str());
        // Only these four captions have a dialog in the simulated NcStudio. An unknown caption
        // leaves hostOpened_ as it was.
        if (c.text == "微调") {
            hostOpened_ = simhost::openFineJogWindow().window;
        } else if (c.text == "回机械原点") {
            hostOpened_ = simhost::openHomingDialog();
        } else if (c.text == "参数") {
            hostOpened_ = simhost::openParameterWindow();
        } else if (c.text == "设置当前点工件坐标") {
            hostOpened_ = simhost::openPointDialog();
        } else {
            std::printf("      (the simulated NcStudio has no dialog of that caption)\n");
        }
        break;
    }
    case Verb::yesno:
    case Verb::okcancel:
        std::printf("NcStudio asks \"%s\"\n", ossim::gbkToUtf8(c.text).c_str());
        // The message box becomes hostOpened_ too, so a close command shuts it like a dialog.
        hostOpened_ =
            simhost::openMessageBox(c.verb == Verb::yesno ? simhost::MessageBoxKind::yesNo
                                                          : simhost::MessageBoxKind::okCancel,
                                    c.text.c_str());
        break;
    case Verb::close:
        std::printf("the open dialog is closed\n");
        closeHostWindow();
        break;
    case Verb::hotkey:
        std::printf("the operator presses Ctrl+F11\n");
        if (!ossim::pressHotKey(os::modControl, os::vkF11)) {
            std::printf("      (no program holds Ctrl+F11)\n");
        }
        break;
    case Verb::menu: {
        static const std::pair<const char*, const char*> items[] = {
            {"lock", "手柄锁定"}, {"about", "关于"}, {"exit", "退出"}};
        std::string wanted;
        // An unknown name leaves wanted empty, and every text begins with the empty string, so the
        // rule then picks the menu's first item.
        for (const auto& [name, text] : items) {
            if (c.text == name) {
                wanted = text;
            }
        }
        std::printf("the operator right-clicks the tray icon and picks \"%s\"\n",
                    ossim::gbkToUtf8(wanted).c_str());
        // The rule is set before the click so that it answers the menu the click opens. It picks
        // the first item whose text begins with wanted, or 0 when none does.
        ossim::setMenuRule([wanted](const ossim::MenuShown& menu) -> std::uintptr_t {
            for (const ossim::MenuItem& item : menu.items) {
                if (item.text.compare(0, wanted.size(), wanted) == 0) {
                    return item.id;
                }
            }
            return 0;
        });
        std::vector<ossim::TrayIcon> icons = ossim::trayIcons();
        // A right-button-up on the first tray icon opens its menu; false means the click reached
        // no icon.
        if (icons.empty() ||
            !ossim::mouseOnTrayIcon(icons.front().window, icons.front().id, os::wmRButtonUp)) {
            std::printf("      (there is no tray icon)\n");
        }
        break;
    }
    case Verb::say:
    case Verb::wait:
        break;
    }
}

void Session::pressKey(const Command& c) {
    std::printf("pendant %skey %ld%s%s, held %ld ms\n", c.verb == Verb::nav ? "navigation " : "",
                c.number, c.text.empty() ? "" : ": ", ossim::gbkToUtf8(c.text).c_str(), c.second);
    // The cast keeps the low eight bits, so key 300 is sent as 44.
    auto key = static_cast<std::uint8_t>(c.number);
    if (c.verb == Verb::nav) {
        pendant_->pressNavigation(key, ossim::now());
    } else {
        pendant_->press(key, ossim::now());
    }
    // Press and release are stamped c.second ms apart in virtual time, which is the hold the
    // program sees.
    os::sleep(static_cast<os::Dword>(c.second));
    pendant_->release(ossim::now());
}

void Session::bringForward(bool ncStudio) {
    if (ncStudio) {
        if (otherThread_ != nullptr) {
            // Waiting for the thread after WM_QUIT means the other window is gone before NcStudio
            // comes forward.
            os::postThreadMessageA(otherThreadId_, os::wmQuit, 0, 0);
            os::waitForSingleObject(otherThread_, os::infinite);
            os::closeHandle(otherThread_);
            otherThread_ = nullptr;
        }
        os::setForegroundWindow(host_->windows().main);
        return;
    }
    if (otherThread_ == nullptr) {
        // Started only once; if the other program already runs, nothing is done, and its window
        // comes forward only when it starts.
        otherThread_ = os::createThread(nullptr, 0, &runOtherProgram, nullptr, 0, &otherThreadId_);
    }
}

void Session::closeHostWindow() {
    // A dialog the session opened that still exists is closed first. Clearing hostOpened_ makes
    // the next close look for the program's own dialog.
    if (hostOpened_ != nullptr && os::isWindow(hostOpened_) != 0) {
        os::postMessageA(hostOpened_, os::wmClose, 0, 0);
        hostOpened_ = nullptr;
        return;
    }
    // Else the program's own dialog, the About box: a top-level dialog of its thread.
    for (os::Hwnd w = os::findWindowExA(nullptr, nullptr, nullptr, nullptr); w != nullptr;
         w = os::findWindowExA(nullptr, w, nullptr, nullptr)) {
        // Enumerates top-level windows and closes the first one owned by the program's thread that
        // is not its main window.
        if (w != mainWindow() && os::getWindowThreadProcessId(w, nullptr) == appThreadId_) {
            os::postMessageA(w, os::wmClose, 0, 0);
            return;
        }
    }
    std::printf("      (nothing is open)\n");
}

void Session::report() {
    struct Line {
        std::uint64_t time;
        std::string text;
    };
    std::vector<Line> lines;
    // Takes only the events since the last report; advancing mark_ past them shows each event
    // once.
    std::vector<ossim::Event> events = ossim::eventsSince(mark_);
    mark_ += events.size();
    os::ThreadId pollThread = pendant::pollThreadId.load();
    os::ThreadId hostThread = host_->threadId();
    os::ThreadId operatorThread = os::getCurrentThreadId();
    auto fromHost = [this](os::ThreadId thread) {
        for (const std::atomic<os::ThreadId>& t : hostThreads_) {
            if (t.load() == thread) {
                return true;
            }
        }
        return false;
    };
    for (const ossim::Event& e : events) {
        // Windows that NcStudio's window thread creates after start also count as NcStudio's.
        if (e.kind == ossim::EventKind::create && e.thread == hostThread) {
            hostWindows_.insert(e.window);
        }
        // The session's own look at NcStudio (what it shows) is no part of the timeline.
        bool toHost =
            hostWindows_.count(e.window) != 0 && !fromHost(e.thread) && e.thread != operatorThread;
        std::string what;
        switch (e.kind) {
        case ossim::EventKind::post:
        case ossim::EventKind::input:
            // Input events are listed whatever window they reach.
            if (toHost || e.kind == ossim::EventKind::input) {
                what = "NcStudio <- ";
            }
            break;
        case ossim::EventKind::send:
            // Drops sends from the poll thread and read-only messages, leaving the sends that act
            // on NcStudio.
            if (toHost && e.thread != pollThread && !onlyReads(e.message)) {
                what = "NcStudio <- ";
            }
            break;
        case ossim::EventKind::tray:
        case ossim::EventKind::messageBox:
        case ossim::EventKind::menu:
        case ossim::EventKind::hotkey:
        case ossim::EventKind::module:
        case ossim::EventKind::registry:
            what = "program    ";
            break;
        case ossim::EventKind::hid:
            // HID events whose text starts with "input" or "feature" are left out; the frames are
            // listed below from newFrames instead.
            if (e.text.rfind("input", 0) != 0 && e.text.rfind("feature", 0) != 0) {
                what = "receiver   ";
            }
            break;
        default:
            break;
        }
        if (!what.empty()) {
            lines.push_back({e.time, "      " + what + ossim::describe(e)});
        }
    }
    for (const ossim::FeatureReport& f : pendant_->newFrames()) {
        lines.push_back({f.time, "      pendant     " + atTime(f.time) + "  " +
                                     simpendant::describeFrame(f.bytes)});
    }
    // Sorting by time alone keeps the original order for equal times: events in log order, then
    // frames.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.time < b.time; });
    for (const Line& line : lines) {
        std::printf("%s\n", line.text.c_str());
    }
    std::printf("      now: %s; NcStudio shows %s\n", trayState().c_str(),
                ossim::gbkToUtf8(simhost::textOf(host_->windows().runText)).c_str());
}

int Session::finish() {
    int result = 0;
    if (appThread_ != nullptr) {
        // A zero-ms wait only checks whether the program has already ended; if it has, it is not
        // asked to exit.
        if (os::waitForSingleObject(appThread_, 0) != os::waitObject0) {
            std::printf("[%s] the session ends: the program is told to exit\n",
                        atTime(ossim::now()).c_str());
            app::RequestExit();
            // If the program does not end within exitWaitMs, finish returns 1; the report after
            // this shows what the exit request caused.
            if (os::waitForSingleObject(appThread_, exitWaitMs) != os::waitObject0) {
                std::printf("the program did not end\n");
                result = 1;
            }
            report();
        }
        os::closeHandle(appThread_);
        appThread_ = nullptr;
    }
    if (otherThread_ != nullptr) {
        // Same shutdown as in bringForward: WM_QUIT ends the other program's loop, then its thread
        // is awaited.
        os::postThreadMessageA(otherThreadId_, os::wmQuit, 0, 0);
        os::waitForSingleObject(otherThread_, os::infinite);
        os::closeHandle(otherThread_);
        otherThread_ = nullptr;
    }
    simhost::HostCounters n = simhost::counters();
    host_->stop();
    // Dialog answers print as 1 or 0, since only whether lastAnswer is nonzero is known.
    std::printf("\nNcStudio counted: %d starts, %d pauses, %d resumes, %d stops, %d jog clicks, "
                "%d jog holds (%d moves), %d dialog answers (last id %d).\n",
                n.starts, n.pauses, n.resumes, n.stops, n.jogClicks, n.jogHolds, n.jogTicks,
                n.lastAnswer != 0 ? 1 : 0, n.lastAnswer);
    std::printf("Session over after %s of virtual time.\n", atTime(ossim::now()).c_str());
    return result;
}

} // namespace simrun

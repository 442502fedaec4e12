// Message queues: posted messages in post order, messages sent from other threads, the quit
// flag; getting, peeking and dispatching on the queue's own thread.
#include "os/messages.h"
#include "os/kernel.h"
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/sim/input_state.h"
#include "os/sim/message_queue.h"
#include "os/sim/timers.h"
#include "os/window.h"

#include <deque>
#include <map>
#include <optional>

namespace ossim {

namespace {

// A message sent from another thread, waiting for the window's thread to handle it.
struct SentMessage {
    os::Hwnd window = nullptr;
    unsigned message = 0;
    os::WParam wParam = 0;
    os::LParam lParam = 0;
    os::ProcessId senderProcess = 0;
    os::LResult result = 0;
    bool done = false;
};

// Set while the thread handles a message another thread sent (0: none).
thread_local os::ProcessId handlingFrom __attribute__((tls_model("initial-exec"))) = 0;

struct Queue {
    std::deque<os::Msg> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
};

std::map<os::ThreadId, Queue>& queues() {
    static auto* q = new std::map<os::ThreadId, Queue>();
    return *q;
}

Queue& queueOf(os::ThreadId thread) {
    return queues()[thread];
}

// A message sent to a thread that leaves, or to a world that is reset, is answered with 0 so
// that its sender does not wait for ever.
void abandon(Queue& q) {
    for (auto& s : q.sent) {
        s->done = true;
    }
    q.sent.clear();
}

ResetHook resetQueues([](World::Lock&) {
    for (auto& [id, q] : queues()) {
        abandon(q);
    }
    queues().clear();
});

ThreadExitHook dropQueue([](World::Lock&, ThreadRec& thread) {
    auto it = queues().find(thread.id);
    if (it != queues().end()) {
        abandon(it->second);
        queues().erase(it);
    }
});

bool isKeyMessage(unsigned message) {
    return message == os::wmKeyDown || message == os::wmKeyUp || message == os::wmSysKeyDown ||
           message == os::wmSysKeyUp || message == os::wmChar;
}

os::Msg makeMsg(os::Hwnd window, unsigned message, os::WParam wParam, os::LParam lParam) {
    os::Msg m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<os::Dword>(World::get().now());
    return m;
}

void logMessage(World::Lock& lock, EventKind kind, os::Hwnd window, unsigned message,
                os::WParam wParam, os::LParam lParam, const std::string& text) {
    Event e;
    e.kind = kind;
    e.window = window;
    e.message = message;
    e.wParam = wParam;
    e.lParam = lParam;
    e.text = text;
    if (kind == EventKind::post && isKeyMessage(message)) {
        e.modifiers = modifiersDown(lock, World::get().self(lock).id);
    }
    record(lock, std::move(e));
}

// Whether a queued message passes getMessageA's and peekMessageA's filters: a window filter
// takes the window and its descendants; a range of 0, 0 takes every message.
bool passes(World::Lock& lock, const os::Msg& m, os::Hwnd window, unsigned min, unsigned max) {
    if (min != 0 || max != 0) {
        if (m.message < min || m.message > max) {
            return false;
        }
    }
    if (window == nullptr) {
        return true;
    }
    for (Window* w = findWin(lock, m.hwnd); w != nullptr; w = findWin(lock, w->parent)) {
        if (w->handle == window) {
            return true;
        }
    }
    return false;
}

bool quitPasses(unsigned min, unsigned max) {
    return (min == 0 && max == 0) || (os::wmQuit >= min && os::wmQuit <= max);
}

// Handles every message other threads have sent to the calling thread's windows; the lock is
// released around each procedure call.
void handleSent(World::Lock& lock, os::ThreadId me) {
    for (;;) {
        Queue& q = queueOf(me);
        if (q.sent.empty()) {
            return;
        }
        std::shared_ptr<SentMessage> s = q.sent.front();
        q.sent.pop_front();
        Window* w = findWin(lock, s->window);
        os::WndProc proc = w == nullptr ? nullptr : w->proc;
        lock.unlock();
        os::ProcessId outer = handlingFrom;
        handlingFrom = s->senderProcess;
        os::LResult result =
            proc == nullptr ? 0 : proc(s->window, s->message, s->wParam, s->lParam);
        handlingFrom = outer;
        lock.lock();
        s->result = result;
        s->done = true;
        World::get().changed(lock);
    }
}

// Messages that only read a window's state: a procedure answers them without waiting for
// anything, so the sender may answer them in the window thread's place (World::mayAnswerFor).
bool isQuery(unsigned message) {
    switch (message) {
    case os::wmGetText:
    case os::wmGetTextLength:
    case os::bmGetCheck:
    case os::bmGetState:
    case os::tbmGetPos:
    case os::tbmGetRangeMin:
    case os::tbmGetRangeMax:
        return true;
    default:
        return false;
    }
}

// Answers a query sent to another thread's window on the calling thread, acting as the window's
// thread, when that has the same outcome as handing the baton over (World::mayAnswerFor). The
// polls of a host's texts and check states, many per pass, then cost no switch of real threads.
std::optional<os::LResult> answerInPlace(World::Lock& lock, Window& w, unsigned message,
                                         os::WParam wParam, os::LParam lParam) {
    World& world = World::get();
    ThreadRec* target = world.find(w.thread);
    if (!isQuery(message) || target == nullptr || !queueOf(w.thread).sent.empty()) {
        return std::nullopt;
    }
    const char* wait = target->blockedIn == "GetMessage" ? "GetMessage" : "SendMessage";
    if (!world.mayAnswerFor(lock, *target, wait)) {
        return std::nullopt;
    }
    const os::ProcessId from = world.self(lock).process;
    const os::Hwnd window = w.handle;
    const os::WndProc proc = w.proc;
    os::LResult result = 0;
    {
        World::ActingAs acting(lock, *target);
        lock.unlock();
        // The sender's last error is its own; the procedure's port calls set the target's.
        const os::Dword error = os::getLastError();
        const os::ProcessId outer = handlingFrom;
        handlingFrom = from;
        result = proc == nullptr ? 0 : proc(window, message, wParam, lParam);
        handlingFrom = outer;
        os::setLastError(error);
        lock.lock();
    }
    world.answered(lock, *target);
    return result;
}

// Takes the first queued message that passes the filters (the quit message last).
bool take(World::Lock& lock, os::ThreadId me, os::Msg* out, os::Hwnd window, unsigned min,
          unsigned max, bool remove) {
    Queue& q = queueOf(me);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (passes(lock, *it, window, min, max)) {
            if (out != nullptr) {
                *out = *it;
            }
            if (remove) {
                q.posted.erase(it);
            }
            return true;
        }
    }
    if (q.quit && quitPasses(min, max)) {
        if (out != nullptr) {
            *out = makeMsg(nullptr, os::wmQuit, static_cast<os::WParam>(q.quitCode), 0);
        }
        if (remove) {
            q.quit = false;
        }
        return true;
    }
    // Timers come last, when nothing else is queued.
    return takeTimer(lock, me, out, window, min, max, remove);
}

} // namespace

os::ProcessId senderProcess(World::Lock& lock) {
    return handlingFrom != 0 ? handlingFrom : World::get().self(lock).process;
}

bool enqueuePosted(World::Lock& lock, os::Hwnd window, unsigned message, os::WParam wParam,
                   os::LParam lParam) {
    Window* w = findWin(lock, window);
    if (w == nullptr) {
        return false;
    }
    queueOf(w->thread).posted.push_back(makeMsg(window, message, wParam, lParam));
    World::get().changed(lock);
    return true;
}

} // namespace ossim

namespace os {

using ossim::World;

int postMessageA(Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    if (window == nullptr) {
        // A null window posts to the calling thread's own queue.
        ossim::ThreadRec& me = world.self(lock);
        ossim::logMessage(lock, ossim::EventKind::post, nullptr, message, wParam, lParam,
                          "thread " + std::to_string(me.id));
        ossim::queueOf(me.id).posted.push_back(ossim::makeMsg(nullptr, message, wParam, lParam));
        world.changed(lock);
        return 1;
    }
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    ossim::logMessage(lock, ossim::EventKind::post, window, message, wParam, lParam,
                      ossim::labelOf(*w));
    return ossim::enqueuePosted(lock, window, message, wParam, lParam) ? 1 : 0;
}

int postThreadMessageA(ThreadId thread, unsigned message, WParam wParam, LParam lParam) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    if (world.find(thread) == nullptr) {
        return 0;
    }
    ossim::logMessage(lock, ossim::EventKind::post, nullptr, message, wParam, lParam,
                      "thread " + std::to_string(thread));
    ossim::queueOf(thread).posted.push_back(ossim::makeMsg(nullptr, message, wParam, lParam));
    world.changed(lock);
    return 1;
}

LResult sendMessageA(Hwnd window, unsigned message, WParam wParam, LParam lParam) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    ossim::logMessage(lock, ossim::EventKind::send, window, message, wParam, lParam,
                      ossim::labelOf(*w));
    ThreadId me = world.self(lock).id;
    if (w->thread != me) {
        if (auto answer = ossim::answerInPlace(lock, *w, message, wParam, lParam)) {
            return *answer;
        }
    }
    if (w->thread == me) {
        WndProc proc = w->proc;
        lock.unlock();
        // A direct call comes from this thread's own process.
        os::ProcessId outer = ossim::handlingFrom;
        ossim::handlingFrom = 0;
        LResult result = proc(window, message, wParam, lParam);
        ossim::handlingFrom = outer;
        return result;
    }
    auto sent = std::make_shared<ossim::SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->senderProcess = world.self(lock).process;
    ossim::queueOf(w->thread).sent.push_back(sent);
    world.changed(lock);
    // While it waits, the sender still answers what others send to it, so two threads sending
    // to each other do not lock up.
    for (;;) {
        world.block(lock, "SendMessage", ossim::never,
                    [&] { return sent->done || !ossim::queueOf(me).sent.empty(); });
        if (sent->done) {
            return sent->result;
        }
        ossim::handleSent(lock, me);
    }
}

int getMessageA(Msg* msg, Hwnd window, unsigned filterMin, unsigned filterMax) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ThreadId me = world.self(lock).id;
    for (;;) {
        ossim::handleSent(lock, me);
        Msg m{};
        if (ossim::take(lock, me, &m, window, filterMin, filterMax, true)) {
            if (msg != nullptr) {
                *msg = m;
            }
            return m.message == wmQuit ? 0 : 1;
        }
        // A timer set or killed meanwhile (by another thread) moves the wake-up time.
        std::uint64_t due = ossim::nextTimerDue(lock, me, window, filterMin, filterMax);
        world.block(lock, "GetMessage", due, [&] {
            return !ossim::queueOf(me).sent.empty() ||
                   ossim::take(lock, me, nullptr, window, filterMin, filterMax, false) ||
                   ossim::nextTimerDue(lock, me, window, filterMin, filterMax) != due;
        });
    }
}

int peekMessageA(Msg* msg, Hwnd window, unsigned filterMin, unsigned filterMax, unsigned remove) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ThreadId me = world.self(lock).id;
    ossim::handleSent(lock, me);
    Msg m{};
    if (!ossim::take(lock, me, &m, window, filterMin, filterMax, (remove & pmRemove) != 0)) {
        return 0;
    }
    if (msg != nullptr) {
        *msg = m;
    }
    return 1;
}

int translateMessage(const Msg* msg) {
    if (msg == nullptr || (msg->message != wmKeyDown && msg->message != wmKeyUp &&
                           msg->message != wmSysKeyDown && msg->message != wmSysKeyUp)) {
        return 0;
    }
    if (msg->message != wmKeyDown) {
        return 1;
    }
    // Keys that type a character get a WM_CHAR behind their key-down, as on a US keyboard. With
    // Ctrl down a letter types its control character (Ctrl+A is 0x01), Return a line feed and
    // Backspace DEL; digits and Tab type nothing.
    auto vk = static_cast<int>(msg->wParam);
    World& world = World::get();
    World::Lock lock(world.mutex);
    const auto& keys = ossim::inputOf(lock, world.self(lock).id).keys;
    const bool shift = (keys[vkShift] & 0x80) != 0;
    const bool ctrl = (keys[vkControl] & 0x80) != 0;
    constexpr int backspace = 0x08;
    constexpr int space = 0x20;
    int ch = 0;
    if (vk >= '0' && vk <= '9') {
        ch = ctrl ? 0 : vk;
    } else if (vk >= 'A' && vk <= 'Z') {
        ch = ctrl ? vk - 'A' + 1 : shift ? vk : vk - 'A' + 'a';
    } else if (vk == vkReturn) {
        ch = ctrl ? '\n' : vk;
    } else if (vk == backspace) {
        ch = ctrl ? 0x7F : vk;
    } else if (vk == vkTab) {
        ch = ctrl ? 0 : vk;
    } else if (vk == vkEscape || vk == space) {
        ch = vk;
    }
    if (ch != 0 && msg->hwnd != nullptr) {
        ossim::enqueuePosted(lock, msg->hwnd, wmChar, static_cast<WParam>(ch), msg->lParam);
    }
    return 1;
}

LResult dispatchMessageA(const Msg* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    WndProc proc = nullptr;
    {
        World::Lock lock(World::get().mutex);
        ossim::Window* w = ossim::findWin(lock, msg->hwnd);
        if (w == nullptr) {
            return 0;
        }
        proc = w->proc;
    }
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void postQuitMessage(int exitCode) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Queue& q = ossim::queueOf(world.self(lock).id);
    q.quit = true;
    q.quitCode = exitCode;
    world.changed(lock);
}

} // namespace os

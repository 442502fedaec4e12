// Captions and class names, as the ANSI functions hand them out, and the windows' labels for
// the event log.
#include "os/sim/desktop.h"
#include "os/sim/event_log.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "text/gbk_search.h"

namespace ossim {

namespace {

// One reporting hook at a time: getWindowTextA calls made from thread are passed to reader.
struct TextReads {
    os::ThreadId thread = 0;
    std::function<void(os::Hwnd)> reader;
};

TextReads& textReads() {
    static auto* t = new TextReads();
    return *t;
}

ResetHook resetTextReads([](World::Lock&) { textReads() = TextReads{}; });

} // namespace

// Replaces any earlier hook. An empty reader turns reporting off.
void traceTextReads(os::ThreadId thread, std::function<void(os::Hwnd)> reader) {
    World::Lock lock(World::get().mutex);
    textReads() = TextReads{thread, std::move(reader)};
}

// Copies at most capacity minus one bytes, adds the terminating zero and returns the number of
// bytes copied. For example, with capacity 4 and text "a" followed by two double-byte characters
// (5 bytes), the limit is 3: "a" brings n to 1, the first pair brings it to 3, and the second pair
// would make 5, so 3 bytes are copied.
int copyText(const std::string& text, char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    std::size_t limit = static_cast<std::size_t>(capacity) - 1;
    std::size_t n = 0;
    while (n < text.size()) {
        auto c = static_cast<unsigned char>(text[n]);
        // A lead byte that is the last byte of the text counts as a single byte.
        std::size_t width = (::text::isLeadByte(c) && n + 1 < text.size()) ? 2 : 1;
        if (n + width > limit) {
            break; // never half a double-byte character
        }
        n += width;
    }
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// A top-level window's label is its class name and quoted caption. A child window's label also
// carries its id after "#".
std::string labelOf(const Window& window) {
    std::string label = window.className + " \"" + window.text + "\"";
    if (window.parent != nullptr) {
        label += " #" + std::to_string(window.id);
    }
    return label;
}

std::string labelOf(World::Lock& lock, os::Hwnd handle) {
    Window* w = findWin(lock, handle);
    if (w == nullptr) {
        char dead[40];
        std::snprintf(dead, sizeof dead, "(no window %p)", static_cast<void*>(handle));
        return dead;
    }
    return labelOf(*w);
}

std::string windowLabel(os::Hwnd window) {
    std::string label;
    {
        // The lock is released before the GBK-to-UTF-8 conversion.
        World::Lock lock(World::get().mutex);
        label = labelOf(lock, window);
    }
    return gbkToUtf8(label);
}

} // namespace ossim

namespace os {

using ossim::World;

int getWindowTextA(Hwnd window, char* buffer, int maxCount) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    // The reader runs with the world's lock held, before the window is looked up, so it is also
    // told of unknown windows. It must not call port functions that take the lock.
    if (ossim::textReads().reader && world.self(lock).id == ossim::textReads().thread) {
        ossim::textReads().reader(window);
    }
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        // An unknown window still leaves an empty string in a usable buffer.
        if (buffer != nullptr && maxCount > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return ossim::copyText(w->text, buffer, maxCount);
}

int setWindowTextA(Hwnd window, const char* text) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    // A null text sets an empty caption.
    w->text = text == nullptr ? "" : text;
    ossim::Event e;
    e.kind = ossim::EventKind::setText;
    e.window = window;
    e.text = ossim::labelOf(*w);
    ossim::record(lock, std::move(e));
    world.changed(lock);
    return 1;
}

int getClassNameA(Hwnd window, char* buffer, int maxCount) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    // Unlike getWindowTextA, an unknown window leaves the buffer untouched here.
    if (w == nullptr) {
        return 0;
    }
    return ossim::copyText(w->className, buffer, maxCount);
}

} // namespace os

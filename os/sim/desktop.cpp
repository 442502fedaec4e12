// The window table and the window classes: registering classes, creating and destroying
// windows, and forgetting them when their thread leaves or the world is reset.
#include "os/sim/desktop.h"
#include "os/messages.h"
#include "os/sim/controls.h"
#include "os/sim/event_log.h"
#include "os/window.h"
#include "text/ascii_lower.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace ossim {

namespace {

struct ClassRec {
    std::string name;
    os::WndProc proc = nullptr;
};

struct Desktop {
    std::map<std::string, ClassRec> classes; // by lower-cased name
    std::map<os::Hwnd, std::unique_ptr<Window>> windows;
    // The same windows by handle for findWin, which every window call and every step of a
    // search makes: a hash look-up rather than a walk down the ordered map.
    std::unordered_map<os::Hwnd, Window*> byHandle;
    std::vector<os::Hwnd> topLevel; // creation order
};

Desktop& desktop() {
    static auto* d = new Desktop();
    return *d;
}

// Handles are never reused, not even across resets, so a stale handle never names a new window.
std::uintptr_t nextHandle = 0x10010;

std::string lowered(const char* name) {
    return text::lowerAscii(name);
}

void addBuiltInClasses(Desktop& d) {
    const std::pair<const char*, os::WndProc> builtIn[] = {
        {"Static", os::defWindowProcA},
        {"Edit", editProc},
        {"Button", buttonProc},
        {"msctls_trackbar32", trackbarProc},
        {"#32770", dialogProc},
        {"SysListView32", listViewProc},
        {"ToolbarWindow32", os::defWindowProcA},
    };
    for (const auto& [name, proc] : builtIn) {
        d.classes[lowered(name)] = ClassRec{name, proc};
    }
}

Desktop& classesReady() {
    Desktop& d = desktop();
    if (d.classes.empty()) {
        addBuiltInClasses(d);
    }
    return d;
}

void unlink(World::Lock& lock, Desktop& d, Window& w) {
    if (w.parent != nullptr) {
        if (Window* p = findWin(lock, w.parent)) {
            std::erase(p->children, w.handle);
        }
    } else {
        std::erase(d.topLevel, w.handle);
    }
}

// Removes a window and everything below it from the table without calling any procedure (its
// thread is gone).
void forget(World::Lock& lock, os::Hwnd handle) {
    Desktop& d = desktop();
    auto it = d.windows.find(handle);
    if (it == d.windows.end()) {
        return;
    }
    for (os::Hwnd child : std::vector<os::Hwnd>(it->second->children)) {
        forget(lock, child);
    }
    Event e;
    e.kind = EventKind::destroy;
    e.window = handle;
    e.text = labelOf(*it->second);
    record(lock, std::move(e));
    unlink(lock, d, *it->second);
    d.byHandle.erase(handle);
    d.windows.erase(handle);
}

ResetHook resetDesktop([](World::Lock&) {
    Desktop& d = desktop();
    d.byHandle.clear();
    d.windows.clear();
    d.topLevel.clear();
    d.classes.clear();
});

ThreadExitHook dropThreadWindows([](World::Lock& lock, ThreadRec& thread) {
    std::vector<os::Hwnd> mine;
    for (auto& [handle, w] : desktop().windows) {
        if (w->thread == thread.id) {
            mine.push_back(handle);
        }
    }
    for (os::Hwnd h : mine) {
        forget(lock, h);
    }
});

} // namespace

Window* findWin(World::Lock& lock, os::Hwnd handle) {
    (void)lock;
    const auto& byHandle = desktop().byHandle;
    auto it = byHandle.find(handle);
    return it == byHandle.end() ? nullptr : it->second;
}

// Child and top-level lists in window order, for the tree lookups.
const std::vector<os::Hwnd>* childrenOf(World::Lock& lock, os::Hwnd parent) {
    if (parent == nullptr) {
        return &desktop().topLevel;
    }
    Window* p = findWin(lock, parent);
    return p == nullptr ? nullptr : &p->children;
}

} // namespace ossim

namespace os {

using ossim::World;

int registerClassA(const WindowClass& windowClass) {
    if (windowClass.name == nullptr || windowClass.proc == nullptr) {
        return 0;
    }
    World::Lock lock(World::get().mutex);
    ossim::Desktop& d = ossim::classesReady();
    std::string key = ossim::lowered(windowClass.name);
    if (d.classes.count(key) != 0) {
        return 0; // already registered
    }
    d.classes[key] = ossim::ClassRec{windowClass.name, windowClass.proc};
    return 1;
}

Hwnd createWindowExA(Dword exStyle, const char* className, const char* windowName, Dword style, int,
                     int, int, int, Hwnd parent, std::intptr_t menuOrId, Module, void* param) {
    if (className == nullptr) {
        return nullptr;
    }
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Desktop& d = ossim::classesReady();
    auto cls = d.classes.find(ossim::lowered(className));
    if (cls == d.classes.end()) {
        return nullptr;
    }
    ossim::Window* parentWin = parent == nullptr ? nullptr : ossim::findWin(lock, parent);
    if (parent != nullptr && parentWin == nullptr) {
        return nullptr;
    }
    bool child = (style & wsChild) != 0;
    if (child && parentWin == nullptr) {
        return nullptr; // a child window needs a parent
    }
    auto w = std::make_unique<ossim::Window>();
    w->handle = reinterpret_cast<Hwnd>(ossim::nextHandle);
    ossim::nextHandle += 0x10;
    w->className = cls->second.name;
    w->proc = cls->second.proc;
    w->text = windowName == nullptr ? "" : windowName;
    w->style = style;
    w->exStyle = exStyle;
    ossim::ThreadRec& me = world.self(lock);
    w->thread = me.id;
    w->process = me.process;
    Hwnd handle = w->handle;
    if (child) {
        w->parent = parent;
        w->id = static_cast<int>(menuOrId);
        parentWin->children.push_back(handle);
    } else {
        // A top-level window created with a parent is owned by that parent's top-level window.
        ossim::Window* root = parentWin;
        while (root != nullptr && root->parent != nullptr) {
            root = ossim::findWin(lock, root->parent);
        }
        w->owner = root == nullptr ? nullptr : root->handle;
        d.topLevel.push_back(handle);
    }
    ossim::Event e;
    e.kind = ossim::EventKind::create;
    e.window = handle;
    e.text = ossim::labelOf(*w);
    d.byHandle[handle] = w.get();
    d.windows[handle] = std::move(w);
    ossim::record(lock, std::move(e));
    WndProc proc = d.windows[handle]->proc;
    lock.unlock();

    // WM_CREATE's lParam points at a record whose first field is the creation parameter.
    struct {
        void* createParams;
    } create{param};
    if (proc(handle, wmCreate, 0, reinterpret_cast<LParam>(&create)) == -1) {
        destroyWindow(handle);
        return nullptr;
    }
    return handle;
}

int destroyWindow(Hwnd window) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    // Only the window's own thread may destroy it.
    if (w == nullptr || w->dying || w->thread != world.self(lock).id) {
        return 0;
    }
    w->dying = true;
    std::vector<Hwnd> owned;
    for (Hwnd h : ossim::desktop().topLevel) {
        ossim::Window* o = ossim::findWin(lock, h);
        if (o != nullptr && o->owner == window) {
            owned.push_back(h);
        }
    }
    WndProc proc = w->proc;
    lock.unlock();

    // Owned windows go first; the window hears WM_DESTROY before its children do.
    for (Hwnd h : owned) {
        destroyWindow(h);
    }
    proc(window, wmDestroy, 0, 0);
    lock.lock();
    w = ossim::findWin(lock, window);
    std::vector<Hwnd> children = w == nullptr ? std::vector<Hwnd>{} : w->children;
    lock.unlock();
    for (Hwnd h : children) {
        destroyWindow(h);
    }
    lock.lock();
    ossim::forget(lock, window);
    world.changed(lock);
    return 1;
}

void initCommonControls() {}

} // namespace os

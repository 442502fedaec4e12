// Walking the window tree: search by class and caption, dialog ids, parents, owners, siblings.
#include "os/messages.h"
#include "os/sim/desktop.h"
#include "os/window.h"
#include "text/ascii_lower.h"

#include <algorithm>

namespace ossim {

namespace {

// A null criterion matches any window, so with both null the first window checked matches.
bool matches(const Window& w, const char* className, const char* windowName) {
    // Window search ignores the case of ASCII letters, as Win32's does.
    return (className == nullptr || text::equalsIgnoringAsciiCase(w.className, className)) &&
           (windowName == nullptr || text::equalsIgnoringAsciiCase(w.text, windowName));
}

} // namespace

} // namespace ossim

namespace os {

using ossim::World;

// Only the direct children in childrenOf's list are searched, in list order. Handles whose window
// is gone are skipped. findWindowA passes a null parent.
Hwnd findWindowExA(Hwnd parent, Hwnd childAfter, const char* className, const char* windowName) {
    World::Lock lock(World::get().mutex);
    const auto* list = ossim::childrenOf(lock, parent);
    if (list == nullptr) {
        return nullptr;
    }
    auto it = list->begin();
    if (childAfter != nullptr) {
        // The window to search after must be a direct child of the parent.
        it = std::find(list->begin(), list->end(), childAfter);
        if (it == list->end()) {
            return nullptr;
        }
        // Moving past childAfter keeps it from being returned again. Feeding each result back in
        // as childAfter walks through every match in turn.
        ++it;
    }
    for (; it != list->end(); ++it) {
        ossim::Window* w = ossim::findWin(lock, *it);
        if (w != nullptr && ossim::matches(*w, className, windowName)) {
            return *it;
        }
    }
    return nullptr;
}

Hwnd findWindowA(const char* className, const char* windowName) {
    return findWindowExA(nullptr, nullptr, className, windowName);
}

// Only direct children are searched. When several share an id, the first one in child order is
// returned.
Hwnd getDlgItem(Hwnd dialog, int id) {
    World::Lock lock(World::get().mutex);
    ossim::Window* d = ossim::findWin(lock, dialog);
    if (d == nullptr) {
        return nullptr;
    }
    for (Hwnd h : d->children) {
        ossim::Window* w = ossim::findWin(lock, h);
        if (w != nullptr && w->id == id) {
            return h;
        }
    }
    return nullptr;
}

int getDlgCtrlID(Hwnd window) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    // An unknown window gives 0, the same as a child whose id is 0.
    return w == nullptr ? 0 : w->id;
}

Hwnd getParent(Hwnd window) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->parent != nullptr) {
        return w->parent;
    }
    // As on Windows: a top-level window names its owner as parent only when it is a popup.
    return (w->style & wsPopup) != 0 ? w->owner : nullptr;
}

// gwChild gives the first child. Next and previous move within the list that childrenOf returns
// for the window's parent, and give nullptr at either end, for an unknown relation, or for a
// window not found in that list.
Hwnd getWindow(Hwnd window, unsigned relation) {
    World::Lock lock(World::get().mutex);
    ossim::Window* w = ossim::findWin(lock, window);
    if (w == nullptr) {
        return nullptr;
    }
    switch (relation) {
    case gwOwner:
        return w->owner;
    case gwChild:
        return w->children.empty() ? nullptr : w->children.front();
    case gwHwndNext:
    case gwHwndPrev: {
        const auto* list = ossim::childrenOf(lock, w->parent);
        if (list == nullptr) {
            return nullptr;
        }
        auto it = std::find(list->begin(), list->end(), window);
        if (it == list->end()) {
            return nullptr;
        }
        if (relation == gwHwndNext) {
            ++it;
            return it == list->end() ? nullptr : *it;
        }
        return it == list->begin() ? nullptr : *(it - 1);
    }
    default:
        return nullptr;
    }
}

int isWindow(Hwnd window) {
    World::Lock lock(World::get().mutex);
    return ossim::findWin(lock, window) != nullptr ? 1 : 0;
}

} // namespace os

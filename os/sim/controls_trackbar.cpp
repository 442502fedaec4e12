// Trackbar (msctls_trackbar32): a position inside a range, moved by messages and by the arrow
// keys; each key move is reported to the parent as a scroll message.
#include "os/messages.h"
#include "os/sim/controls.h"
#include "os/sim/desktop.h"
#include "os/window.h"

#include <algorithm>

namespace ossim {

namespace {

// The vertical style bit picks WM_VSCROLL over WM_HSCROLL for reports to the parent. The three
// codes are the wParam of those reports.
constexpr unsigned long tbsVert = 0x0002;
constexpr unsigned tbLineUp = 0;
constexpr unsigned tbLineDown = 1;
constexpr unsigned tbEndTrack = 8;

// clamp raises max to min before pulling pos into the range, so the range is never inverted. For
// example, min 50 and max 10 become 50..50, and a pos of 0 becomes 50.
struct TrackbarState : ControlState {
    long min = 0;
    long max = 100;
    long pos = 0;
    void clamp() {
        max = std::max(max, min);
        pos = std::clamp(pos, min, max);
    }
};

} // namespace

os::LResult OS_WINAPI trackbarProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                   os::LParam lParam) {
    World::Lock lock(World::get().mutex);
    Window* w = findWin(lock, window);
    if (w == nullptr) {
        return 0;
    }
    TrackbarState& s = controlOf<TrackbarState>(lock, *w);
    switch (message) {
    case os::tbmGetPos:
        return s.pos;
    case os::tbmGetRangeMin:
        return s.min;
    case os::tbmGetRangeMax:
        return s.max;
    case os::tbmSetPos:
        s.pos = static_cast<long>(lParam);
        s.clamp();
        return 0;
    case os::tbmSetRange:
        // The low word is min and the high word is max, each read as signed 16-bit. For example,
        // lParam 0x0064FFF6 gives a range of -10..100.
        s.min = static_cast<short>(os::loWord(static_cast<std::uintptr_t>(lParam)));
        s.max = static_cast<short>(os::hiWord(static_cast<std::uintptr_t>(lParam)));
        s.clamp();
        return 0;
    case os::tbmSetRangeMin:
        s.min = static_cast<long>(lParam);
        s.clamp();
        return 0;
    case os::tbmSetRangeMax:
        s.max = static_cast<long>(lParam);
        s.clamp();
        return 0;
    case os::wmKeyDown:
    case os::wmKeyUp: {
        auto vk = static_cast<int>(wParam);
        // Right and down move +1, left and up move -1. Any other key is ignored and nothing is
        // reported.
        int step = (vk == os::vkRight || vk == os::vkDown) ? 1
                   : (vk == os::vkLeft || vk == os::vkUp)  ? -1
                                                           : 0;
        if (step == 0) {
            return 0;
        }
        // A key-up only reports the end code and leaves pos alone. A key-down moves one step and
        // reports a line code, even when clamp holds pos at an end.
        unsigned code = tbEndTrack;
        if (message == os::wmKeyDown) {
            s.pos += step;
            s.clamp();
            code = step > 0 ? tbLineDown : tbLineUp;
        }
        // The parent and the scroll message are taken while locked. The report is then sent
        // unlocked, so the parent's procedure runs without the world lock held.
        World::get().changed(lock);
        os::Hwnd parent = w->parent;
        unsigned scroll = (w->style & tbsVert) != 0 ? os::wmVScroll : os::wmHScroll;
        lock.unlock();
        if (parent != nullptr) {
            os::sendMessageA(parent, scroll, code, reinterpret_cast<os::LParam>(window));
        }
        return 0;
    }
    case os::wmLButtonDown: {
        // The style is read under the lock, but setFocus is called only after the lock is
        // released.
        bool enabled = (w->style & os::wsDisabled) == 0;
        lock.unlock();
        if (enabled) {
            os::setFocus(window); // a click takes the keyboard focus
        }
        return 0;
    }
    default:
        lock.unlock();
        return os::defWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace ossim

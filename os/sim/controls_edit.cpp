// Edit control: its text is the window's caption; a selection that EM_REPLACESEL and typed
// characters replace.
#include "os/messages.h"
#include "os/sim/controls.h"
#include "os/sim/desktop.h"
#include "os/window.h"

#include <algorithm>

namespace ossim {

namespace {

// The selection is kept as byte offsets into the window's text. Every reader clamps them to the
// text's length, since the text can shrink without them being updated.
struct EditState : ControlState {
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
};

// Replaces the selection with `text` and leaves the caret behind it.
void replaceSelection(World::Lock& lock, Window& w, const std::string& text) {
    EditState& s = controlOf<EditState>(lock, w);
    // With the text "abc", selStart 5 and selEnd 1, from is 1 and to is 3, so "bc" is replaced.
    std::size_t from = std::min({s.selStart, s.selEnd, w.text.size()});
    std::size_t to = std::min(std::max(s.selStart, s.selEnd), w.text.size());
    w.text.replace(from, to - from, text);
    // The selection collapses to a caret just after the inserted text.
    s.selStart = s.selEnd = from + text.size();
    World::get().changed(lock);
}

} // namespace

os::LResult OS_WINAPI editProc(os::Hwnd window, unsigned message, os::WParam wParam,
                               os::LParam lParam) {
    switch (message) {
    case os::wmSetText: {
        // The default procedure stores the new text first; the lock is taken only afterwards, and
        // the selection collapses to the start of the new text.
        os::LResult r = os::defWindowProcA(window, message, wParam, lParam);
        World::Lock lock(World::get().mutex);
        if (Window* w = findWin(lock, window)) {
            EditState& s = controlOf<EditState>(lock, *w);
            s.selStart = s.selEnd = 0;
        }
        return r;
    }
    case os::emSetSel: {
        World::Lock lock(World::get().mutex);
        Window* w = findWin(lock, window);
        if (w == nullptr) {
            return 0;
        }
        EditState& s = controlOf<EditState>(lock, *w);
        // wParam is unsigned, so it goes through intptr_t to let a start of -1 come out negative.
        auto start = static_cast<long long>(static_cast<std::intptr_t>(wParam));
        auto end = static_cast<long long>(lParam);
        auto length = static_cast<long long>(w->text.size());
        if (start < 0) {
            // A start of -1 removes the selection and keeps the caret.
            s.selStart = s.selEnd;
            return 0;
        }
        // With a text of length 4, the pair (1, -1) selects 1 to 4, and (3, 1) is put in order as
        // 1 to 3.
        if (end < 0 || end > length) {
            end = length;
        }
        start = std::min(start, length);
        s.selStart = static_cast<std::size_t>(std::min(start, end));
        s.selEnd = static_cast<std::size_t>(std::max(start, end));
        return 0;
    }
    case os::emGetSel: {
        World::Lock lock(World::get().mutex);
        Window* w = findWin(lock, window);
        if (w == nullptr) {
            return 0;
        }
        EditState& s = controlOf<EditState>(lock, *w);
        auto start = static_cast<os::Dword>(std::min(s.selStart, w->text.size()));
        auto end = static_cast<os::Dword>(std::min(s.selEnd, w->text.size()));
        if (wParam != 0) {
            *reinterpret_cast<os::Dword*>(wParam) = start;
        }
        if (lParam != 0) {
            *reinterpret_cast<os::Dword*>(lParam) = end;
        }
        // The start goes in the low word and the end in the high word: start 2 and end 5 give
        // 0x00050002. Offsets above 0xFFFF do not fit, so the result is then -1, while the
        // pointers still receive the full values.
        return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<os::LResult>(start | end << 16);
    }
    // Nothing scrolls here, so the request only reports success.
    case os::emScrollCaret:
        return 1;
    case os::emReplaceSel: {
        World::Lock lock(World::get().mutex);
        Window* w = findWin(lock, window);
        // A null text pointer is ignored.
        if (w != nullptr && lParam != 0) {
            replaceSelection(lock, *w, reinterpret_cast<const char*>(lParam));
        }
        return 0;
    }
    case os::wmChar: {
        // Typing: a printable character replaces the selection; backspace removes it, or the
        // byte before the caret when nothing is selected.
        World::Lock lock(World::get().mutex);
        Window* w = findWin(lock, window);
        if (w == nullptr || (w->style & os::wsDisabled) != 0) {
            return 0;
        }
        // Only the low byte counts as the typed character.
        auto ch = static_cast<unsigned>(wParam & 0xFF);
        if (ch == 0x08) {
            EditState& s = controlOf<EditState>(lock, *w);
            // With an empty selection, backspace widens it one byte to the left: a caret at 3 in
            // "abcd" removes 'c' and leaves the caret at 2. A caret at 0 removes nothing.
            if (s.selStart == s.selEnd && s.selStart > 0) {
                --s.selStart;
            }
            replaceSelection(lock, *w, "");
        } else if (ch >= 0x20) {
            replaceSelection(lock, *w, std::string(1, static_cast<char>(ch)));
        }
        return 0;
    }
    default:
        return os::defWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace ossim

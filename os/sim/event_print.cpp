// The event log as readable UTF-8 lines:
//   "  1.020 s  post   Button "X+" #1001  WM_LBUTTONDOWN  w=0x1 l=0x0  [Ctrl]"
#include "os/dialog.h"
#include "os/messages.h"
#include "os/sim/event_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <iconv.h>

namespace ossim {

namespace {

// Returns the short tag printed in the padded kind column. "?" appears only for a value outside
// the enumeration.
const char* kindName(EventKind kind) {
    switch (kind) {
    case EventKind::post:
        return "post";
    case EventKind::send:
        return "send";
    case EventKind::input:
        return "input";
    case EventKind::keyState:
        return "keys";
    case EventKind::create:
        return "create";
    case EventKind::destroy:
        return "destroy";
    case EventKind::show:
        return "show";
    case EventKind::setText:
        return "text";
    case EventKind::focus:
        return "focus";
    case EventKind::module:
        return "module";
    case EventKind::memory:
        return "memory";
    case EventKind::note:
        return "note";
    case EventKind::hid:
        return "hid";
    case EventKind::messageBox:
        return "msgbox";
    case EventKind::timer:
        return "timer";
    case EventKind::hotkey:
        return "hotkey";
    case EventKind::tray:
        return "tray";
    case EventKind::menu:
        return "menu";
    case EventKind::registry:
        return "reg";
    }
    return "?";
}

// Only these kinds print a message name, parameters and modifiers.
bool carriesMessage(EventKind kind) {
    return kind == EventKind::post || kind == EventKind::send || kind == EventKind::input;
}

struct Named {
    unsigned message;
    const char* name;
};

// Every message of os/messages.h. The trackbar's messages share their numbers with WM_USER+n.
constexpr Named messages[] = {
    {os::wmNull, "WM_NULL"},
    {os::wmCreate, "WM_CREATE"},
    {os::wmDestroy, "WM_DESTROY"},
    {os::wmSetFocus, "WM_SETFOCUS"},
    {os::wmKillFocus, "WM_KILLFOCUS"},
    {os::wmEnable, "WM_ENABLE"},
    {os::wmSetText, "WM_SETTEXT"},
    {os::wmGetText, "WM_GETTEXT"},
    {os::wmGetTextLength, "WM_GETTEXTLENGTH"},
    {os::wmClose, "WM_CLOSE"},
    {os::wmQuit, "WM_QUIT"},
    {os::wmShowWindow, "WM_SHOWWINDOW"},
    {os::wmKeyDown, "WM_KEYDOWN"},
    {os::wmKeyUp, "WM_KEYUP"},
    {os::wmChar, "WM_CHAR"},
    {os::wmSysKeyDown, "WM_SYSKEYDOWN"},
    {os::wmSysKeyUp, "WM_SYSKEYUP"},
    {os::wmInitDialog, "WM_INITDIALOG"},
    {os::wmCommand, "WM_COMMAND"},
    {os::wmTimer, "WM_TIMER"},
    {os::wmHScroll, "WM_HSCROLL"},
    {os::wmVScroll, "WM_VSCROLL"},
    {os::wmMouseMove, "WM_MOUSEMOVE"},
    {os::wmLButtonDown, "WM_LBUTTONDOWN"},
    {os::wmLButtonUp, "WM_LBUTTONUP"},
    {os::wmRButtonDown, "WM_RBUTTONDOWN"},
    {os::wmRButtonUp, "WM_RBUTTONUP"},
    {os::wmMButtonDown, "WM_MBUTTONDOWN"},
    {os::wmHotKey, "WM_HOTKEY"},
    {os::bmGetCheck, "BM_GETCHECK"},
    {os::bmSetCheck, "BM_SETCHECK"},
    {os::bmGetState, "BM_GETSTATE"},
    {os::bmClick, "BM_CLICK"},
    {os::emGetSel, "EM_GETSEL"},
    {os::emSetSel, "EM_SETSEL"},
    {os::emScrollCaret, "EM_SCROLLCARET"},
    {os::emReplaceSel, "EM_REPLACESEL"},
    {os::tbmGetPos, "TBM_GETPOS"},
    {os::tbmGetRangeMin, "TBM_GETRANGEMIN"},
    {os::tbmGetRangeMax, "TBM_GETRANGEMAX"},
    {os::tbmSetPos, "TBM_SETPOS"},
    {os::tbmSetRange, "TBM_SETRANGE"},
    {os::tbmSetRangeMin, "TBM_SETRANGEMIN"},
    {os::tbmSetRangeMax, "TBM_SETRANGEMAX"},
    {os::lvmInsertItemA, "LVM_INSERTITEMA"},
    {os::lvmInsertColumnA, "LVM_INSERTCOLUMNA"},
    {os::lvmGetItemTextA, "LVM_GETITEMTEXTA"},
    {os::lvmSetItemTextA, "LVM_SETITEMTEXTA"},
    {os::wmPaint, "WM_PAINT"},
    {os::wmSetIcon, "WM_SETICON"},
    {os::wmSysCommand, "WM_SYSCOMMAND"},
    {os::wmQueryDragIcon, "WM_QUERYDRAGICON"},
    {os::stmSetImage, "STM_SETIMAGE"},
};

} // namespace

// The table is searched linearly and the first match wins. A number not in the table prints as
// hex, so 0x8001 becomes "0x8001".
std::string messageName(unsigned message) {
    for (const Named& m : messages) {
        if (m.message == message) {
            return m.name;
        }
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", message);
    return hex;
}

// Converts through iconv in 256-byte chunks. If the converter cannot be opened, the input is
// returned unchanged.
std::string gbkToUtf8(const std::string& gbk) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return gbk;
    }
    // iconv advances a non-const source pointer, so it works on a copy.
    std::string in = gbk;
    char* src = in.data();
    std::size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        // E2BIG only means the chunk filled up; its bytes are already appended, so the loop
        // carries on. Any other failure leaves src at the offending byte, which is printed as \xNN
        // and skipped. A lead byte cut off at the end prints the same way.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Not a GBK character (or one cut off at the end): show the byte, go on after it.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(*src));
            out += hex;
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

std::string describe(const Event& event) {
    char head[48];
    // time is in milliseconds, split into seconds and a three-digit fraction. For example, 1020
    // prints as "  1.020 s". The kind is left-aligned in 6 columns.
    std::snprintf(head, sizeof head, "%3" PRIu64 ".%03" PRIu64 " s  %-6s ", event.time / 1000,
                  event.time % 1000, kindName(event.kind));
    std::string line = head;
    line += gbkToUtf8(event.text);
    if (carriesMessage(event.kind)) {
        char params[64];
        // Both parameters print as unsigned pointer-width uppercase hex, so a negative lParam
        // shows its two's-complement bits.
        std::snprintf(params, sizeof params, "  w=0x%" PRIXPTR " l=0x%" PRIXPTR,
                      static_cast<std::uintptr_t>(event.wParam),
                      static_cast<std::uintptr_t>(event.lParam));
        line += "  " + messageName(event.message) + params;
        // Modifiers are appended in brackets only when present.
        if (!event.modifiers.empty()) {
            line += "  [" + gbkToUtf8(event.modifiers) + "]";
        }
    }
    return line;
}

// Each event becomes one line ending in a newline. An empty list gives an empty string.
std::string formatEvents(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        out += describe(e);
        out += '\n';
    }
    return out;
}

} // namespace ossim

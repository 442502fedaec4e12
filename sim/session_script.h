// A pendant session for the simulation runner, as text: one command a line, played in order.
//
//   say TEXT              print a line of narration
//   wait MS               let MS milliseconds of virtual time pass
//   plug | unplug         the pendant's receiver
//   front ncstudio|other  bring NcStudio's main window, or another program's, to the foreground
//   key N [HOLD] [-- WHAT]  press pendant key N, hold it HOLD ms (default 50), let it go
//   nav N [HOLD] [-- WHAT]  the same for a navigation key (40-46)
//   post KIND CODE        a key event posted to the program's main window (256 press, 257 release)
//   dialog CAPTION        NcStudio opens a dialog with that caption
//   yesno TEXT | okcancel TEXT   NcStudio asks in a message box
//   close                 the dialog or message box NcStudio opened last is closed, else
//                         the program's About box
//   hotkey                the operator presses Ctrl+F11
//   menu lock|about|exit  the operator picks from the tray menu
//
// Blank lines and lines starting with # are skipped. Texts are GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace simrun {

enum class Verb {
    say,
    wait,
    plug,
    unplug,
    front,
    key,
    nav,
    post,
    dialog,
    yesno,
    okcancel,
    close,
    hotkey,
    menu
};

struct Command {
    Verb verb = Verb::say;
    int line = 0;     // in the session text, from 1
    long number = 0;  // wait: ms; key/nav: key number; post: kind
    long second = 0;  // key/nav: hold ms; post: code
    std::string text; // say/dialog/yesno/okcancel: the text; front/menu: the choice; key: WHAT
};

// False with a message naming the line when a line is not understood; nothing is played then.
bool parseSession(std::string_view text, std::vector<Command>& commands, std::string& error);

// The session `make run` plays when no file is given.
std::string_view defaultSession();

} // namespace simrun

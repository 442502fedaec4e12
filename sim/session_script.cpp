/*
 * Parses a session text into Commands one line at a time. Each line is trimmed and skipped when
 * blank or starting with #. Its first word is looked up in the verbs table, and the rest goes to
 * parseArguments, which checks it for that verb and fills number, second and text. Parsing stops
 * at the first bad line, and commands is replaced only when every line parsed, so a failure leaves
 * the caller's vector as it was. defaultSession gives the built-in script in the same format.
 */
#include "sim/session_script.h"

#include <array>
#include <charconv>
#include <utility>

namespace simrun {

namespace {

// Only spaces and tabs are stripped at the front, but a trailing '\r' is stripped too, so CRLF
// text parses like LF text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The first word of `rest`, which is left holding what follows it.
std::string_view word(std::string_view& rest) {
    rest = trim(rest);
    std::size_t end = rest.find_first_of(" \t");
    std::string_view w = rest.substr(0, end);
    // With no blank after the word, the whole rest was the word and rest becomes empty; otherwise
    // the blanks between the word and what follows are trimmed away.
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return w;
}

// Accepts only a word that is wholly a decimal integer within [low, high]. An empty word, a
// leading '+', trailing characters or a value beyond long's range fail and leave out unchanged.
bool number(std::string_view w, long low, long high, long& out) {
    long value = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    if (ec != std::errc{} || end != w.data() + w.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// Searched linearly by parseSession; the array's size of 14 must equal the number of entries
// listed.
constexpr std::array<std::pair<std::string_view, Verb>, 14> verbs{{
    {"say", Verb::say},
    {"wait", Verb::wait},
    {"plug", Verb::plug},
    {"unplug", Verb::unplug},
    {"front", Verb::front},
    {"key", Verb::key},
    {"nav", Verb::nav},
    {"post", Verb::post},
    {"dialog", Verb::dialog},
    {"yesno", Verb::yesno},
    {"okcancel", Verb::okcancel},
    {"close", Verb::close},
    {"hotkey", Verb::hotkey},
    {"menu", Verb::menu},
}};

// What follows the verb; false with the reason in `why`.
bool parseArguments(Command& c, std::string_view rest, std::string& why) {
    switch (c.verb) {
    case Verb::say:
        c.text = rest;
        return true;
    case Verb::wait:
        // The rest must be exactly one number: "wait 1200" passes, but "wait 1200 ms" fails
        // because rest is not empty after the word.
        if (!number(word(rest), 0, 3600000, c.number) || !rest.empty()) {
            why = "wait takes milliseconds (0-3600000)";
            return false;
        }
        return true;
    case Verb::plug:
    case Verb::unplug:
    case Verb::close:
    case Verb::hotkey:
        if (!rest.empty()) {
            why = "takes nothing after it";
            return false;
        }
        return true;
    case Verb::front:
    case Verb::menu: {
        // Only the first word becomes the choice; any second word fails the line through the
        // rest.empty() check.
        c.text = word(rest);
        bool known = c.verb == Verb::front
                         ? (c.text == "ncstudio" || c.text == "other")
                         : (c.text == "lock" || c.text == "about" || c.text == "exit");
        if (!known || !rest.empty()) {
            why = c.verb == Verb::front ? "front ncstudio|other" : "menu lock|about|exit";
            return false;
        }
        return true;
    }
    case Verb::key:
    case Verb::nav: {
        // The "--" description is cut off before the numbers are read, so dashes or digits in it
        // cannot disturb them: "key 51 600 -- jog Z+" gives number 51, second 600 and text "jog
        // Z+".
        std::size_t dashes = rest.find("--");
        if (dashes != std::string_view::npos) {
            c.text = trim(rest.substr(dashes + 2));
            rest = trim(rest.substr(0, dashes));
        }
        // The default hold, kept when only the key number is given.
        c.second = 50;
        // A hold is read only if something follows the key number, and anything after the hold
        // fails the final rest.empty() check.
        if (!number(word(rest), 1, 255, c.number) ||
            (!rest.empty() && !number(word(rest), 0, 600000, c.second)) || !rest.empty()) {
            why = "key N [HOLD] [-- WHAT], N 1-255, HOLD in ms";
            return false;
        }
        return true;
    }
    case Verb::post:
        // Both numbers are required and nothing may follow them.
        if (!number(word(rest), 0, 0xFFFFFFFF, c.number) ||
            !number(word(rest), 0, 0xFFFFFFFF, c.second) || !rest.empty()) {
            why = "post KIND CODE";
            return false;
        }
        return true;
    case Verb::dialog:
    case Verb::yesno:
    case Verb::okcancel:
        // The rest is kept whole, inner blanks included, and its bytes are stored unchanged.
        if (rest.empty()) {
            why = "needs a text";
            return false;
        }
        c.text = rest;
        return true;
    }
    // Reached only by a verb that no case handles.
    return false;
}

} // namespace

bool parseSession(std::string_view text, std::vector<Command>& commands, std::string& error) {
    std::vector<Command> parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // Skipped lines still advance lineNumber, so errors name a line's place in the whole text.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string_view rest = line;
        std::string_view name = word(rest);
        Command c;
        c.line = lineNumber;
        bool found = false;
        // The loop does not stop at a match; the names are distinct, so at most one sets the verb.
        for (const auto& [verbName, verb] : verbs) {
            if (verbName == name) {
                c.verb = verb;
                found = true;
            }
        }
        std::string why = "unknown command";
        if (!found || !parseArguments(c, rest, why)) {
            error = "line " + std::to_string(lineNumber) + ": " + why + ": " + std::string(line);
            return false;
        }
        parsed.push_back(std::move(c));
    }
    // The caller's vector is assigned only here, after the whole text has parsed.
    commands = std::move(parsed);
    return true;
}

// Every line of this script must pass parseSession; the notes after "--" end up in Command::text.
std::string_view defaultSession() {
    return R"(# The session `make run` plays: the receiver, NcStudio, the operator's keys.
say The operator plugs in the pendant's receiver; NcStudio is not in front yet.
plug
wait 1200
say NcStudio comes to the foreground: the program binds the library to it.
front ncstudio
wait 1500
key 27 -- step 0.1 mm
key 37 -- jog X+ one step
key 37 -- jog X+ one step
key 30 -- step up to 0.5 mm
key 48 -- jog Y- one step
key 26 -- continuous jog mode
key 51 600 -- jog Z+ held 600 ms
key 2 -- start
key 2 -- pause
key 2 -- resume
key 3 -- stop
say NcStudio opens its fine-tuning dialog; the display shows it, the keys go to it.
dialog 微调
wait 1200
close
wait 1200
say NcStudio asks before returning to zero; the confirm key answers.
yesno 确定回零吗?
wait 1200
key 22 -- confirm
wait 1200
say Another program comes in front: the keys still go to NcStudio, which stays bound.
front other
wait 600
key 2 -- start
key 2 -- pause
front ncstudio
wait 600
key 3 -- stop
say The operator opens the About box from the tray menu and closes it.
menu about
wait 600
close
wait 600
front ncstudio
wait 600
say The operator locks the pendant with Ctrl+F11; a key while locked goes nowhere.
hotkey
wait 1200
key 37 -- jog X+ (locked)
hotkey
wait 1200
key 37 -- jog X+ (unlocked)
say The lock from the tray menu, twice. The menu takes the foreground, so the operator
say clicks back into NcStudio before the keys go there again.
menu lock
wait 1200
menu lock
wait 1200
front ncstudio
wait 1200
key 37 -- jog X+ (unlocked from the menu)
say The receiver is unplugged and plugged back in.
unplug
wait 1200
key 37 -- jog X+ (no receiver)
plug
wait 1500
key 37 -- jog X+ after the replug
say A key event posted to the program's window, as another program may send it.
post 256 37
wait 100
post 257 0
wait 1200
say The operator picks Exit from the tray menu.
menu exit
)";
}

} // namespace simrun

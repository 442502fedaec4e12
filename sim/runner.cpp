// jogbridge-sim: the real program against the simulated NcStudio and a simulated pendant, in
// virtual time.
//
// The program (the same code as Jogbridge.exe) runs on its own thread; NcStudio runs in a
// process of its own; the pendant's receiver sits on the simulated HID bus. A session script
// plays the operator: plugging the receiver, bringing NcStudio forward, pressing keys, NcStudio
// opening dialogs, the lock, the tray menu. After each step the timeline shows what NcStudio
// received, the display frames sent back to the pendant, the tray icon and any message box.
//
// Usage: jogbridge-sim [--layout 1|2] [--session FILE | --keys]
//   --session FILE  play a session file (UTF-8; the commands are listed in sim/session_script.h)
//   --keys          read commands from the terminal, one a line ("key 37", "front ncstudio")
#include "sim/pendant_device.h"
#include "sim/runner_play.h"
#include "sim/session_script.h"

#include "os/sim/sim.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: jogbridge-sim [--layout 1|2] [--session FILE | --keys]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int layout = 1;
    const char* sessionFile = nullptr;
    bool keys = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc) {
            layout = std::strcmp(argv[++i], "2") == 0 ? 2 : 1;
        } else if (std::strcmp(argv[i], "--session") == 0 && i + 1 < argc) {
            sessionFile = argv[++i];
        } else if (std::strcmp(argv[i], "--keys") == 0) {
            keys = true;
        } else {
            return usage();
        }
    }

    std::string text(simrun::defaultSession());
    if (sessionFile != nullptr) {
        std::ifstream in(sessionFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", sessionFile);
            return 2;
        }
        std::stringstream all;
        all << in.rdbuf();
        text = simrun::utf8ToGbk(all.str());
    }

    simrun::Session session(layout);
    if (!session.start()) {
        return 1;
    }
    if (keys) {
        // The operator types while the simulated threads wait: that is no hang.
        ossim::setWatchdogLimit(24ull * 3600 * 1000);
        std::printf("Commands as in a session file; an empty line or \"quit\" ends.\n> ");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line) && !line.empty() && line != "quit") {
            std::vector<simrun::Command> commands;
            std::string error;
            if (!simrun::parseSession(simrun::utf8ToGbk(line), commands, error)) {
                std::printf("%s\n", error.c_str());
            } else {
                for (const simrun::Command& c : commands) {
                    session.play(c);
                }
            }
            std::printf("> ");
            std::fflush(stdout);
        }
        return session.finish();
    }

    std::vector<simrun::Command> commands;
    std::string error;
    if (!simrun::parseSession(text, commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    for (const simrun::Command& c : commands) {
        session.play(c);
    }
    return session.finish();
}

// The simulated NcStudio's own state, shared by the files that build its windows and the ones
// that react on them. Touched only on the host's thread (the thread that built the tree).
#pragma once

#include "sim/host_tree.h"

#include "os/messages.h"
#include "os/types.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace simhost {

// Private messages of the host, sent or posted to its main window.
constexpr unsigned wmHostCall = os::wmUser + 0x300; // lParam: std::function<void()>*
constexpr unsigned wmJogTick = os::wmUser + 0x301;  // wParam: hold generation
constexpr unsigned wmOpenCoordinates = os::wmUser + 0x302;
constexpr unsigned wmHostQuit = os::wmUser + 0x303;

enum class Role {
    jog,            // jog panel button (index = JogSlot)
    fineJog,        // fine-jog window button (index = JogSlot)
    positionButton, // index = Axis
    onOff,
    stepRadio,  // index = step button index
    homingAxis, // index = Axis
    homingAll,
    toolChange,
    fineSlider,
    dialog, // a top-level "#32770" of the host
};

struct Control {
    Role role;
    int index = 0;
    os::WndProc original = nullptr;
};

enum class RunState { idle, running, paused };

struct HostState {
    HostWindows w;
    HostOptions options;
    CommandIds commands{};

    double machine[3] = {};
    double origin[3] = {};
    double work[3] = {};

    RunState run = RunState::idle;
    bool menuPending = false; // Alt+O seen, waiting for the item letter

    // Held jog: the button put down, its axis and signed increment per tick.
    os::Hwnd heldButton = nullptr;
    int heldAxis = 0;
    double heldIncrement = 0.0;
    unsigned holdGeneration = 0;

    int rightDownAxis = -1;
    bool onOffDown = false;
    long coordinateDelay = 50;
    int offsetVariant = 0;

    FineJogWindows fine;
    os::Hwnd homing = nullptr;
    os::Hwnd toolLength = nullptr;
    os::Hwnd pointDialog = nullptr;
    os::Hwnd offsetDialog = nullptr;
    int openOffsetVariant = 0;
    os::Hwnd parameterWindow = nullptr;
    os::Hwnd parameterList = nullptr;
    int parameterRows = 0; // rows inserted into parameterList
    os::Hwnd messageBox = nullptr;
    MessageBoxKind messageBoxKind = MessageBoxKind::okCancel;

    std::map<std::pair<int, int>, std::string> parameters;
    HostCounters counters;
    std::map<os::Hwnd, Control> controls;

    // Posts a message to the main window after a delay in ms; set by HostProgram. Without it
    // only delay 0 is honoured (posted at once); later ones are dropped.
    std::function<void(unsigned message, os::WParam, os::LParam, long delay)> postLater;
};

// The one host of this process (built by buildHost).
HostState& host();

// Reactions (host_reactions.cpp).
os::LResult OS_WINAPI frameProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                os::LParam lParam);
os::LResult OS_WINAPI paneProc(os::Hwnd window, unsigned message, os::WParam wParam,
                               os::LParam lParam);
os::LResult OS_WINAPI controlProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                  os::LParam lParam);
// Subclasses a control of the host with controlProc under a role.
void adopt(os::Hwnd window, Role role, int index = 0);
// Rewrites the position buttons and displays from the coordinates.
void showPositions();
// Posts `message` to the main window after `delay` ms (see postLater).
void later(unsigned message, os::WParam wParam, long delay);

// Number formats of the host's displays.
std::string formatPosition(double value);
// Work coordinate of an axis: machine - origin offset - work offset.
double coordinate(int axis);

// The on-demand windows, built on the host's thread (host_tree.cpp); each returns the window
// already open if there is one.
FineJogWindows buildFineJogWindow();
os::Hwnd buildHomingDialog();
os::Hwnd buildToolLengthDialog();
os::Hwnd buildPointDialog();
os::Hwnd buildOffsetDialog(int variant);
os::Hwnd buildParameterWindow();
os::Hwnd buildMessageBox(MessageBoxKind kind, const char* text);
// Writes host().parameters into the list view (host_list.cpp).
void fillParameterList(os::Hwnd list);

} // namespace simhost

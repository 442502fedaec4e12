// The simulated NcStudio: its window tree and what it does when keys, clicks and commands arrive.
//
// Written against the port only, so the same code builds a real Win32 program. The tree is
// created on the calling thread; its window procedures react on that thread. Run it on a thread
// of its own with HostProgram (host_program.h) when something must pump its messages or when
// held jog buttons and delayed dialogs need the clock.
//
// Two layouts, as NcStudio's versions have them:
//   layout 1 (NcStudio version 0): position displays are Static controls, the jog mode button is
//            "连续(&J)", the lift height is a field of a page under the lower split pane, the
//            right-click on a position button opens "设置当前点工件坐标";
//   layout 2 (every other version): position displays are Edit controls, the jog mode button is
//            "点动(&J)", the lift height lives in the parameter window "参数" (row 19, column 2),
//            the right-click opens an offset dialog ("设置工件坐标与原点偏置" or "偏置设置").
//
// Coordinates: every axis has a machine position (shown by the position displays) and two
// offsets, the origin offset and the work offset. The position buttons show the work coordinate,
// machine - origin offset - work offset. The coordinate dialogs set the work offset.
//
// Only one host exists per process at a time: building a new one forgets the previous one.
#pragma once

#include "os/types.h"

#include <functional>
#include <string>

namespace simhost {

// Dialog ids of NcStudio's frame panes.
constexpr int idViewPane = 59648;   // first view pane (also the split panes at row 0)
constexpr int idRowPane = 59664;    // split pane at row 1
constexpr int idColumnPane = 59649; // split pane at column 1
constexpr int idTopDockBar = 59419;
constexpr int idLiftItem = 4643;

// WM_COMMAND ids the control bar understands, by layout (version 0 and version 1).
struct CommandIds {
    int resume;
    int stop;
    int pause;
};
constexpr CommandIds layout1Commands{32826, 32829, 32821};
constexpr CommandIds layout2Commands{32844, 32847, 32838};

// Jog button slots, in the order the library binds them.
enum JogSlot { yMinus, yPlus, xMinus, xPlus, zMinus, zPlus };
enum Axis { axisX, axisY, axisZ };

// Index of the step and mode radio buttons: 0-6 the steps "0.01mm" to "10  mm", 7 the jog mode
// button ("连续(&J)" or "点动(&J)"), 8 "手轮(&H)".
constexpr int stepButtonCount = 9;
constexpr int jogModeButton = 7;
constexpr int handwheelButton = 8;

struct HostOptions {
    // 0 = the layout's own caption ("连续(&J)" in layout 1, "点动(&J)" in layout 2).
    const char* jogModeCaption = nullptr;
    // Initial machine positions.
    double machine[3] = {12.5, -3.0, 0.0};
    // Initially checked step button (index as above).
    int checkedStep = 4;
    // Whether the second position-panel slider is disabled (then the third one serves).
    bool secondSliderDisabled = true;
};

// NcStudio's bare frame: the main window and every container on the paths to its panels, with
// no buttons or texts. The top dock bar is the control bar: its toolbar, then the status dialog.
struct FrameWindows {
    os::Hwnd main = nullptr;
    os::Hwnd view = nullptr;          // main -> 59648
    os::Hwnd splitter = nullptr;      // main -> 59648 -> 59648
    os::Hwnd lowerPane = nullptr;     // ... -> 59664
    os::Hwnd jogPanel = nullptr;      // ... -> 59664 -> 59649
    os::Hwnd positionPanel = nullptr; // main -> 59648 -> 59648 -> 59648
    os::Hwnd controlBar = nullptr;    // main -> 59419, class "AfxControlBar42"
    os::Hwnd toolbar = nullptr;       // its "ToolbarWindow32" child
    os::Hwnd statusDialog = nullptr;  // its first "#32770" child
};

struct HostWindows : FrameWindows {
    int layout = 0; // 0: a bare frame, not yet populated
    os::Hwnd modeText = nullptr;
    os::Hwnd runText = nullptr;
    os::Hwnd jog[6] = {}; // by JogSlot
    os::Hwnd step[stepButtonCount] = {};
    os::Hwnd positionButton[3] = {}; // by Axis
    os::Hwnd onOffButton = nullptr;
    os::Hwnd slider[3] = {};          // "Slider1" first
    os::Hwnd positionDisplay[3] = {}; // by Axis
    // Layout 1 only: the two "#32770" pages under the lower pane; the second holds item 4643
    // with the label and the lift-height field.
    os::Hwnd liftPage[2] = {};
    os::Hwnd liftItem = nullptr;
    os::Hwnd liftLabel = nullptr;
    os::Hwnd liftField = nullptr;
};

// The windows NcStudio opens on demand. Null handles when closed.
struct FineJogWindows {
    os::Hwnd window = nullptr;
    os::Hwnd jog[6] = {}; // by JogSlot
    os::Hwnd stepText = nullptr;
    os::Hwnd slider = nullptr;
};

enum class MessageBoxKind { okCancel, yesNo };

// What the host counted since it was built.
struct HostCounters {
    int starts = 0;      // idle -> running by F9, Shift+F9 or the resume command
    int shiftStarts = 0; // of them by Shift+F9
    int resumes = 0;     // paused -> running
    int pauses = 0;
    int stops = 0;
    int ctrl1 = 0;           // Ctrl+1 (jog panel brought forward)
    int ctrl2 = 0;           // Ctrl+2
    int menuB = 0;           // Alt+O, B
    int menuJ = 0;           // Alt+O, J
    int menuR = 0;           // Alt+O, R (parameter window)
    int unknownCommands = 0; // WM_COMMAND ids this version does not have
    int jogClicks = 0;       // single increments by BM_CLICK (jog panel and fine-jog window)
    int jogHolds = 0;        // jog buttons put down
    int fastHolds = 0;       // of them with Ctrl down
    int jogTicks = 0;        // moves made while a button was held
    int homings = 0;         // axes homed in the homing dialog
    int toolChangeClicks = 0;
    int onOffToggles = 0;
    int coordinateDialogs = 0; // coordinate dialogs opened by a right-click
    int selectedAxis = -1;     // last position button clicked
    int lastAnswer = 0;        // id that closed the last message box
};

// Builds the bare frame and forgets the previous host. A frame alone has no program behind it:
// it reacts to no key, command or click, so tests may add exactly the children they need.
FrameWindows buildHostFrame(const char* caption = "NcStudio");
// Builds the frame, then populates it for layout 1 or 2 (any other value counts as 2).
HostWindows buildHost(int layout, const HostOptions& options = {});
// The handles of the host built last (empty before the first build).
const HostWindows& hostWindows();

// Opens (or returns the already open) top-level window. Caption in parentheses.
FineJogWindows openFineJogWindow();     // "微调"
os::Hwnd openHomingDialog();            // "回机械原点"
os::Hwnd openToolLengthDialog();        // "对刀：自动校对刀杆长度"
os::Hwnd openPointDialog();             // "设置当前点工件坐标"
os::Hwnd openOffsetDialog(int variant); // 0 "设置工件坐标与原点偏置", 1 "偏置设置"
os::Hwnd openParameterWindow();         // "参数"
os::Hwnd openMessageBox(MessageBoxKind kind, const char* text);
const FineJogWindows& fineJogWindows();

// Settings and reads. They run on the host's thread (a cross-thread send when HostProgram runs
// the host), so a test may call them from its own thread at any time.
void setRunText(const char* text);
void setModeText(const char* text);
void setMachinePosition(int axis, double value);
void setOriginOffset(int axis, double value);
void checkStep(int index);
void setLiftHeight(const char* text);
void setParameterCell(int row, int column, const char* text);
// Delay between a right-click on a position button and its coordinate dialog; negative: the
// dialog never opens.
void setCoordinateDialogDelay(long milliseconds);
// Which offset dialog layout 2 opens on a right-click (0 or 1).
void setOffsetDialogVariant(int variant);
double machinePosition(int axis);
double workCoordinate(int axis);
HostCounters counters();
// Window text as the host shows it (GBK).
std::string textOf(os::Hwnd window);

} // namespace simhost

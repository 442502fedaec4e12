// Builds the simulated NcStudio's windows: the main frame with its panes, panels and control bar,
// and the top-level windows it opens on demand.
#include "sim/host_tree.h"
#include "sim/host_state.h"

#include "os/messages.h"
#include "os/window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace simhost {

namespace {

const char* const frameClass = "AfxFrameOrView42";
const char* const paneClass = "AfxWnd42";
const char* const dockBarClass = "AfxControlBar42";
const char* const toolbarClass = "ToolbarWindow32";

// Every child is visible; the extra style handed to child() is OR'ed onto this, so callers pass
// only button kinds, wsTabStop, wsGroup or wsDisabled.
constexpr os::Dword childStyle = os::wsChild | os::wsVisible;
constexpr os::Dword popupStyle = os::wsPopup | os::wsCaption | os::wsSysMenu | os::wsVisible;

// These seven captions fill step radio indices 0-6; buildJogPanel gives index 7 the jog mode
// caption and index 8 "手轮(&H)".
const char* const stepCaptions[7] = {"0.01mm", "0.05mm", "0.1 mm", "0.5 mm",
                                     "1   mm", "5   mm", "10  mm"};
// Indexed by JogSlot (yMinus = 0 to zPlus = 5), so jogCaptions[xPlus] is "X+" even though the X
// buttons are created first.
const char* const jogCaptions[6] = {"Y-", "Y+", "X-", "X+", "Z-", "Z+"};
// Window order of the jog buttons: deliberately not the slot order.
const JogSlot jogWindowOrder[6] = {xPlus, xMinus, yPlus, yMinus, zPlus, zMinus};

// The single host state, present from static initialisation so host() is never a null dereference;
// buildHostFrame replaces it, which drops the previous state's counters, offsets, open-window
// handles and control map.
std::unique_ptr<HostState> current = std::make_unique<HostState>();

// Every window is made at 0,0 with size 100 by 20, no extended style, no instance and no creation
// parameter; id becomes the child's control id.
os::Hwnd make(const char* className, const char* text, os::Dword style, os::Hwnd parent,
              int id = 0) {
    return os::createWindowExA(0, className, text, style, 0, 0, 100, 20, parent, id, nullptr,
                               nullptr);
}

os::Hwnd child(os::Hwnd parent, const char* className, const char* text, int id = 0,
               os::Dword style = 0) {
    return make(className, text, childStyle | style, parent, id);
}

// A top-level "#32770" owned by the main window, reacting through controlProc.
os::Hwnd dialog(const char* caption) {
    // The owner is the current host's main window, so a dialog built before buildHostFrame gets a
    // null owner.
    os::Hwnd window = make("#32770", caption, popupStyle, host().w.main);
    // Subclassing the popup itself with Role::dialog lets controlProc see its messages as well as
    // those of the adopted buttons inside it.
    adopt(window, Role::dialog);
    return window;
}

os::Hwnd button(os::Hwnd parent, const char* caption, int id = 0) {
    return child(parent, "Button", caption, id, os::bsPushButton | os::wsTabStop);
}

// buildHostFrame calls this on every build, before the frame window is made; the registration
// results are not checked.
void registerClasses() {
    // The common controls are initialised before any trackbar, list view or toolbar is created.
    os::initCommonControls();
    os::registerClassA({0, frameProc, frameClass});
    os::registerClassA({0, paneProc, paneClass});
    os::registerClassA({0, paneProc, dockBarClass});
}

// The toolbar is a common control; where the platform does not provide it, a plain window of
// that class stands in for it.
os::Hwnd toolbar(os::Hwnd parent) {
    // A null handle means the toolbar class could not be used for a window.
    os::Hwnd window = child(parent, toolbarClass, "");
    if (window == nullptr) {
        // The fallback class is registered with paneProc and creation is tried once more; that
        // second result is returned as it is.
        os::registerClassA({0, paneProc, toolbarClass});
        window = child(parent, toolbarClass, "");
    }
    return window;
}

void buildJogPanel(HostWindows& w, const HostOptions& options) {
    // Buttons are created in jogWindowOrder (X+, X-, Y+, Y-, Z+, Z-) but each is stored at its own
    // slot and adopted with that slot as index, so w.jog[] and controlProc stay in slot order
    // whatever the window order.
    for (JogSlot slot : jogWindowOrder) {
        w.jog[slot] = button(w.jogPanel, jogCaptions[slot]);
        adopt(w.jog[slot], Role::jog, slot);
    }
    // An explicit option wins; otherwise the caption follows w.layout, which buildHost has already
    // set before calling this.
    const char* modeCaption = options.jogModeCaption != nullptr ? options.jogModeCaption
                              : w.layout == 1                   ? "连续(&J)"
                                                                : "点动(&J)";
    for (int i = 0; i < stepButtonCount; ++i) {
        const char* caption = i < 7                ? stepCaptions[i]
                              : i == jogModeButton ? modeCaption
                                                   : "手轮(&H)";
        // Only index 0 starts a group, so all nine auto radio buttons, mode and handwheel
        // included, form one group.
        os::Dword style = os::bsAutoRadioButton | (i == 0 ? os::wsGroup : 0);
        w.step[i] = child(w.jogPanel, "Button", caption, 0, style);
        adopt(w.step[i], Role::stepRadio, i);
    }
}

void buildLiftPages(HostWindows& w) {
    // Layout 1 only: the first page holds an unstored label and field; the second nests item
    // idLiftItem, whose label and field are stored so setLiftHeight can rewrite the field.
    w.liftPage[0] = child(w.lowerPane, "#32770", "");
    child(w.liftPage[0], "Static", "主轴转速");
    child(w.liftPage[0], "Edit", "18000");
    w.liftPage[1] = child(w.lowerPane, "#32770", "");
    w.liftItem = child(w.liftPage[1], "#32770", "", idLiftItem);
    child(w.liftItem, "Static", "回零速度");
    child(w.liftItem, "Edit", "1800");
    w.liftLabel = child(w.liftItem, "Static", "执行“回零”动作时，刀的上抬高度(相对于工件原点)。");
    w.liftField = child(w.liftItem, "Edit", "20.000");
}

void buildPositionPanel(HostWindows& w, const HostOptions& options) {
    for (int axis = 0; axis < 3; ++axis) {
        // Position buttons start with empty text; showPositions, called at the end of buildHost,
        // fills them.
        w.positionButton[axis] = button(w.positionPanel, "");
        adopt(w.positionButton[axis], Role::positionButton, axis);
    }
    w.onOffButton = button(w.positionPanel, "OFF");
    adopt(w.onOffButton, Role::onOff);
    const char* sliderNames[3] = {"Slider1", "Slider2", "Slider3"};
    for (int i = 0; i < 3; ++i) {
        // Only Slider2 can be disabled, and only when the option asks for it.
        os::Dword style = (i == 1 && options.secondSliderDisabled) ? os::wsDisabled : 0;
        w.slider[i] = child(w.positionPanel, "msctls_trackbar32", sliderNames[i], 0, style);
        // Slider1 gets range maximum 250 and position 100; the other two get 99 and 50.
        os::sendMessageA(w.slider[i], os::tbmSetRangeMax, 1, i == 0 ? 250 : 99);
        os::sendMessageA(w.slider[i], os::tbmSetPos, 1, i == 0 ? 100 : 50);
    }
    const char* labels[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        // Layout 1 puts a Static axis label before each Static display; layout 2 makes each
        // display an Edit with no label. showPositions writes their text.
        if (w.layout == 1) {
            child(w.positionPanel, "Static", labels[axis]);
            w.positionDisplay[axis] = child(w.positionPanel, "Static", "");
        } else {
            w.positionDisplay[axis] = child(w.positionPanel, "Edit", "");
        }
    }
}

void buildStatusTexts(HostWindows& w) {
    // Both texts sit in the control bar's status dialog; setModeText and setRunText rewrite them
    // later.
    w.modeText = child(w.statusDialog, "Static", "点动");
    w.runText = child(w.statusDialog, "Static", "空闲");
}

// Runs fn on the host's thread: directly when called there (or before the host exists), else
// by a send to its main window.
void onHost(const std::function<void()>& fn) {
    os::Hwnd main = current->w.main;
    // With no main window yet, or one already destroyed, fn runs inline on the caller's thread.
    if (main == nullptr || !os::isWindow(main)) {
        fn();
        return;
    }
    // The send is synchronous, so it returns only after the main window's procedure has handled
    // wmHostCall; that is why fn and everything it captures by reference may live on the caller's
    // stack.
    os::sendMessageA(main, wmHostCall, 0, reinterpret_cast<os::LParam>(&fn));
}

template <typename T> T readOnHost(const std::function<T()>& read) {
    // Value-initialised, so the result is 0.0, a null handle, zeroed counters or an empty string
    // whenever read does not run.
    T value{};
    onHost([&] { value = read(); });
    return value;
}

// Fills 25 rows: column 0 the 1-based row number (row 0 gives "1"), column 1 the name, column 2
// "1.000".
void defaultParameters(HostState& s) {
    const char* names[25] = {
        "X轴脉冲当量",  "Y轴脉冲当量", "Z轴脉冲当量", "X轴行程",  "Y轴行程",
        "Z轴行程",      "空程速度",    "加工速度",    "落刀速度", "手动低速",
        "手动高速",     "单轴加速度",  "转弯加速度",  "回零速度", "回零方式",
        "主轴转速",     "主轴延时",    "对刀块厚度",  "安全高度", "回零上抬高度",
        "断点上抬高度", "圆弧精度",    "曲线精度",    "插补周期", "反向间隙"};
    for (int row = 0; row < 25; ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", row + 1);
        s.parameters[{row, 0}] = number;
        s.parameters[{row, 1}] = names[row];
        s.parameters[{row, 2}] = "1.000";
    }
    s.parameters[{18, 2}] = "5.000";
    // Row 19, column 2 is where layout 2 keeps the lift height, so its initial value is 15.000.
    s.parameters[{19, 2}] = "15.000";
}

} // namespace

HostState& host() {
    return *current;
}

double coordinate(int axis) {
    const HostState& s = host();
    // Example: machine 12.5, origin offset 2.0 and work offset 0.5 give 10.0.
    return s.machine[axis] - s.origin[axis] - s.work[axis];
}

std::string formatPosition(double value) {
    char text[32];
    // Three decimals: 12.5 becomes "12.500" and -3.0 becomes "-3.000".
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

FrameWindows buildHostFrame(const char* caption) {
    // Resetting first means nothing from a previous host survives, and layout stays 0, marking a
    // bare frame.
    current = std::make_unique<HostState>();
    registerClasses();
    FrameWindows& f = current->w;
    f.main = make(frameClass, caption, os::wsOverlappedWindow | os::wsVisible, nullptr);
    f.view = child(f.main, paneClass, "", idViewPane);
    f.splitter = child(f.view, paneClass, "", idViewPane);
    f.positionPanel = child(f.splitter, paneClass, "", idViewPane);
    f.lowerPane = child(f.splitter, paneClass, "", idRowPane);
    f.jogPanel = child(f.lowerPane, paneClass, "", idColumnPane);
    // The toolbar is created before the status dialog, so it is the control bar's first child and
    // the dialog is its first "#32770".
    f.controlBar = child(f.main, dockBarClass, "", idTopDockBar);
    f.toolbar = toolbar(f.controlBar);
    f.statusDialog = child(f.controlBar, "#32770", "");
    // Returns a copy of the frame part of the stored HostWindows; later changes to the host are
    // not reflected in it.
    return f;
}

HostWindows buildHost(int layout, const HostOptions& options) {
    // Any layout other than 1 becomes 2; for example 0 or 3 builds layout 2.
    const int shown = layout == 1 ? 1 : 2;
    buildHostFrame(shown == 1 ? "NcStudio V5.4 - 雕刻机控制系统"
                              : "NcStudio V8.5 - 雕刻机控制系统");
    HostState& s = host();
    s.options = options;
    // Set before the panel builders run, because buildPositionPanel, buildJogPanel and the lift
    // pages branch on w.layout.
    s.w.layout = shown;
    s.commands = shown == 1 ? layout1Commands : layout2Commands;
    for (int axis = 0; axis < 3; ++axis) {
        s.machine[axis] = options.machine[axis];
    }
    defaultParameters(s);

    HostWindows& w = s.w;
    buildPositionPanel(w, options);
    buildJogPanel(w, options);
    if (w.layout == 1) {
        buildLiftPages(w);
    }
    buildStatusTexts(w);

    int checked = options.checkedStep;
    // An out-of-range index such as -1 or 9 leaves every step button unchecked.
    if (checked >= 0 && checked < stepButtonCount) {
        os::sendMessageA(w.step[checked], os::bmSetCheck, os::bstChecked, 0);
    }
    // Runs last, once the machine positions are copied and the displays exist.
    showPositions();
    return w;
}

const HostWindows& hostWindows() {
    return current->w;
}
const FineJogWindows& fineJogWindows() {
    return current->fine;
}

FineJogWindows buildFineJogWindow() {
    HostState& s = host();
    // While the fine-jog window is open, a copy of the stored handles is returned and nothing new
    // is built.
    if (s.fine.window != nullptr) {
        return s.fine;
    }
    FineJogWindows& f = s.fine;
    f.window = dialog("微调");
    for (JogSlot slot : jogWindowOrder) {
        f.jog[slot] = button(f.window, jogCaptions[slot]);
        adopt(f.jog[slot], Role::fineJog, slot);
    }
    child(f.window, "Static", "微调轴: XYZ");
    f.stepText = child(f.window, "Static", "");
    f.slider = child(f.window, "msctls_trackbar32", "");
    // The slider gets range maximum 6 and starts at position 2.
    os::sendMessageA(f.slider, os::tbmSetRangeMax, 1, 6);
    os::sendMessageA(f.slider, os::tbmSetPos, 1, 2);
    adopt(f.slider, Role::fineSlider);
    // Shows the step text for the slider's position.
    os::sendMessageA(f.slider, os::wmNull, 0, 0);
    return f;
}

os::Hwnd buildHomingDialog() {
    HostState& s = host();
    if (s.homing == nullptr) {
        s.homing = dialog("回机械原点");
        const char* axes[3] = {"X轴", "Y轴", "Z轴"};
        for (int axis = 0; axis < 3; ++axis) {
            // Each axis button is adopted with its Axis as index; the cancel button is not adopted
            // and only carries idCancel.
            adopt(button(s.homing, axes[axis]), Role::homingAxis, axis);
        }
        adopt(button(s.homing, "全部轴(&A)"), Role::homingAll);
        button(s.homing, "取消", os::idCancel);
    }
    return s.homing;
}

os::Hwnd buildToolLengthDialog() {
    HostState& s = host();
    if (s.toolLength == nullptr) {
        s.toolLength = dialog("对刀：自动校对刀杆长度");
        child(s.toolLength, "Static", "请选择对刀方式");
        // Only the second button gets a role; the first and the close button are plain.
        button(s.toolLength, "首次对刀(&F)");
        adopt(button(s.toolLength, "换刀后对刀(&C)"), Role::toolChange);
        button(s.toolLength, "关闭", os::idCancel);
    }
    return s.toolLength;
}

os::Hwnd buildPointDialog() {
    HostState& s = host();
    if (s.pointDialog == nullptr) {
        s.pointDialog = dialog("设置当前点工件坐标");
        const char* labels[3] = {"X:", "Y:", "Z:"};
        for (int axis = 0; axis < 3; ++axis) {
            child(s.pointDialog, "Static", labels[axis]);
            // The fields show the work coordinates as they are when the dialog opens; later moves
            // do not update them.
            child(s.pointDialog, "Edit", formatPosition(coordinate(axis)).c_str());
        }
        button(s.pointDialog, "确定", os::idOk);
        button(s.pointDialog, "取消", os::idCancel);
    }
    return s.pointDialog;
}

os::Hwnd buildOffsetDialog(int variant) {
    HostState& s = host();
    if (s.offsetDialog != nullptr) {
        return s.offsetDialog;
    }
    // Any nonzero variant counts as 1; the stored value records which field order the open dialog
    // uses.
    s.openOffsetVariant = variant == 0 ? 0 : 1;
    s.offsetDialog = dialog(variant == 0 ? "设置工件坐标与原点偏置" : "偏置设置");
    // Fields 0-2: origin offset. Variant 0: 3-5 the current work coordinates (for reading),
    // 6-8 the work offset. Variant 1: 3-5 the work offset.
    auto fields = [&](const char* label, const double* values) {
        child(s.offsetDialog, "Static", label);
        for (int axis = 0; axis < 3; ++axis) {
            child(s.offsetDialog, "Edit", formatPosition(values[axis]).c_str());
        }
    };
    fields("原点偏置", s.origin);
    if (s.openOffsetVariant == 0) {
        // Variant 0 only: a snapshot of the work coordinates, placed between the origin offset and
        // work offset fields.
        double coordinates[3];
        for (int axis = 0; axis < 3; ++axis) {
            coordinates[axis] = coordinate(axis);
        }
        fields("当前工件坐标", coordinates);
    }
    fields("工件偏置", s.work);
    button(s.offsetDialog, "确定", os::idOk);
    button(s.offsetDialog, "取消", os::idCancel);
    return s.offsetDialog;
}

os::Hwnd buildParameterWindow() {
    HostState& s = host();
    if (s.parameterWindow == nullptr) {
        s.parameterWindow = dialog("参数");
        s.parameterList = child(s.parameterWindow, "SysListView32", "");
        // The list is filled once here; setParameterCell refills it while the window stays open.
        fillParameterList(s.parameterList);
        button(s.parameterWindow, "确定", os::idOk);
        button(s.parameterWindow, "取消", os::idCancel);
    }
    return s.parameterWindow;
}

os::Hwnd buildMessageBox(MessageBoxKind kind, const char* text) {
    HostState& s = host();
    if (s.messageBox == nullptr) {
        // The kind and text are taken only when a box is created; while one is open, a later
        // call's kind and text are ignored.
        s.messageBoxKind = kind;
        s.messageBox = dialog("NcStudio");
        child(s.messageBox, "Static", text);
        bool yesNo = kind == MessageBoxKind::yesNo;
        // A yes/no box gets idYes and idNo; any other kind gets idOk and idCancel.
        button(s.messageBox, yesNo ? "是(&Y)" : "确定", yesNo ? os::idYes : os::idOk);
        button(s.messageBox, yesNo ? "否(&N)" : "取消", yesNo ? os::idNo : os::idCancel);
    }
    return s.messageBox;
}

void setRunText(const char* text) {
    std::string copy = text;
    // The lambda captures copy by reference, which stays valid because onHost returns only after
    // the lambda has run.
    onHost([&] { os::setWindowTextA(host().w.runText, copy.c_str()); });
}

void setModeText(const char* text) {
    std::string copy = text;
    onHost([&] { os::setWindowTextA(host().w.modeText, copy.c_str()); });
}

void setMachinePosition(int axis, double value) {
    // The new value is stored before showPositions, so the displays and buttons show it.
    onHost([&] {
        host().machine[axis] = value;
        showPositions();
    });
}

void setOriginOffset(int axis, double value) {
    onHost([&] {
        host().origin[axis] = value;
        showPositions();
    });
}

void checkStep(int index) {
    onHost([&] {
        const HostWindows& w = host().w;
        for (int i = 0; i < stepButtonCount; ++i) {
            // Every button is set explicitly, so exactly one is checked; an index outside 0-8
            // unchecks all of them.
            os::sendMessageA(w.step[i], os::bmSetCheck, i == index ? 1 : 0, 0);
        }
    });
}

void setLiftHeight(const char* text) {
    std::string copy = text;
    onHost([&] { os::setWindowTextA(host().w.liftField, copy.c_str()); });
}

void setParameterCell(int row, int column, const char* text) {
    std::string copy = text;
    onHost([&] {
        // The value is stored even while the window is closed, so the next buildParameterWindow
        // shows it.
        host().parameters[{row, column}] = copy;
        if (host().parameterList != nullptr) {
            fillParameterList(host().parameterList);
        }
    });
}

void setCoordinateDialogDelay(long milliseconds) {
    onHost([&] { host().coordinateDelay = milliseconds; });
}

void setOffsetDialogVariant(int variant) {
    onHost([&] { host().offsetVariant = variant; });
}

double machinePosition(int axis) {
    // Reads on the host's thread, so a test thread gets a value consistent with what the host
    // shows.
    return readOnHost<double>([&] { return host().machine[axis]; });
}

double workCoordinate(int axis) {
    return readOnHost<double>([&] { return coordinate(axis); });
}

FineJogWindows openFineJogWindow() {
    return readOnHost<FineJogWindows>([] { return buildFineJogWindow(); });
}
os::Hwnd openHomingDialog() {
    return readOnHost<os::Hwnd>([] { return buildHomingDialog(); });
}
os::Hwnd openToolLengthDialog() {
    return readOnHost<os::Hwnd>([] { return buildToolLengthDialog(); });
}
os::Hwnd openPointDialog() {
    return readOnHost<os::Hwnd>([] { return buildPointDialog(); });
}
os::Hwnd openOffsetDialog(int variant) {
    // variant is captured by reference, which is valid because the call is synchronous.
    return readOnHost<os::Hwnd>([&] { return buildOffsetDialog(variant); });
}
os::Hwnd openParameterWindow() {
    return readOnHost<os::Hwnd>([] { return buildParameterWindow(); });
}
os::Hwnd openMessageBox(MessageBoxKind kind, const char* text) {
    std::string copy = text;
    return readOnHost<os::Hwnd>([&] { return buildMessageBox(kind, copy.c_str()); });
}

HostCounters counters() {
    // Returns a copy of the counters taken at the moment of the call.
    return readOnHost<HostCounters>([] { return host().counters; });
}

std::string textOf(os::Hwnd window) {
    return readOnHost<std::string>([&] {
        // The zero-filled 256-byte buffer limits the returned text to 255 bytes.
        char text[256] = {};
        os::getWindowTextA(window, text, sizeof text);
        return std::string(text);
    });
}

} // namespace simhost

// The status check's look at the foreground: NcStudio's main window is taken as the host when
// the user brings it up, and while a host is bound its dialogs are watched and reported.
#include "hostlink/discovery.h"
#include "hostlink/binding.h"

#include "os/window.h"
#include "text/ascii_lower.h"
#include "text/gbk_search.h"

namespace hostlink {

std::atomic<int> mappingActive{0};

namespace {

constexpr int captionSize = 100;
constexpr int classNameSize = 55;
constexpr int maxParentSteps = 10;
// Checks without a dialog before the host state falls back to normal.
constexpr int holdOffChecks = 2;

std::string lowerCaption(os::Hwnd window) {
    char caption[captionSize] = {};
    os::getWindowTextA(window, caption, captionSize);
    return text::lowerAscii(std::string_view(caption));
}

bool namesNcStudio(const std::string& lowered) {
    return text::findText(lowered, "ncstudio") != text::notFound ||
           text::findText(lowered, "罗特雕刻机控制系统") != text::notFound;
}

bool isStandardDialog(os::Hwnd window) {
    char className[classNameSize] = {};
    os::getClassNameA(window, className, classNameSize);
    return text::containsText(className, "#32770");
}

// The top of the window's parent and owner chain, at most ten steps up.
os::Hwnd topOfChain(os::Hwnd window) {
    os::Hwnd top = window;
    for (int i = 0; i < maxParentSteps; ++i) {
        os::Hwnd parent = os::getParent(top);
        if (parent == nullptr) {
            break;
        }
        top = parent;
    }
    return top;
}

// A foreground window of another thread than the bound host's: NcStudio's main window (caption
// names it, no path in it, not a standard dialog) becomes the host.
void examineCandidate(DiscoveryState& state, os::Hwnd candidate, os::ThreadId thread,
                      os::ProcessId process) {
    if (candidate == state.lastExaminedWindow) {
        return;
    }
    state.lastExaminedWindow = candidate;
    std::string caption = lowerCaption(candidate);
    if (text::findText(caption, "\\") != text::notFound || !namesNcStudio(caption) ||
        isStandardDialog(candidate)) {
        return;
    }
    ReadHostModulePath(process);
    if (ReadHostVersion() == 0) {
        hostVersionFlag = 0;
    }
    SelectVersion(hostVersionFlag);
    if (Unbind() == 0) {
        return;
    }
    if (BindHost(candidate) != 0) {
        hostThreadId = thread;
        SetHostState(hostWindow.load(), 0);
        state.lastExaminedWindow = nullptr;
    } else {
        hostThreadId = 0;
    }
}

// NcStudio's dialogs and special windows by caption, then the foreground window by its
// buttons. True when one is up.
bool findHostDialog(DiscoveryState& state, os::Hwnd foreground) {
    if (os::Hwnd box = os::findWindowA(nullptr, "NcStudio");
        box != nullptr && isStandardDialog(box)) {
        ExamineDialog(state, box);
        return true;
    }
    struct Special {
        const char* caption;
        int state;
    };
    static constexpr Special specials[] = {
        {"微调", 6}, {"回机械原点", 5}, {"对刀：自动校对刀杆长度", 2}};
    for (const Special& s : specials) {
        if (os::Hwnd w = os::findWindowA(nullptr, s.caption)) {
            SetHostState(w, s.state);
            return true;
        }
    }
    os::Hwnd coordinates = os::findWindowA(nullptr, "设置当前点工件坐标");
    if (coordinates == nullptr) {
        coordinates = os::findWindowA(nullptr, "设置工件坐标与原点偏置");
    }
    if (coordinates != nullptr) {
        ExamineDialog(state, coordinates);
        return true;
    }
    if (os::Hwnd parameters = os::findWindowA(nullptr, "参数")) {
        SetHostState(parameters, 32);
        return true;
    }
    return ClassifyDialog(foreground) != 0;
}

} // namespace

int CheckForeground(DiscoveryState& state, os::Hwnd window) {
    if (window == nullptr) {
        return 0;
    }
    os::Hwnd candidate = topOfChain(window);
    os::ProcessId process = 0;
    os::ThreadId thread = os::getWindowThreadProcessId(candidate, &process);
    if (thread != 0 && thread == hostThreadId.load()) {
        if (mappingActive.load() == 0) {
            mappingActive = 1;
            EnableMapping(1);
        }
        // NcStudio's main window itself in front counts towards the fall-back too.
        if (namesNcStudio(lowerCaption(window)) && window == hostWindow.load()) {
            if (state.holdOffCount != 0) {
                --state.holdOffCount;
            } else {
                SetHostState(hostWindow.load(), 0);
            }
        }
    } else {
        examineCandidate(state, candidate, thread, process);
    }

    os::Hwnd host = hostWindow.load();
    if (host == nullptr) {
        return 0;
    }
    if (os::getWindowThreadProcessId(host, nullptr) == 0) {
        Unbind();
        hostWindow = nullptr;
        hostThreadId = 0;
        return 0;
    }
    if (findHostDialog(state, window)) {
        state.holdOffCount = holdOffChecks;
    }
    if (state.holdOffCount != 0) {
        --state.holdOffCount;
    } else {
        SetHostState(host, 0);
    }
    return 0;
}

} // namespace hostlink

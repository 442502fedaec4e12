// The library's readers and context reports against generated window trees: NcStudio's frame
// with status texts, jog panel buttons (checked or not), position displays and a fine-jog window
// of any captions, in any context. The readers must never crash nor read past a buffer.
#include "fuzz/fuzz_input.h"
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/lifecycle.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "sim/host_tree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Makes a visible 10 by 10 child window of `parent` with the given class and caption, so the
// readers find it when they walk that parent's children.
os::Hwnd child(os::Hwnd parent, const char* className, const std::string& caption) {
    return os::createWindowExA(0, className, caption.c_str(), os::wsChild | os::wsVisible, 0, 0, 10,
                               10, parent, 0, nullptr, nullptr);
}

// SetPcState values for case 5, one picked by a byte modulo the nine entries.
constexpr int reportKinds[] = {0, 1, 2, 5, 6, 32, 64, 128, 7};
constexpr const char* panelCaptions[] = {"连续(&J)", "点动(&J)", "0.1 mm", "手轮(&H)", "X+", "mm"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    ossim::resetWorld();
    ncbridge::libraryAttach();
    const simhost::FrameWindows frame = simhost::buildHostFrame();
    os::Hwnd fine = nullptr;
    std::vector<os::Hwnd> windows{frame.main};
    ncbridge::state.hostMainWindow = frame.main;
    // Only the low bit of each of these two bytes counts, so the layout is always 1 or 2.
    ncbridge::state.mappingEnabled = in.byte() & 1;
    ncbridge::state.hostLayout = 1 + (in.byte() & 1);

    // At most 48 operations, and none once the input is used up; an operation that runs out of
    // bytes mid-way reads zeros, so its text comes out empty.
    for (int op = 0; op < 48 && !in.empty(); ++op) {
        switch (in.byte() % 9) {
        case 0:
            windows.push_back(child(frame.statusDialog, "Static", in.text(80)));
            break;
        case 1: {
            const std::uint8_t pick = in.byte();
            // Bytes 0 to 191 (three in four) take a known panel caption, `pick % 6`; the rest take
            // fuzzed text.
            const std::string caption = pick < 192 ? panelCaptions[pick % 6] : in.text(80);
            os::Hwnd button = child(frame.jogPanel, "Button", caption);
            os::sendMessageA(button, os::bmSetCheck, in.byte() & 1, 0);
            windows.push_back(button);
            break;
        }
        case 2:
            windows.push_back(child(frame.positionPanel, "msctls_trackbar32", "Slider1"));
            break;
        case 3:
            windows.push_back(
                child(frame.positionPanel, in.byte() & 1 ? "Static" : "Edit", in.text(80)));
            break;
        case 4:
            // The fine-jog window is made only once; later case 4 operations add children to the
            // same window.
            if (fine == nullptr) {
                fine = os::createWindowExA(0, "#32770", "微调", os::wsPopup | os::wsVisible, 0, 0,
                                           10, 10, nullptr, 0, nullptr, nullptr);
                windows.push_back(fine);
            }
            windows.push_back(child(fine, in.byte() & 1 ? "Static" : "Button", in.text(80)));
            break;
        case 5: {
            // Index 0 is the main window, so the list is never empty; destroyed windows stay in
            // it, so reports may name a window that is gone.
            os::Hwnd window = windows[in.byte() % windows.size()];
            SetPcState(window, reportKinds[in.byte() % std::size(reportKinds)]);
            break;
        }
        case 6:
            GetMaState();
            break;
        case 7: // a window the library may hold goes away
            // Index 0 is never destroyed: with 4 windows and byte 7, 1 + 7 % 3 picks index 2.
            if (windows.size() > 1) {
                os::destroyWindow(windows[1 + in.byte() % (windows.size() - 1)]);
            }
            break;
        default:
            GetMaStep();
            break;
        }
    }
    // Both readers run once more over the final tree before the library detaches.
    GetMaState();
    GetMaStep();
    ncbridge::libraryDetach();
    return 0;
}

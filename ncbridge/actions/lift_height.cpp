// Key 8: sets the work coordinate of the current point on Z to the lift height the host uses for
// its return-to-zero move. Layout 1 shows the height on a settings page and takes the coordinate
// itself; layout 2 keeps it in the parameter list and takes an offset.
#include "ncbridge/actions/axis_keys.h"
#include "ncbridge/actions/coordinate_dialogs.h"
#include "ncbridge/actions/parameter_read.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/window_paths.h"
#include "os/window.h"

namespace ncbridge {

namespace {

constexpr int liftItemId = 4643;
constexpr int pagesTried = 2;
constexpr int axisZ = 2;
constexpr const char* liftLabel = "执行“回零”动作时，刀的上抬高度(相对于工件原点)。";

// The page under the lower split pane that holds item 4643, then the field after its label.
os::Hwnd findLiftField() {
    os::Hwnd pane = findHostWindow(HostPath::lowerPane);
    os::Hwnd item = nullptr;
    os::Hwnd page = nullptr;
    for (int i = 0; i < pagesTried && item == nullptr; ++i) {
        page = findChild(pane, page, "#32770", nullptr);
        if (page == nullptr) {
            return nullptr;
        }
        item = os::getDlgItem(page, liftItemId);
    }
    os::Hwnd label = findChild(item, nullptr, "Static", liftLabel);
    return label == nullptr ? nullptr : findChild(item, label, "Edit", nullptr);
}

void liftHeightLayout1() {
    os::Hwnd liftField = findLiftField();
    if (liftField == nullptr) {
        return;
    }
    text::WindowText height;
    if (text::readWindowTextByMessage(liftField, height) == 0) {
        return;
    }
    openPositionDialog();
    os::Hwnd dialog = waitForDialog(pointDialogCaption);
    if (dialog == nullptr) {
        return;
    }
    // The height goes over as the host shows it.
    if (os::Hwnd field = nthChild(dialog, "Edit", axisZ)) {
        replaceFieldText(field, height);
    }
    confirmDialog(dialog);
}

void liftHeightLayout2() {
    if (!state.paramValueCached) {
        readParameterLiftHeight();
    }
    openPositionDialog();
    os::Hwnd dialog = waitForOffsetDialog();
    const double z = parseSignedNumber(positionTexts[axisZ]);
    if (dialog == nullptr) {
        return;
    }
    if (os::Hwnd field = findOffsetField(dialog, axisZ + 1)) {
        writeNumber(field, z - state.offsetFieldValues[axisZ] - state.paramValue);
    }
    confirmDialog(dialog);
}

} // namespace

void liftHeightKey() {
    if (state.hostLayout == 1) {
        liftHeightLayout1();
    } else {
        liftHeightLayout2();
    }
}

} // namespace ncbridge

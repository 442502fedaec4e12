// NcStudio's dialogs told apart by their standard buttons: a No or Yes button makes a Yes/No
// box, a Cancel or OK button an OK/Cancel box. No is looked for first, so Yes/No/Cancel is a
// Yes/No box.
#include "hostlink/binding.h"
#include "hostlink/discovery.h"

#include "os/window.h"

namespace hostlink {

namespace {

constexpr int idOk = 1;
constexpr int idCancel = 2;
constexpr int idYes = 6;
constexpr int idNo = 7;

constexpr int yesNoState = 128;
constexpr int okCancelState = 64;

struct ButtonState {
    int id;
    int state;
};
constexpr ButtonState buttonStates[] = {
    {idNo, yesNoState}, {idCancel, okCancelState}, {idYes, yesNoState}, {idOk, okCancelState}};

} // namespace

int ClassifyDialog(os::Hwnd window) {
    for (const ButtonState& b : buttonStates) {
        if (os::getDlgItem(window, b.id) != nullptr) {
            SetHostState(window, b.state);
            return 1;
        }
    }
    return 0;
}

int ExamineDialog(DiscoveryState& state, os::Hwnd window) {
    // A dialog is classified once while it stays up.
    if (window == state.lastExaminedWindow) {
        return 0;
    }
    state.lastExaminedWindow = window;
    return ClassifyDialog(window);
}

} // namespace hostlink

#include "library_fixture.h"

#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/lifecycle.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/window.h"

namespace ncbridge_test {

namespace {

os::LResult OS_WINAPI plainProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                os::LParam lParam) {
    return os::defWindowProcA(window, message, wParam, lParam);
}

} // namespace

void PrintTo(const Posted& posted, std::ostream* out) {
    *out << ossim::windowLabel(posted.window) << " " << ossim::messageName(posted.message)
         << " w=" << posted.wParam << " l=0x" << std::hex << posted.lParam << std::dec;
}

std::vector<Posted> postedSince(std::size_t mark) {
    std::vector<Posted> result;
    for (const ossim::Event& event : ossim::eventsSince(mark)) {
        if (event.kind == ossim::EventKind::post) {
            result.push_back(Posted{event.window, event.message, event.wParam,
                                    static_cast<std::uint32_t>(event.lParam)});
        }
    }
    return result;
}

std::vector<os::Hwnd> clickedSince(std::size_t mark) {
    std::vector<os::Hwnd> out;
    for (const Posted& p : postedSince(mark)) {
        if (p.message == os::bmClick) {
            out.push_back(p.window);
        }
    }
    return out;
}

std::string logSince(std::size_t mark) {
    return ossim::formatEvents(ossim::eventsSince(mark));
}

os::Hwnd addChild(os::Hwnd parent, const char* className, const char* caption, int id,
                  unsigned long style) {
    return os::createWindowExA(0, className, caption, os::wsChild | os::wsVisible | style, 0, 0, 10,
                               10, parent, id, nullptr, nullptr);
}

os::Hwnd addRadio(os::Hwnd parent, const char* caption, bool checked) {
    os::Hwnd radio = addChild(parent, "Button", caption, 0, os::bsAutoRadioButton);
    os::sendMessageA(radio, os::bmSetCheck, checked ? os::bstChecked : os::bstUnchecked, 0);
    return radio;
}

void addJogButtons(os::Hwnd panel, os::Hwnd (&out)[6]) {
    const char* captions[] = {"X-", "X+", "Y-", "Y+", "Z-", "Z+"};
    for (int i = 0; i < 6; ++i) {
        out[i] = addChild(panel, "Button", captions[i]);
    }
}

void setText(os::Hwnd window, const char* text) {
    os::setWindowTextA(window, text);
}

HostTree buildHostTree() {
    // "HostFrame": plain top-level windows the tests open beside the host.
    os::registerClassA(os::WindowClass{0, plainProc, "HostFrame"});
    return simhost::buildHostFrame();
}

void LibraryTest::SetUp() {
    ncbridge::libraryAttach();
    host = buildHostTree();
}

void LibraryTest::TearDown() {
    ncbridge::libraryDetach();
}

void LibraryTest::bindHost() {
    addJogButtons(host.jogPanel, jog);
    SetVer(0);
    UnHook();
    installhook(host.main);
    EnableMap(1);
    mark = ossim::eventCount();
}

} // namespace ncbridge_test

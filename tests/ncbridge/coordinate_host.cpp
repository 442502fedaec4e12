/*
 * Simulates the host program for the coordinate tests. The constructor starts a thread that enters
 * a second simulated process, builds the window tree, subclasses the position buttons and the main
 * window, then pumps messages. The constructor blocks on built_ until the tree and the message
 * queue exist, and the destructor posts WM_QUIT and joins the thread. The static window procedures
 * reach the instance through the file-level current pointer, so one host lives at a time.
 * Right-clicks open the coordinate dialog, Alt+O then R opens the parameter window, and the values
 * the test thread reads are kept in atomics.
 */
#include "coordinate_host.h"

#include "os/kernel.h"
#include "os/messages.h"
#include "os/process.h"
#include "os/sim/sim.h"
#include "os/window.h"

#include <cstdint>
#include <cstring>

namespace ncbridge_test {

namespace {

// Set by the constructor and cleared by the destructor. The static window procedures use it in
// place of a this pointer, because their signature carries no instance pointer.
CoordinateHost* current = nullptr;

// The label that marks the lift-height item. build puts a decoy Edit before it and the real height
// field after it.
constexpr const char* liftLabel = "执行“回零”动作时，刀的上抬高度(相对于工件原点)。";

// Creates a visible popup top-level window with no owner. Both the coordinate dialog and the
// parameter window are made this way.
os::Hwnd topLevel(const char* className, const char* caption) {
    return os::createWindowExA(0, className, caption, os::wsPopup | os::wsVisible, 0, 0, 300, 200,
                               nullptr, 0, nullptr, nullptr);
}

} // namespace

CoordinateHost::CoordinateHost(CoordinateHostOptions options) : options_(std::move(options)) {
    current = this;
    // run enters this process before building, so the windows and memory the host thread creates
    // belong to it. Tests rely on this when they call liveAllocations(process()).
    process_ = ossim::createProcess("C:\\NcStudio\\NcStudio.exe");
    // A manual-reset event that starts unsignalled. run sets it once the tree is built and the
    // thread's queue exists.
    built_ = os::createEventA(nullptr, 1, 0, nullptr);
    thread_ = os::createThread(nullptr, 0, run, this, 0, &threadId_);
    // Waits without a limit, so the constructor would hang if build never returned.
    os::waitForSingleObject(built_, os::infinite);
}

CoordinateHost::~CoordinateHost() {
    // WM_QUIT makes getMessageA return 0, which ends the pump. Posting by thread id works because
    // run created the queue before it signalled built_.
    os::postThreadMessageA(threadId_, os::wmQuit, 0, 0);
    // The thread is joined before current is cleared, because messages still being handled reach
    // the static procedures through current.
    os::waitForSingleObject(thread_, os::infinite);
    os::closeHandle(thread_);
    os::closeHandle(built_);
    current = nullptr;
}

os::Dword OS_WINAPI CoordinateHost::run(void* self) {
    auto* host = static_cast<CoordinateHost*>(self);
    ossim::enterProcess(host->process_);
    ossim::nameThread("NcStudio");
    host->build();
    os::Msg msg{};
    os::peekMessageA(&msg, nullptr, 0, 0, os::pmNoRemove); // the queue exists before anyone posts
    os::setEvent(host->built_);
    // getMessageA returns -1 on error and 0 on WM_QUIT, and the > 0 test ends the loop on either.
    while (os::getMessageA(&msg, nullptr, 0, 0) > 0) {
        os::translateMessage(&msg);
        os::dispatchMessageA(&msg);
    }
    // The next host of the same test must not find this one's windows by their captions.
    for (os::Hwnd window :
         {host->dialog_.load(), host->parameterWindow_.load(), host->tree_.main}) {
        // The dialog and parameter window stay null if they were never opened, and the parameter
        // window may already be gone after its WM_CLOSE, so each handle is checked first.
        if (window != nullptr && os::isWindow(window)) {
            os::destroyWindow(window);
        }
    }
    return 0;
}

void CoordinateHost::build() {
    os::initCommonControls();
    tree_ = buildHostTree();
    for (int axis = 0; axis < 3; ++axis) {
        positionButtons_[axis] =
            addChild(tree_.positionPanel, "Button", options_.positions[axis].c_str());
        // All three buttons share the Button class procedure, so keeping the original from the
        // last subclassing serves every one of them.
        buttonBase_ = os::setWindowProc(positionButtons_[axis], positionProc);
    }
    // mainProc watches the Alt+O, R key sequence that opens the parameter window.
    mainBase_ = os::setWindowProc(tree_.main, mainProc);
    if (options_.jogControls) {
        addJogButtons(tree_.jogPanel, jogButtons_);
        addRadio(tree_.jogPanel, "连续(&J)", true);
        statusTexts_[0] = addChild(tree_.statusDialog, "Static", "点动");
        statusTexts_[1] = addChild(tree_.statusDialog, "Static", "空闲");
    }

    // Settings pages under the lower split pane; the last holds the lift height.
    os::Hwnd lowerPane = os::getParent(tree_.jogPanel);
    // Each extra page is a dialog holding an Edit with id 4000. The tests show that the height is
    // looked for among the first two pages only, so a value of 2 pushes the height page out of
    // reach.
    for (int page = 0; page < options_.pagesBeforeLift; ++page) {
        os::Hwnd otherPage = addChild(lowerPane, "#32770", "");
        addChild(otherPage, "Edit", "1.0", 4000);
    }
    os::Hwnd liftPage = addChild(lowerPane, "#32770", "");
    // The item with id 4643 holds the decoy Edit, the label and then the height field, in that
    // window order.
    os::Hwnd item = addChild(liftPage, "AfxWnd42", "", 4643);
    addChild(item, "Edit", "99.9"); // before the label: not the field
    addChild(item, "Static", liftLabel);
    // This is the field key 8 reads in layout 1. An empty text makes the library open no dialog.
    addChild(item, "Edit", options_.liftHeight.c_str());
}

os::LResult OS_WINAPI CoordinateHost::positionProc(os::Hwnd window, unsigned message,
                                                   os::WParam wParam, os::LParam lParam) {
    // The dialog opens on the host thread inside the button-up message, so the delay blocks the
    // host's whole message pump.
    if (message == os::wmRButtonUp) {
        ++current->rightClicks_;
        current->openDialog();
    }
    return os::callWindowProcA(current->buttonBase_, window, message, wParam, lParam);
}

void CoordinateHost::openDialog() {
    // A negative delay simulates a dialog that never opens. positionProc has already counted the
    // click.
    if (options_.dialogDelayMs < 0) {
        return;
    }
    // The host takes its time; meanwhile it answers nothing, as a busy program would not.
    os::sleep(static_cast<os::Dword>(options_.dialogDelayMs));
    // Layout 1 gets the point dialog caption, and layout 2 gets one of two offset captions by
    // offsetVariant. The tests check that the library sets state.offsetDialogVariant from the
    // caption it finds.
    const char* caption = options_.layout == 1          ? "设置当前点工件坐标"
                          : options_.offsetVariant == 0 ? "设置工件坐标与原点偏置"
                                                        : "偏置设置";
    os::Hwnd dialog = topLevel("#32770", caption);
    // Edit ids start at 1000 and follow the order of options_.dialogFields. dialogFieldTexts
    // enumerates them in this same window order.
    int id = 1000;
    for (const std::string& text : options_.dialogFields) {
        addChild(dialog, "Edit", text.c_str(), id++);
    }
    addChild(dialog, "Button", "确定", os::idOk);
    // dialog_ is set only after every child exists, so a test thread that sees a non-null dialog
    // finds all of its fields.
    dialog_ = dialog;
}

os::LResult OS_WINAPI CoordinateHost::mainProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                               os::LParam lParam) {
    // A system key-down of 'O' arms the following R, and any other system key disarms it.
    // menuOpen_ is touched only on the host thread.
    if (message == os::wmSysKeyDown) {
        current->menuOpen_ = wParam == 'O';
    } else if (message == os::wmKeyDown && wParam == 'R' && current->menuOpen_) {
        current->menuOpen_ = false;
        current->openParameterWindow();
    }
    return os::callWindowProcA(current->mainBase_, window, message, wParam, lParam);
}

void CoordinateHost::openParameterWindow() {
    // Counted before the parameterWindowOpens check, so tests see the attempt even when no window
    // appears.
    ++parameterOpenings_;
    if (!options_.parameterWindowOpens) {
        return;
    }
    // Closes on WM_CLOSE, as the host's parameter window does.
    os::Hwnd window = topLevel("HostFrame", "参数");
    // The list has id 1. Column 0 holds the row names p0, p1 and so on, and subitem 2 holds the
    // option text, which is where the lift height is read from row 19.
    os::Hwnd list = addChild(window, "SysListView32", "", 1);
    for (std::size_t row = 0; row < options_.parameters.size(); ++row) {
        std::string name = "p" + std::to_string(row);
        os::LvItemA item{};
        item.mask = os::lvifText;
        item.iItem = static_cast<int>(row);
        item.pszText = name.data();
        os::sendMessageA(list, os::lvmInsertItemA, 0, reinterpret_cast<os::LParam>(&item));
        std::string value = options_.parameters[row];
        item.iSubItem = 2;
        item.pszText = value.data();
        // The same record is reused for subitem 2. For LVM_SETITEMTEXT, wParam carries the row
        // index.
        os::sendMessageA(list, os::lvmSetItemTextA, row, reinterpret_cast<os::LParam>(&item));
    }
    // The list is subclassed only when a fill byte is set, so otherwise it answers item-text reads
    // normally.
    if (options_.unterminatedFill != 0) {
        listBase_ = os::setWindowProc(list, listProc);
    }
    parameterWindow_ = window;
}

// A list that fills the reader's whole text block and leaves out the terminating zero.
os::LResult OS_WINAPI CoordinateHost::listProc(os::Hwnd window, unsigned message, os::WParam wParam,
                                               os::LParam lParam) {
    // Every LVM_GETITEMTEXTA is answered by writing the block directly. The default handler is
    // never called, and 64 is returned as the text length.
    if (message == os::lvmGetItemTextA) {
        current->answerUnterminated(lParam);
        return 64;
    }
    return os::callWindowProcA(current->listBase_, window, message, wParam, lParam);
}

void CoordinateHost::answerUnterminated(os::LParam itemAddress) {
    // The current simulated process, which run entered, holds the record the reader allocated.
    // This handle lets the record be read and the text buffer be written at the addresses the
    // reader supplied.
    os::Handle self =
        os::openProcess(os::processVmRead | os::processVmWrite | os::processVmOperation, 0,
                        os::getCurrentProcessId());
    // 40 bytes cover the 32-bit item record past pszText, which sits at offset 20.
    unsigned char item[40] = {};
    auto* at = reinterpret_cast<void*>(static_cast<std::uintptr_t>(itemAddress));
    os::readProcessMemory(self, at, item, sizeof item, nullptr);
    std::uint32_t text = 0;
    std::memcpy(&text, item + 20, 4); // pszText of the 32-bit record (little-endian)
    // The block is 64 copies of the fill byte with no zero, and the first byte is set to '2'. With
    // fill '0', a reader that cuts the block to 63 bytes gets "2" followed by 62 zeros.
    std::string fill(64, options_.unterminatedFill);
    fill[0] = '2';
    os::writeProcessMemory(self, reinterpret_cast<void*>(std::uintptr_t{text}), fill.data(), 64,
                           nullptr);
    os::closeHandle(self);
}

std::vector<std::string> CoordinateHost::dialogFieldTexts() const {
    std::vector<std::string> texts;
    os::Hwnd dialog = dialog_.load();
    if (dialog == nullptr) {
        return texts;
    }
    // Each search starts after the previous Edit, so the texts come back in window order. The
    // result is empty when no dialog has opened. Texts longer than 399 bytes are cut.
    for (os::Hwnd field = os::findWindowExA(dialog, nullptr, "Edit", nullptr); field != nullptr;
         field = os::findWindowExA(dialog, field, "Edit", nullptr)) {
        char buffer[400] = {};
        os::getWindowTextA(field, buffer, sizeof buffer);
        texts.emplace_back(buffer);
    }
    return texts;
}

} // namespace ncbridge_test

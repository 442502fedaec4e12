// The About dialog (caption before and after a host version was read, logo, re-pair button) and
// the autorun value (written, denied silently, a failed write told).
#include "tests/app/app_fixture.h"

#include "app/resource_ids.h"
#include "os/dialog.h"
#include "os/message_box.h"
#include "os/messages.h"
#include "os/sim/message_boxes.h"
#include "os/sim/shell.h"
#include "os/window.h"
#include "sim/host_process.h"
#include "sim/host_program.h"

namespace {

using apptest::logOf;
using ossim::EventKind;
using Lines = std::vector<std::string>;

// Each test here reads the autorun value from this key under the name "Jogbridge".
const std::string runKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Tests decide whether About is open by finding a window with this caption.
const char* const aboutCaption = "QuellanQLN-JW40 驱动:V2.33";

class AboutAutorun : public apptest::AppTest {
protected:
    // Opens About from the tray menu at `at`; its window once it is there.
    os::Hwnd OpenAbout(std::uint64_t at) {
        // Runs to `at`, makes every shown menu pick the About command, and right-clicks tray icon
        // 128. One more millisecond lets the program's thread act. The result is null when no
        // window has the caption.
        RunUntil(at);
        ossim::setMenuRule([](const ossim::MenuShown&) { return app::commandAbout; });
        EXPECT_TRUE(ossim::mouseOnTrayIcon(app::MainWindow(), 128, os::wmRButtonUp));
        RunUntil(at + 1);
        return os::findWindowA(nullptr, aboutCaption);
    }

    static std::string textOf(os::Hwnd window) {
        // Zero-filled so that a failed read returns an empty string.
        char text[256] = {};
        os::getWindowTextA(window, text, sizeof text);
        return text;
    }
};

TEST_F(AboutAutorun, AutorunHoldsTheExecutablesPath) {
    StartApp();
    auto value = ossim::registryValue(runKey, "Jogbridge");
    ASSERT_TRUE(value);
    // Type 1 is a string value.
    EXPECT_EQ(value->type, 1u);
    // Thirteen characters plus the zero make 14 bytes, so the stored size includes the terminator.
    EXPECT_EQ(value->data, std::string("Jogbridge.exe", 14)); // with its terminating zero
    EXPECT_TRUE(ossim::messageBoxes().empty());
}

TEST_F(AboutAutorun, AutorunWithoutRightsIsSkippedSilently) {
    // Set before the program starts, so its own open of the Run key is the one denied.
    ossim::denyRegistryAccess(runKey, 0x20006);
    StartApp();
    EXPECT_FALSE(ossim::registryValue(runKey, "Jogbridge"));
    EXPECT_TRUE(ossim::messageBoxes().empty());
    // Start-up went on: the status timer runs.
    EXPECT_EQ(logOf({EventKind::timer}).size(), 1u);
    EXPECT_EQ(ossim::openRegistryKeys(), 0u);
}

TEST_F(AboutAutorun, AutorunWriteFailureIsToldAndStartUpGoesOn) {
    // Only the first regSetValueExA call fails, so the program's single autorun write is the one
    // hit.
    ossim::failCalls("regSetValueExA", 1);
    StartApp();
    EXPECT_FALSE(ossim::registryValue(runKey, "Jogbridge"));
    auto boxes = ossim::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "系统参数错误,不能随系统启动");
    EXPECT_EQ(boxes[0].caption, std::optional<std::string>("Jogbridge"));
    EXPECT_EQ(boxes[0].type, os::mbOk);
    EXPECT_EQ(boxes[0].owner, app::MainWindow());
    EXPECT_EQ(logOf({EventKind::timer}).size(), 1u);
    EXPECT_EQ(ossim::openRegistryKeys(), 0u); // the key is closed all the same
}

TEST_F(AboutAutorun, SecondStartFromAnotherPathKeepsTheFirstPath) {
    StartApp();
    contract::Task other{[] {
        ossim::enterProcess(ossim::createProcess("D:\\Copy\\Jogbridge.exe"));
        return static_cast<os::Dword>(app::RunDriverApp());
    }};
    // The second instance returns 0 without rewriting the value; the log holds the first start's
    // registry event only.
    EXPECT_EQ(contract::joinTask(contract::startTask(other)), 0u);
    EXPECT_EQ(ossim::registryValue(runKey, "Jogbridge")->data, std::string("Jogbridge.exe", 14));
    EXPECT_EQ(logOf({EventKind::registry}).size(), 1u);
}

TEST_F(AboutAutorun, AutorunWritesOnlyAWholePath) {
    struct Case {
        std::string exePath;
        bool written;
    };
    // Lengths around the limit: 3 + 250 + 6 = 259 bytes is written, 260 with its zero; 3 + 260 + 6
    // = 269 is not. The empty path also gets the failure message.
    const Case cases[] = {
        {"C:\\Program Files\\Jogbridge\\Jogbridge.exe", true},
        {"C:\\" + std::string(250, 'j') + "\\J.exe", true},  // 259 bytes: fits with its zero
        {"C:\\" + std::string(260, 'j') + "\\J.exe", false}, // cut to fit: no such program
        {"", false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty registry, message-box list and event log.
        ossim::resetWorld();
        contract::Task run{[&] {
            ossim::enterProcess(ossim::createProcess(c.exePath));
            return static_cast<os::Dword>(app::RunDriverApp());
        }};
        os::Handle thread = contract::startTask(run);
        // Ten virtual milliseconds cover start-up, including the autorun write, before the exit
        // request.
        RunUntil(10);
        app::RequestExit();
        EXPECT_EQ(contract::joinTask(thread), 0u);
        auto value = ossim::registryValue(runKey, "Jogbridge");
        // Printing the path length labels which case failed.
        EXPECT_EQ(value.has_value(), c.written) << c.exePath.size();
        if (value) {
            EXPECT_EQ(value->data, c.exePath + '\0');
        }
        auto boxes = ossim::messageBoxes();
        ASSERT_EQ(boxes.size(), c.written ? 0u : 1u) << c.exePath.size();
        if (!c.written) {
            EXPECT_EQ(boxes[0].text, "系统参数错误,不能随系统启动");
        }
        // Workers are stopped before the next resetWorld, so no thread from one case runs into the
        // next.
        pendant::StopWorkers();
    }
}

TEST_F(AboutAutorun, AboutShowsTheCaptionLogoAndStaysOpenForRepairing) {
    StartApp(); // no receiver
    os::Hwnd about = OpenAbout(100);
    ASSERT_NE(about, nullptr);
    // Before any host version is read, item 1005 shows the base caption alone.
    EXPECT_EQ(textOf(os::getDlgItem(about, 1005)), "Quellan无线手轮JW40驱动 维宏系统专用");
    EXPECT_EQ(textOf(os::getDlgItem(about, 1000)), "重新配对");
    EXPECT_EQ(textOf(os::getDlgItem(about, os::idOk)), "确定");

    os::Hwnd logo = os::getDlgItem(about, 1007);
    auto style = static_cast<unsigned long>(os::getWindowLongA(logo, os::gwlStyle));
    // The low four style bits hold the static control's kind, which must be bitmap; the image is
    // also centred.
    EXPECT_EQ(style & 0x0F, os::ssBitmap);
    EXPECT_EQ(style & os::ssCenterImage, os::ssCenterImage);
    bool logoSet = false;
    // The last STM_SETIMAGE sent to the logo decides, and its lParam must be the bitmap loaded
    // from resource 140.
    for (const ossim::Event& e : ossim::events()) {
        if (e.kind == EventKind::send && e.window == logo && e.message == os::stmSetImage) {
            logoSet = ossim::resourceIdOf(reinterpret_cast<const void*>(e.lParam)) == 140;
        }
    }
    EXPECT_TRUE(logoSet);

    // "重新配对" without a receiver: the download command's own message; About stays open.
    os::sendMessageA(os::getDlgItem(about, 1000), os::bmClick, 0, 0);
    RunUntil(200);
    auto boxes = ossim::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "请插入USB!");
    // The message box is owned by About, not by the main window, and About is still the window
    // under its caption.
    EXPECT_EQ(boxes[0].owner, about);
    EXPECT_EQ(os::findWindowA(nullptr, aboutCaption), about);

    // The timer and status checks go on while About is open.
    std::size_t mark = ossim::eventCount();
    RunUntil(1000);
    EXPECT_EQ(logOf({EventKind::post}, mark).size(), 2u); // WM_STATUS_CHECK at 400 and 800

    os::postMessageA(about, os::wmCommand, os::idOk, 0);
    RunUntil(1010);
    EXPECT_EQ(os::findWindowA(nullptr, aboutCaption), nullptr);
    // No host was read, so the caption the host link keeps stays at the base text.
    EXPECT_EQ(hostlink::hostCaption, "Quellan无线手轮JW40驱动 维宏系统专用");
}

TEST_F(AboutAutorun, AboutShowsTheHostVersionOnceRead) {
    const char* path = "C:\\Program Files\\Weihong\\NcStudio\\NcStudio.exe";
    // Puts 8 in the high word of the product version, which the caption shows as "V8".
    ossim::setFileProductVersion(path, 8u << 16);
    // The host is started and brought to the front, and the receiver is plugged, before the
    // program starts, so its status check at 400 finds them.
    simhost::HostProgram host({2, simhost::HostOptions{}, simhost::ncStudioProcess(path)});
    ASSERT_TRUE(host.start());
    os::setForegroundWindow(host.windows().main);
    PlugReceiver();
    StartApp();
    os::Hwnd about = OpenAbout(500); // the check at 400 has read the version
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(textOf(os::getDlgItem(about, 1005)),
              "Quellan无线手轮JW40驱动 维宏系统专用->Ncstudio V8");

    // With a receiver, "重新配对" sends the download command.
    os::sendMessageA(os::getDlgItem(about, 1000), os::bmClick, 0, 0);
    RunUntil(600);
    auto boxes = ossim::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "下载命令成功!");
    // IDCANCEL closes About just as IDOK does.
    os::postMessageA(about, os::wmCommand, os::idCancel, 0);
    RunUntil(610);
    EXPECT_EQ(os::findWindowA(nullptr, aboutCaption), nullptr);
    ExitApp();
    host.stop();
}

TEST_F(AboutAutorun, MissingLogoLeavesTheAreaEmptyWithoutAMessage) {
    StartApp();
    // From here on every loadBitmapA call fails; it is set after start-up so only About's load is
    // hit, and clearFaults undoes it.
    ossim::failCalls("loadBitmapA", -1);
    os::Hwnd about = OpenAbout(100);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(ossim::messageBoxes().empty());
    os::postMessageA(about, os::wmClose, 0, 0); // the close box
    RunUntil(110);
    EXPECT_EQ(os::findWindowA(nullptr, aboutCaption), nullptr);
    ossim::clearFaults();
}

} // namespace

// The status check's look at the foreground: which window becomes the host, the order of the
// library calls that bind it, and the host states its dialogs give, checked every 400 ms.
#include "tests/hostlink/binding_fixture.h"
#include "tests/hostlink/test_host.h"

namespace hostlink_test {
namespace {

using Calls = std::vector<std::string>;

class Discovery : public BindingTest {
protected:
    // One status check with `foreground` in front, then the 400 ms to the next one.
    void check(os::Hwnd foreground) {
        hostlink::CheckForeground(state, foreground);
        os::sleep(400);
    }
    // A top-level window of this test's own thread: another program's, for the host.
    static os::Hwnd otherProgramWindow(const char* caption, const char* className = "#32770") {
        return os::createWindowExA(0, className, caption, os::wsPopup | os::wsVisible, 0, 0, 100,
                                   100, nullptr, 0, nullptr, nullptr);
    }
    // A host bound at time 0 by a check with its main window in front; the calls since then.
    std::size_t bind(TestHost& host) {
        check(host.main());
        EXPECT_EQ(hostlink::hostThreadId.load(), host.threadId());
        return ossim::eventCount();
    }
    static std::string pc(os::Hwnd w, int state) {
        return "SetPcState " + windowId(w) + " " + std::to_string(state);
    }

    hostlink::DiscoveryState state;
};

TEST_F(Discovery, HostIsBoundInTheLibrarysOrderWithItsVersion) {
    struct Case {
        os::Dword productMS; // 0: no version resource
        const char* setVer;
        int flag;
    };
    const Case cases[] = {
        {0x00080005, "SetVer 1", 1}, {0x00050004, "SetVer 0", 0}, {0, "SetVer 0", 0}};
    for (const Case& c : cases) {
        SetUp();
        state = {};
        const std::string exe = "C:\\NcStudio" + std::to_string(c.productMS) + "\\NcStudio.exe";
        if (c.productMS != 0) {
            ossim::setFileProductVersion(exe, c.productMS);
        }
        TestHost host("NcStudio V8.5 - 雕刻机控制系统", exe);
        const std::uint64_t t = ossim::now();
        const std::string at0 = std::to_string(t) + " ", at1 = std::to_string(t + 400) + " ";
        std::size_t mark = ossim::eventCount();
        check(host.main());
        check(host.main());
        const os::Hwnd m = host.main();
        EXPECT_EQ(callsSince(mark), (Calls{
                                        at0 + "load ncbridge1.dll",
                                        at0 + c.setVer,
                                        at0 + "UnHook",
                                        at0 + "installhook " + windowId(m),
                                        at0 + pc(m, 0),
                                        at0 + pc(m, 0),
                                        // The next check finds the host in front.
                                        at1 + "EnableMap 1",
                                        at1 + pc(m, 0),
                                        at1 + pc(m, 0),
                                    }))
            << std::hex << c.productMS;
        EXPECT_EQ(hostlink::hostVersionFlag, c.flag);
        EXPECT_EQ(hostlink::hostWindow.load(), m);
        EXPECT_EQ(hostlink::mappingActive.load(), 1);
        host.stop();
        hostlink::FreeLibraryModule();
    }
}

TEST_F(Discovery, CandidateNeedsTheTitleNoBackslashAndNoStandardDialogClass) {
    struct Case {
        const char* caption;
        const char* className;
        bool bound;
    };
    const Case cases[] = {
        {"NcStudio V8.5 - 雕刻机控制系统", "Afx:NcFrame", true},
        {"NCSTUDIO", "Afx:NcFrame", true},
        {"罗特雕刻机控制系统 V5", "Afx:NcFrame", true},
        {"NcStudio - D:\\jobs\\sign.nc", "Afx:NcFrame", false},
        // 0x5C as the trail byte of a double-byte character is no backslash.
        {"NcStudio \x81\x5C", "Afx:NcFrame", true},
        {"NcStudio", "#32770", false},
        {"记事本", "Afx:NcFrame", false},
    };
    os::registerClassA(os::WindowClass{0, hostFrameProc, "Afx:NcFrame"});
    for (const Case& c : cases) {
        SetUp();
        state = {};
        os::Hwnd w = otherProgramWindow(c.caption, c.className);
        std::size_t mark = ossim::eventCount();
        check(w);
        EXPECT_EQ(hostlink::hostWindow.load() == w, c.bound) << c.caption;
        bool versionRead = false;
        for (const std::string& call : callsSince(mark)) {
            versionRead = versionRead || call.find("SetVer") != std::string::npos;
        }
        EXPECT_EQ(versionRead, c.bound) << c.caption;
        os::destroyWindow(w);
        hostlink::FreeLibraryModule();
    }
}

TEST_F(Discovery, OwnedWindowInFrontBindsItsOwner) {
    TestHost host("NcStudio V8.5");
    os::Hwnd save = host.open("#32770", "另存为");
    check(save);
    EXPECT_EQ(hostlink::hostWindow.load(), host.main());
    EXPECT_EQ(hostlink::hostThreadId.load(), host.threadId());
}

// UnHook answering 0 leaves the host unbound, and the same window is examined again only after
// another one was.
TEST_F(Discovery, RefusedUnbindWaitsForAnotherWindowBeforeTheNextAttempt) {
    TestHost host("NcStudio V8.5");
    os::Hwnd notepad = otherProgramWindow("记事本");
    setResult("UnHook", 0);
    std::size_t mark = ossim::eventCount();
    check(host.main());
    check(host.main());
    setResult("UnHook", 1);
    check(host.main());
    check(notepad);
    check(host.main());
    const os::Hwnd m = host.main();
    EXPECT_EQ(callsSince(mark), (Calls{
                                    "0 SetVer 0",
                                    "0 UnHook",
                                    "1600 SetVer 0",
                                    "1600 UnHook",
                                    "1600 installhook " + windowId(m),
                                    "1600 " + pc(m, 0),
                                    "1600 " + pc(m, 0),
                                }));
}

TEST_F(Discovery, ButtonsTellYesNoFromOkCancel) {
    TestHost host("NcStudio V8.5");
    hostlink::hostThreadId = host.threadId();
    ASSERT_TRUE(hostlink::LoadLibraryModule());
    struct Case {
        std::initializer_list<int> buttons;
        int state; // 0: not a dialog
    };
    const Case cases[] = {{{6, 7}, 128}, {{1, 2}, 64}, {{6, 7, 2}, 128},
                          {{1}, 64},     {{6}, 128},   {{}, 0}};
    for (const Case& c : cases) {
        os::Hwnd box = host.open("#32770", "NcStudio", c.buttons);
        std::size_t mark = ossim::eventCount();
        EXPECT_EQ(hostlink::ClassifyDialog(box), c.state != 0 ? 1 : 0);
        EXPECT_EQ(callsSince(mark), c.state != 0 ? Calls{"0 " + pc(box, c.state)} : Calls{});
        host.close(box);
    }
}

// A host message box in front is classified once while it stays up; the state falls back when
// the main window is in front again, one check sooner than with another window in front.
TEST_F(Discovery, DialogIsClassifiedOnceWhileItStaysUp) {
    TestHost host("NcStudio V8.5");
    std::size_t mark = bind(host);
    os::Hwnd box = host.open("#32770", "NcStudio", {6, 7});
    check(box);
    check(box);
    check(box);
    host.close(box);
    check(host.main());
    check(host.main());
    const os::Hwnd m = host.main();
    EXPECT_EQ(callsSince(mark), (Calls{
                                    "400 EnableMap 1",
                                    "400 " + pc(box, 128),
                                    "1600 " + pc(m, 0),
                                    "2000 " + pc(m, 0),
                                    "2000 " + pc(m, 0),
                                }));
    EXPECT_EQ(hostlink::displayStateBits.load(), 0);
}

TEST_F(Discovery, SpecialWindowSetsItsStateUntilTheSecondCheckAfterItClosed) {
    TestHost host("NcStudio V8.5");
    os::Hwnd notepad = otherProgramWindow("记事本");
    std::size_t mark = bind(host);
    os::Hwnd fine = host.open("Afx:NcFrame", "微调");
    check(notepad);
    EXPECT_EQ(hostlink::displayStateBits.load(), 128);
    check(notepad);
    host.close(fine);
    check(notepad);
    check(notepad);
    const os::Hwnd m = host.main();
    EXPECT_EQ(callsSince(mark), (Calls{
                                    "400 " + pc(fine, 6),
                                    "800 " + pc(fine, 6),
                                    "1600 " + pc(m, 0),
                                }));
    EXPECT_EQ(hostlink::displayStateBits.load(), 0);
}

// Another program's window captioned "参数" never reaches the library or the display, but
// holds the fall-back off for as long as it exists.
TEST_F(Discovery, ParametersWindowOfAnotherProgramOnlyDelaysTheFallBack) {
    TestHost host("NcStudio V8.5");
    os::Hwnd notepad = otherProgramWindow("记事本");
    std::size_t mark = bind(host);
    os::Hwnd parameters = otherProgramWindow("参数");
    check(notepad);
    check(notepad);
    check(notepad);
    os::destroyWindow(parameters);
    check(notepad);
    check(notepad);
    check(notepad);
    const os::Hwnd m = host.main();
    EXPECT_EQ(callsSince(mark), (Calls{"2000 " + pc(m, 0), "2400 " + pc(m, 0)}));
    EXPECT_EQ(hostlink::displayStateBits.load(), 0);
}

TEST_F(Discovery, HostThatIsGoneIsUnboundAtTheNextCheck) {
    TestHost host("NcStudio V8.5");
    os::Hwnd notepad = otherProgramWindow("记事本");
    std::size_t mark = bind(host);
    host.close(host.main());
    check(notepad);
    check(notepad);
    EXPECT_EQ(callsSince(mark), (Calls{"400 UnHook"}));
    EXPECT_EQ(hostlink::hostWindow.load(), nullptr);
    EXPECT_EQ(hostlink::hostThreadId.load(), 0u);
    EXPECT_EQ(hostlink::ForwardKeyEvent(256, 2), 0);
}

} // namespace
} // namespace hostlink_test

// The wrappers: the library loaded by file name at the first call that needs it (and at every
// call while it is missing), each export looked up at each call, a missing one skipped.
#include "tests/hostlink/binding_fixture.h"
#include "tests/hostlink/test_host.h"

namespace hostlink_test {
namespace {

using Binding = BindingTest;

TEST_F(Binding, MissingLibraryIsRetriedAtEveryCallAndPickedUpOnceCopiedIn) {
    ossim::hideModuleFile("ncbridge1.dll", true);
    TestHost host("NcStudio");
    hostlink::hostThreadId = host.threadId();
    hostlink::hostWindow = host.main();
    std::size_t mark = ossim::eventCount();

    int step = 7;
    EXPECT_EQ(hostlink::BindHost(host.main()), 0);
    EXPECT_EQ(hostlink::Unbind(), 0);
    EXPECT_FALSE(hostlink::PollStep(step));
    EXPECT_EQ(step, 7);
    // Even without the library, ForwardKeyEvent answers 1 but requests no frame resend.
    EXPECT_EQ(hostlink::ForwardKeyEvent(256, 2), 1);
    EXPECT_EQ(pendant::frameResend.load(), 0);
    // The four wrapper calls above each try the load again and fail, all at virtual time 0,
    // because the simulated clock does not advance.
    EXPECT_EQ(callsSince(mark), (std::vector<std::string>{
                                    "0 load ncbridge1.dll failed",
                                    "0 load ncbridge1.dll failed",
                                    "0 load ncbridge1.dll failed",
                                    "0 load ncbridge1.dll failed",
                                }));

    ossim::hideModuleFile("ncbridge1.dll", false);
    mark = ossim::eventCount();
    EXPECT_TRUE(hostlink::PollStep(step));
    EXPECT_EQ(step, 3);
    EXPECT_EQ(hostlink::Unbind(), 1);
    // Loaded once, then kept.
    EXPECT_EQ(callsSince(mark),
              (std::vector<std::string>{"0 load ncbridge1.dll", "0 GetMaStep", "0 UnHook"}));
}

// Each export taken out in turn: its wrapper gives its failure value, and what the program
// keeps for itself still changes where it should.
TEST_F(Binding, MissingExportSkipsThatCallOnly) {
    TestHost host("NcStudio");
    struct Case {
        const char* missing;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"installhook",
         [&] {
             EXPECT_EQ(hostlink::BindHost(host.main()), 0);
             EXPECT_EQ(hostlink::hostWindow.load(), nullptr);
         }},
        {"UnHook", [] { EXPECT_EQ(hostlink::Unbind(), 0); }},
        {"GetMaStep",
         [] {
             int step = 9;
             EXPECT_FALSE(hostlink::PollStep(step));
             EXPECT_EQ(step, 9);
         }},
        {"KeyBoardProc",
         [&] {
             hostlink::hostThreadId = host.threadId();
             hostlink::hostWindow = host.main();
             EXPECT_EQ(hostlink::ForwardKeyEvent(256, 2), 1);
             // The resend is still requested when only the library's key call is skipped.
             EXPECT_EQ(pendant::frameResend.load(), 1);
         }},
        {"SetPcState",
         [&] {
             hostlink::hostThreadId = host.threadId();
             hostlink::SetHostState(host.main(), 6);
             // State 6 still sets the display bits to 128 without SetPcState.
             EXPECT_EQ(hostlink::displayStateBits.load(), 128);
         }},
        {"EnableEdit", [] { EXPECT_EQ(hostlink::EnableEdit(5), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        SetUp();
        ossim::hideExport("ncbridge1.dll", c.missing, true);
        std::size_t mark = ossim::eventCount();
        c.check();
        for (const std::string& call : callsSince(mark)) {
            EXPECT_EQ(call.find(c.missing), std::string::npos) << call;
        }
        ossim::hideExport("ncbridge1.dll", c.missing, false);
        hostlink::FreeLibraryModule();
    }
}

TEST_F(Binding, HostIsBoundOnlyWhileTheReceiverIsConnected) {
    TestHost host("NcStudio");
    pendant::link().connected = 0;
    std::size_t mark = ossim::eventCount();
    // With the receiver disconnected, nothing is loaded: the only load in the notes below comes
    // from the next call.
    EXPECT_EQ(hostlink::BindHost(host.main()), 0);
    EXPECT_EQ(hostlink::hostWindow.load(), nullptr);

    pendant::link().connected = 1;
    EXPECT_EQ(hostlink::BindHost(host.main()), 1);
    EXPECT_EQ(hostlink::hostWindow.load(), host.main());
    // Makes installhook refuse, to show that BindHost passes its answer back as 0.
    setResult("installhook", 0);
    os::Hwnd other = host.open("#32770", "NcStudio");
    EXPECT_EQ(hostlink::BindHost(other), 0);
    // Stored before the call, whatever it answers.
    EXPECT_EQ(hostlink::hostWindow.load(), other);
    // One load serves every later call.
    EXPECT_EQ(callsSince(mark), (std::vector<std::string>{
                                    "0 load ncbridge1.dll",
                                    "0 installhook " + windowId(host.main()),
                                    "0 installhook " + windowId(other),
                                }));
}

TEST_F(Binding, HostStateReachesTheLibraryAndTheDisplayBitsOnlyForTheHostsThread) {
    TestHost host("NcStudio");
    hostlink::hostThreadId = host.threadId();
    struct Case {
        int state;
        int displayBits;
    };
    const Case cases[] = {{0, 0}, {2, 128}, {5, 128}, {6, 128}, {32, 32}, {64, 128}, {128, 128}};
    for (const Case& c : cases) {
        // 99 is produced by none of the cases, so each expected value shows that SetHostState
        // wrote the bits. The table maps 0 to 0, 32 to 32 and every other state to 128.
        hostlink::displayStateBits = 99;
        std::size_t mark = ossim::eventCount();
        hostlink::SetHostState(host.main(), c.state);
        EXPECT_EQ(hostlink::displayStateBits.load(), c.displayBits) << c.state;
        std::vector<std::string> calls = callsSince(mark);
        ASSERT_FALSE(calls.empty());
        // The state reaches the library unchanged, as the last call noted.
        EXPECT_EQ(calls.back(),
                  "0 SetPcState " + windowId(host.main()) + " " + std::to_string(c.state));
    }

    // A window of this program's thread, and one that is gone.
    os::Hwnd own = os::createWindowExA(0, "#32770", "参数", os::wsPopup, 0, 0, 10, 10, nullptr, 0,
                                       nullptr, nullptr);
    os::Hwnd gone = host.open("#32770", "微调");
    host.close(gone);
    // Only a window of the bound host's thread counts: one owned by this test's thread and one
    // already destroyed both leave the bits at 32 and make no call.
    for (os::Hwnd w : {own, gone}) {
        hostlink::displayStateBits = 32;
        std::size_t mark = ossim::eventCount();
        hostlink::SetHostState(w, 128);
        EXPECT_EQ(hostlink::displayStateBits.load(), 32);
        EXPECT_TRUE(callsSince(mark).empty());
    }
    // Nothing is bound: a window that is gone still reaches nothing.
    hostlink::hostThreadId = 0;
    std::size_t mark = ossim::eventCount();
    hostlink::SetHostState(gone, 0);
    EXPECT_TRUE(callsSince(mark).empty());
}

} // namespace
} // namespace hostlink_test

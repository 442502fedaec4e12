// Key forwarding: what drops a key event, the minimised host, and whose input is attached to
// the host's thread while the library holds its modifier keys down.
#include "tests/hostlink/binding_fixture.h"
#include "tests/hostlink/test_host.h"
#include "tests/port/port_threads.h"

namespace hostlink_test {
namespace {

class Forwarding : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        host = std::make_unique<TestHost>("NcStudio");
        ASSERT_TRUE(hostlink::LoadLibraryModule());
        ASSERT_EQ(hostlink::BindHost(host->main()), 1);
        hostlink::hostThreadId = host->threadId();
    }
    void TearDown() override {
        host->stop();
        BindingTest::TearDown();
    }

    // Whether the host's thread sees Ctrl down after the calling thread sets it.
    bool hostSharesInput() {
        unsigned char keys[256];
        os::getKeyboardState(keys);
        keys[os::vkControl] = 0x80;
        os::setKeyboardState(keys);
        bool seen = os::sendMessageA(host->main(), askCtrlDown, 0, 0) != 0;
        keys[os::vkControl] = 0;
        os::setKeyboardState(keys);
        return seen;
    }

    std::unique_ptr<TestHost> host;
};

TEST_F(Forwarding, EventIsDroppedWhileLockedOrUnbound) {
    struct Case {
        const char* name;
        int enabled;
        os::ThreadId thread;
    };
    const Case cases[] = {{"locked", 0, host->threadId()}, {"unbound", 1, 0}};
    for (const Case& c : cases) {
        hostlink::pendantEnabled = c.enabled;
        hostlink::hostThreadId = c.thread;
        std::size_t mark = ossim::eventCount();
        EXPECT_EQ(hostlink::ForwardKeyEvent(256, 2), 0) << c.name;
        EXPECT_TRUE(callsSince(mark).empty()) << c.name;
        EXPECT_EQ(pendant::frameResend.load(), 0) << c.name;
    }
}

TEST_F(Forwarding, MinimisedHostIsShownWithoutActivationBeforeTheKey) {
    host->run([&] { os::showWindow(host->main(), os::swMinimize); });
    std::size_t mark = ossim::eventCount();
    EXPECT_EQ(hostlink::ForwardKeyEvent(256, 2), 1);
    EXPECT_EQ(callsSince(mark), (std::vector<std::string>{
                                    "0 show " + windowId(host->main()) + " 4",
                                    "0 KeyBoardProc 256 0x2 host sees Ctrl",
                                }));
    EXPECT_EQ(pendant::frameResend.load(), 1);
}

// The reader thread forwards first and stays attached; then the user-interface thread forwards
// a posted key. Each must have its own input attached to the host's during its call, and only
// the reader stays attached after it.
TEST_F(Forwarding, EveryForwardingThreadIsAttachedDuringItsCall) {
    os::Handle readerForwarded = os::createEventA(nullptr, 0, 0, nullptr);
    os::Handle uiForwarded = os::createEventA(nullptr, 0, 0, nullptr);
    bool readerStillShares = false;
    contract::Task reader{[&]() -> os::Dword {
        pendant::link().readerThreadId = os::getCurrentThreadId();
        hostlink::ForwardKeyEvent(256, 2);
        os::setEvent(readerForwarded);
        os::waitForSingleObject(uiForwarded, os::infinite);
        readerStillShares = hostSharesInput();
        return 0;
    }};
    os::Handle thread = contract::startTask(reader);
    os::waitForSingleObject(readerForwarded, os::infinite);

    std::size_t mark = ossim::eventCount();
    hostlink::ForwardKeyEvent(256, 0x13);
    EXPECT_EQ(callsSince(mark),
              (std::vector<std::string>{"0 KeyBoardProc 256 0x13 host sees Ctrl"}));
    EXPECT_FALSE(hostSharesInput()) << "the user-interface thread stayed attached";

    os::setEvent(uiForwarded);
    contract::joinTask(thread);
    EXPECT_TRUE(readerStillShares) << "the reader lost its attachment";
    os::closeHandle(readerForwarded);
    os::closeHandle(uiForwarded);
}

} // namespace
} // namespace hostlink_test

// A thread the world has not met yet (one the program made without the port) joins it on its
// first port call, before that call looks at anything: while it waits for its turn the world
// may change, and the call must see the world as it is when the turn comes.
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/sim.h"
#include "os/sim/world.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::size_t knownThreads() {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex, ossim::World::Bookkeeping{});
    return world.threads().size();
}

TEST(Registration, FirstCallOfANewThreadSeesTheWorldOfItsTurn) {
    struct Case {
        const char* call;
        int (*run)(os::Hwnd window);
    };
    const Case cases[] = {
        {"getWindowTextA",
         [](os::Hwnd w) {
             char text[64] = "unread";
             return os::getWindowTextA(w, text, sizeof text);
         }},
        {"setWindowTextA", [](os::Hwnd w) { return os::setWindowTextA(w, "late"); }},
        {"sendMessageA",
         [](os::Hwnd w) {
             return static_cast<int>(os::sendMessageA(w, os::wmGetTextLength, 0, 0));
         }},
    };
    // In wake order this thread keeps the baton until it sleeps; a seed could hand it over first.
    ossim::setScheduleSeed(std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        os::Hwnd window = os::createWindowExA(0, "Static", "before", os::wsPopup, 0, 0, 10, 10,
                                              nullptr, 0, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        const std::size_t before = knownThreads();
        std::atomic<int> result{-1};
        std::thread stranger([&] { result = c.run(window); });
        // It waits for the baton, which this thread holds.
        while (knownThreads() == before) {
            std::this_thread::yield();
        }
        os::destroyWindow(window);
        os::sleep(10); // its turn
        stranger.join();
        EXPECT_EQ(result, 0);
    }
}

} // namespace

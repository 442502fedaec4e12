// Every binding test starts from the program's state at start-up: library not loaded, no host,
// the receiver connected and the pendant enabled; the stand-in library beside the test.
#pragma once

#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/module.h"
#include "os/sim/sim.h"
#include "pendant/display.h"
#include "pendant/link.h"
#include "tests/hostlink/fake_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hostlink_test {

class BindingTest : public testing::Test {
protected:
    void SetUp() override {
        // The world's reset unloaded whatever the last test loaded.
        hostlink::libraryModule = nullptr;
        hostlink::hostWindow = nullptr;
        hostlink::hostThreadId = 0;
        hostlink::pendantEnabled = 1;
        hostlink::displayStateBits = 0;
        hostlink::mappingActive = 0;
        hostlink::hostModulePath.clear();
        hostlink::hostVersionFlag = 0;
        hostlink::hostCaption = hostlink::defaultHostCaption;
        pendant::link().connected = 1;
        pendant::link().readerThreadId = 0;
        pendant::frameResend = 0;
    }
    void TearDown() override { hostlink::FreeLibraryModule(); }

    // The stand-in library's result for one of its exports (loads it).
    static void setResult(const char* exportName, int value) {
        ASSERT_TRUE(hostlink::LoadLibraryModule());
        using SetResult = void (*)(const char*, int);
        auto set = reinterpret_cast<SetResult>(
            os::getProcAddress(hostlink::libraryModule.load(), "fakeSetResult"));
        ASSERT_NE(set, nullptr);
        set(exportName, value);
    }

    // The notes and module loads since `mark`, each as "time text".
    static std::vector<std::string> callsSince(std::size_t mark) {
        std::vector<std::string> out;
        for (const ossim::Event& e : ossim::eventsSince(mark)) {
            if (e.kind == ossim::EventKind::note || e.kind == ossim::EventKind::module ||
                e.kind == ossim::EventKind::show) {
                std::string text = e.text;
                if (e.kind == ossim::EventKind::show) {
                    text = "show " + windowId(e.window) + " " + std::to_string(e.wParam);
                }
                out.push_back(std::to_string(e.time) + " " + text);
            }
        }
        return out;
    }
};

} // namespace hostlink_test

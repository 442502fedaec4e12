// The program end to end on the simulated platform: NcStudio (the simulated host program) in a
// process of its own, the pendant's receiver on the HID bus, the real ncbridge1 loaded by file
// name, and the program's start-up, status checks and shut-down driven as its main window does:
// the receiver opened and the library loaded at start, the poll thread running, and every
// 400 ms a status check that reopens the receiver if needed and examines the foreground.
#pragma once

#include "hostlink/binding.h"
#include "hostlink/discovery.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/sim/event_log.h"
#include "os/sim/hid_bus.h"
#include "os/sim/sim.h"
#include "os/window.h"
#include "pendant/display.h"
#include "pendant/link.h"
#include "sim/host_process.h"
#include "sim/host_program.h"
#include "tests/support/pendant_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace programtest {

constexpr std::uint32_t version85 = 0x00080005;

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        hostlink::libraryModule = nullptr;
        hostlink::hostWindow = nullptr;
        hostlink::hostThreadId = 0;
        hostlink::pendantEnabled = 0;
        hostlink::displayStateBits = 0;
        hostlink::mappingActive = 0;
        hostlink::hostModulePath.clear();
        hostlink::hostVersionFlag = 0;
        hostlink::hostCaption = hostlink::defaultHostCaption;
        testsupport::resetPendantState();
    }

    void TearDown() override {
        // The main window's destruction: workers stopped, then the library freed.
        pendant::StopWorkers();
        if (os::Handle event = pendant::stopEvent; event != nullptr) {
            os::closeHandle(event);
        }
        hostlink::FreeLibraryModule();
        if (host) {
            host->stop();
        }
    }

    // NcStudio of the given layout with its executable's version; it comes to the foreground.
    void startHost(int layout, std::uint32_t productVersionMS) {
        simhost::HostProgram::Options options;
        options.layout = layout;
        options.onThreadStart =
            simhost::ncStudioProcess("C:\\NcStudio\\NcStudio.exe", productVersionMS);
        host = std::make_unique<simhost::HostProgram>(options);
        ASSERT_TRUE(host->start());
        w = host->windows();
        os::setForegroundWindow(w.main);
    }

    // The program's start-up: the receiver opened, the library loaded, the poll thread started.
    void startProgram() {
        mainWindow = os::createWindowExA(0, "#32770", "Jogbridge", os::wsPopup, 0, 0, 10, 10,
                                         nullptr, 0, nullptr, nullptr);
        pendant::linkOk = pendant::link().ReopenLink(mainWindow);
        hostlink::pendantEnabled = pendant::linkOk.load();
        hostlink::LoadLibraryModule();
        pendant::stopEvent = os::createEventA(nullptr, 0, 0, "mxlcd");
        pendant::StartPollThread(nullptr);
    }

    // `count` status checks, one every 400 ms, the first `firstMs` from now.
    void statusChecks(int count, os::Dword firstMs = 400) {
        for (int i = 0; i < count; ++i) {
            os::sleep(i == 0 ? firstMs : 400);
            pendant::EnsureLink(mainWindow);
            if (pendant::link().connected != 0) {
                hostlink::CheckForeground(discovery, os::getForegroundWindow());
            }
        }
    }

    // A key report of the pendant at virtual time `at` (key numbers in bytes 2 to 4).
    void key(std::uint64_t at, std::uint8_t first, std::uint8_t second = 0, std::uint8_t nav = 0) {
        ossim::sendInputReport(receiver, {4, 0, first, second, nav, 0}, at);
    }

    // The display frames the receiver accepted since `from` (virtual ms), as (time, last byte).
    std::vector<std::pair<std::uint64_t, int>> frames(std::uint64_t from = 0) const {
        std::vector<std::pair<std::uint64_t, int>> out;
        for (const ossim::FeatureReport& r : ossim::featureReports(receiver)) {
            if (r.time >= from && r.bytes.size() == 8 && r.bytes[1] == 0xFE) {
                out.emplace_back(r.time, r.bytes[4]);
            }
        }
        return out;
    }

    // What crossed to NcStudio and the receiver since `mark`: posted messages (but the library's
    // own state queries, 0x701) and the HID bus, one printed line each; display frames only when
    // asked for, since the poll thread's pace sets their times.
    static std::vector<std::string> traffic(std::size_t mark, bool frames = false) {
        std::vector<std::string> out;
        for (const ossim::Event& e : ossim::eventsSince(mark)) {
            const bool post = e.kind == ossim::EventKind::post && e.message != 0x701;
            const bool hid =
                e.kind == ossim::EventKind::hid && (frames || e.text.rfind("feature", 0) != 0);
            if (post || hid) {
                std::string line = ossim::describe(e);
                out.push_back(line.substr(line.find_first_not_of(' ')));
            }
        }
        return out;
    }

    // Display frames sent since `mark`, counted up to the first input report and after each one,
    // in the log's order.
    static std::vector<int> framesPerKeyEvent(std::size_t mark) {
        std::vector<int> counts{0};
        for (const ossim::Event& e : ossim::eventsSince(mark)) {
            if (e.kind != ossim::EventKind::hid) {
                continue;
            }
            if (e.text.rfind("input", 0) == 0) {
                counts.push_back(0);
            } else if (e.text.rfind("feature", 0) == 0) {
                ++counts.back();
            }
        }
        return counts;
    }

    // Lines as one text, so that a mismatch shows as a line diff.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines) {
            out += line + "\n";
        }
        return out;
    }
    // Expected lines as written in the sources (GBK), in the printed form (UTF-8).
    static std::string printed(const std::vector<std::string>& lines) {
        return ossim::gbkToUtf8(joined(lines));
    }

    std::unique_ptr<simhost::HostProgram> host;
    simhost::HostWindows w;
    ossim::HidDevice receiver = ossim::addHidDevice(ossim::pendantReceiver());
    os::Hwnd mainWindow = nullptr;
    hostlink::DiscoveryState discovery;
};

} // namespace programtest

#include "bench/program_sim.h"

#include "app/app.h"
#include "hostlink/binding.h"
#include "sim/host_process.h"
#include "sim/host_tree.h"

#include "os/kernel.h"
#include "os/message_box.h"
#include "os/sim/event_log.h"
#include "os/sim/message_boxes.h"
#include "os/sim/sim.h"
#include "os/window.h"

namespace bench {

namespace {

os::Dword OS_WINAPI runProgram(void*) {
    ossim::nameThread("Jogbridge");
    return static_cast<os::Dword>(app::RunDriverApp());
}

struct Step {
    std::uint8_t code; // 0: no key, only the pause; 255: NcStudio asks in a Yes/No box
    os::Dword hold;
    os::Dword after;
};

// About a minute of the operator's work, as in the library's shop hour.
const Step minute[] = {
    {27, 50, 400},  {37, 50, 300},   {37, 50, 300}, {30, 50, 400},  {48, 50, 300}, {26, 50, 500},
    {51, 600, 500}, {26, 50, 500},   {29, 50, 400}, {2, 50, 12000}, {2, 50, 3000}, {2, 50, 15000},
    {3, 50, 2000},  {9, 1600, 1500}, {8, 50, 1500}, {255, 0, 0},    {0, 0, 19900},
};

} // namespace

ProgramSession::ProgramSession(int layout) {
    ossim::resetWorld();
    ossim::nameThread("operator");
    ossim::setMessageBoxAnswer([](const ossim::MessageBoxCall&) { return os::idOkAnswer; });
    // The program tells the layouts apart by NcStudio's product version: 5.4 or 8.x.
    host_ = std::make_unique<simhost::HostProgram>(simhost::HostProgram::Options{
        layout, simhost::HostOptions{},
        simhost::ncStudioProcess("C:\\Program Files\\Weihong\\NcStudio\\NcStudio.exe",
                                 layout == 2 ? 0x0008000A : 0x00050004)});
    if (!host_->start()) {
        return;
    }
    pendant_ = std::make_unique<simpendant::Pendant>();
    pendant_->plug();
    program_ = os::createThread(nullptr, 0, &runProgram, nullptr, 0, nullptr);
    os::setForegroundWindow(host_->windows().main);
    // A few status checks (200 ms) find the receiver and NcStudio in front.
    os::sleep(1000);
    ok_ = program_ != nullptr && hostlink::hostWindow.load() == host_->windows().main;
}

ProgramSession::~ProgramSession() {
    if (program_ != nullptr) {
        app::RequestExit();
        os::waitForSingleObject(program_, 10000);
        os::closeHandle(program_);
    }
    if (host_) {
        host_->stop();
    }
}

void ProgramSession::press(std::uint8_t code) {
    pendant_->press(code, ossim::now());
}

void ProgramSession::release() {
    pendant_->release(ossim::now());
}

void ProgramSession::key(std::uint8_t code, os::Dword holdMs) {
    press(code);
    os::sleep(holdMs);
    release();
}

std::uint64_t ProgramSession::playShopHour(int minutes) {
    const std::uint64_t start = ossim::now();
    const std::uint64_t length = static_cast<std::uint64_t>(minutes) * 60000;
    while (ossim::now() - start < length) {
        for (const Step& step : minute) {
            if (step.code == 255) {
                // NcStudio asks before it homes; the program sees the box in front, the operator
                // confirms from the pendant.
                simhost::openMessageBox(simhost::MessageBoxKind::yesNo, "确定回零吗?");
                os::sleep(500);
                key(22, 50);
                os::sleep(500);
                os::setForegroundWindow(host_->windows().main);
                continue;
            }
            if (step.code != 0) {
                key(step.code, step.hold);
            }
            os::sleep(step.after);
        }
        // The log is the tests' to read; an hour of it is not needed here.
        ossim::clearEvents();
        pendant_->newFrames();
    }
    return ossim::now() - start;
}

} // namespace bench

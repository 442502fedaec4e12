/*
 * Fixture support that runs the program on a simulated thread. SetUp clears pendant and host-link
 * globals that another test may have left set. StartApp launches RunDriverApp as a task, RunUntil
 * advances virtual time by sleeping the test thread, and ExitApp or TearDown end the program and
 * its workers before the next test. logOf and line turn the shared event log into strings that
 * tests compare.
 */
#include "tests/app/app_fixture.h"
#include "tests/support/pendant_state.h"

#include "os/messages.h"

#include <map>

namespace apptest {

namespace {

const char* kindName(ossim::EventKind kind) {
    static const std::map<ossim::EventKind, const char*> names = {
        {ossim::EventKind::post, "post"},         {ossim::EventKind::send, "send"},
        {ossim::EventKind::create, "create"},     {ossim::EventKind::destroy, "destroy"},
        {ossim::EventKind::show, "show"},         {ossim::EventKind::module, "module"},
        {ossim::EventKind::note, "note"},         {ossim::EventKind::hid, "hid"},
        {ossim::EventKind::messageBox, "msgbox"}, {ossim::EventKind::timer, "timer"},
        {ossim::EventKind::hotkey, "hotkey"},     {ossim::EventKind::tray, "tray"},
        {ossim::EventKind::menu, "menu"},         {ossim::EventKind::registry, "reg"},
        {ossim::EventKind::setText, "text"},
    };
    auto it = names.find(kind);
    // Kinds missing from the map print as "?".
    return it == names.end() ? "?" : it->second;
}

} // namespace

std::string line(const ossim::Event& e) {
    std::string out = std::to_string(e.time) + " " + kindName(e.kind) + " " + e.text;
    // Only posts and sends add a message name and wParam, e.g. "0 send JogbridgeDialog ...
    // WM_SETICON 1".
    if (e.kind == ossim::EventKind::post || e.kind == ossim::EventKind::send) {
        out += " " + ossim::messageName(e.message) + " " + std::to_string(e.wParam);
    }
    return out;
}

std::vector<std::string> logOf(const std::set<ossim::EventKind>& kinds, std::size_t mark) {
    std::vector<std::string> out;
    // `mark` is an earlier eventCount(), so events logged before it are skipped.
    for (const ossim::Event& e : ossim::eventsSince(mark)) {
        if (kinds.count(e.kind) != 0) {
            out.push_back(line(e));
        }
    }
    return out;
}

void AppTest::SetUp() {
    testsupport::resetPendantState();
    hostlink::pendantEnabled = 0;
    hostlink::mappingActive = 0;
    hostlink::hostWindow = nullptr;
    hostlink::hostThreadId = 0;
}

void AppTest::TearDown() {
    // Tests that already exited, or joined the thread themselves, clear running, so the thread is
    // not joined twice.
    if (running) {
        ExitApp();
    }
    // Nothing of the program outlives its test's world.
    pendant::StopWorkers();
    hostlink::FreeLibraryModule();
}

void AppTest::PlugReceiver() {
    receiver = ossim::addHidDevice(ossim::pendantReceiver());
}

void AppTest::StartApp() {
    thread_ = contract::startTask(task_);
    running = true;
    // Start-up takes no virtual time: once the clock moves, every thread of the program waits
    // (the main dialog shown and hidden, the poll thread in its first pause).
    os::sleep(1);
}

void AppTest::RunUntil(std::uint64_t at) {
    std::uint64_t now = ossim::now();
    // A target at or before the current time does nothing; virtual time is never moved back.
    if (at > now) {
        os::sleep(static_cast<os::Dword>(at - now));
    }
}

void AppTest::ExitApp() {
    app::RequestExit();
    // RunDriverApp is expected to return 0 on a requested exit.
    EXPECT_EQ(contract::joinTask(thread_), 0u);
    running = false;
}

} // namespace apptest

// messageBoxA: recorded and answered by the test's rule, without a window or a wait.
#include "os/sim/message_boxes.h"

#include "os/message_box.h"
#include "os/sim/event_log.h"

namespace ossim {

namespace {

struct Boxes {
    std::function<int(const MessageBoxCall&)> rule;
    std::vector<MessageBoxCall> shown;
};

Boxes& boxes() {
    static auto* b = new Boxes();
    return *b;
}

ResetHook resetBoxes([](World::Lock&) { boxes() = Boxes(); });

} // namespace

void setMessageBoxAnswer(std::function<int(const MessageBoxCall&)> rule) {
    World::Lock lock(World::get().mutex);
    boxes().rule = std::move(rule);
}

std::vector<MessageBoxCall> messageBoxes() {
    World::Lock lock(World::get().mutex);
    return boxes().shown;
}

} // namespace ossim

namespace os {

int messageBoxA(Hwnd owner, const char* text, const char* caption, unsigned type) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    ossim::MessageBoxCall call;
    call.time = world.now();
    call.owner = owner;
    call.text = text != nullptr ? text : "";
    if (caption != nullptr) {
        call.caption = caption;
    }
    call.type = type;
    // The rule is the test's code: it runs without the world's lock.
    auto rule = ossim::boxes().rule;
    lock.unlock();
    call.answer = rule ? rule(call) : idOkAnswer;
    lock.lock();
    ossim::boxes().shown.push_back(call);
    ossim::Event e;
    e.kind = ossim::EventKind::messageBox;
    e.window = owner;
    e.text = call.text;
    e.wParam = type;
    e.lParam = call.answer;
    ossim::record(lock, std::move(e));
    return call.answer;
}

} // namespace os

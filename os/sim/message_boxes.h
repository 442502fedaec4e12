// Message boxes of the simulated platform: every call is recorded (in the event log as
// EventKind::messageBox, and with its caption here) and answered at once by a rule the test sets.
#pragma once

#include "os/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ossim {

struct MessageBoxCall {
    std::uint64_t time = 0;
    os::Hwnd owner = nullptr;
    std::string text;                   // GBK
    std::optional<std::string> caption; // none: the platform's default caption
    unsigned type = 0;
    int answer = 0;
};

// The answer of every later box; the default (and after a reset) is IDOK.
void setMessageBoxAnswer(std::function<int(const MessageBoxCall&)> rule);
// The boxes shown since the reset, in order.
std::vector<MessageBoxCall> messageBoxes();

} // namespace ossim

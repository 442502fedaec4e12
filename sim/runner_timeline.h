// The simulated session's timeline: what the host received and what it shows, in UTF-8.
#pragma once

#include "sim/host_tree.h"

#include "os/sim/event_log.h"

#include <string>
#include <vector>

namespace simrun {

// One line: run and mode texts, work coordinates (position buttons), machine positions (the
// displays) and the checked step button.
std::string hostShows();

// What reached the host from the given threads (posted messages, input, windows shown or
// hidden, reads and writes of its memory), one indented line each.
void printReceived(const std::vector<ossim::Event>& events,
                   const std::vector<os::ThreadId>& senders);

// The pendant step code as the display shows it.
std::string stepName(int code);

} // namespace simrun

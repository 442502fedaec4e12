// Forced failures of named port functions. Their own lock: port functions consult them while
// holding the world's.
#include "os/sim/sim.h"

#include <map>
#include <mutex>

namespace ossim {

namespace {

struct Faults {
    std::mutex mutex;
    std::map<std::string, int> pending; // < 0: every call
};

Faults& faults() {
    static auto* f = new Faults();
    return *f;
}

ResetHook resetFaults([](World::Lock&) { clearFaults(); });

} // namespace

void failCalls(const std::string& function, int count) {
    Faults& f = faults();
    std::lock_guard<std::mutex> guard(f.mutex);
    if (count == 0) {
        f.pending.erase(function);
    } else {
        f.pending[function] = count;
    }
}

void clearFaults() {
    Faults& f = faults();
    std::lock_guard<std::mutex> guard(f.mutex);
    f.pending.clear();
}

bool takeFault(const std::string& function) {
    Faults& f = faults();
    std::lock_guard<std::mutex> guard(f.mutex);
    auto it = f.pending.find(function);
    if (it == f.pending.end()) {
        return false;
    }
    if (it->second > 0 && --it->second == 0) {
        f.pending.erase(it);
    }
    return true;
}

} // namespace ossim

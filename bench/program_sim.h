// The whole program on the simulation: Jogbridge's own threads (user interface with its status
// timer, the pendant's reader, the poll) against NcStudio and a pendant whose receiver sits on
// the simulated HID bus. Keys arrive as input reports, as from the pendant.
#pragma once

#include "sim/host_program.h"
#include "sim/pendant_device.h"

#include "os/types.h"

#include <cstdint>
#include <memory>

namespace bench {

class ProgramSession {
public:
    explicit ProgramSession(int layout);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // True once the program runs with NcStudio bound (its status check found it in front).
    bool ok() const { return ok_; }
    const simhost::HostWindows& windows() const { return host_->windows(); }

    // A key held `holdMs` of virtual time, then let go, as the pendant reports them.
    void key(std::uint8_t code, os::Dword holdMs);
    void press(std::uint8_t code);
    void release();

    // Plays the shop script until `minutes` of virtual time have passed; the virtual ms played.
    std::uint64_t playShopHour(int minutes);

private:
    bool ok_ = false;
    std::unique_ptr<simhost::HostProgram> host_;
    std::unique_ptr<simpendant::Pendant> pendant_;
    os::Handle program_ = nullptr;
};

} // namespace bench

// Start-up and shut-down of the program in their fixed orders, as the event log sees them.
#include "tests/app/app_fixture.h"

namespace {

using apptest::logOf;
using ossim::EventKind;

class StartUp : public apptest::AppTest {};

TEST_F(StartUp, Explore) {
    PlugReceiver();
    StartApp();
    RunUntil(1000);
    ExitApp();
    printf("%s", ossim::formatEvents(ossim::events()).c_str());
}

} // namespace

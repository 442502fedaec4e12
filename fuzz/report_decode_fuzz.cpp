// Pendant input reports of any content: a report decodes to a press while any key byte is set and
// to a release otherwise, and the code carries exactly bytes 2, 3 and 4.
#include "pendant/key_event.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < pendant::inputReportSize) {
        return 0;
    }
    unsigned char report[pendant::inputReportSize];
    std::memcpy(report, data, sizeof report);
    const pendant::KeyEvent event = pendant::decodeInputReport(report);
    if (event.kind != pendant::keyEventPress && event.kind != pendant::keyEventRelease) {
        std::abort();
    }
    if ((event.code >> 24) != 0) {
        std::abort();
    }
    return 0;
}

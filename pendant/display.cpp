// The display frame and the feature sender: FE FD, the UTC day, the host state bits and the jog
// step, sent in 8-byte feature reports with report id 6, on change and once more after it.
#include "pendant/display.h"

#include "hostlink/binding.h"
#include "os/kernel.h"
#include "pendant/link.h"

namespace pendant {

std::atomic<int> hostStep{0};
DisplayFrame lastFrame{};
std::atomic<int> frameResend{0};

namespace {
constexpr std::uint8_t featureReportId = 6;
constexpr unsigned featureReportSize = 8;
constexpr unsigned piece = featureReportSize - 1;
} // namespace

DisplayFrame BuildDisplayFrame() {
    os::SystemTime now{};
    os::getSystemTime(&now);
    const int stateBits = hostlink::displayStateBits;
    return DisplayFrame{0xFE, 0xFD, static_cast<std::uint8_t>(now.wDay),
                        static_cast<std::uint8_t>((stateBits & 0xC0) | (hostStep & 0x3F))};
}

int SendFeatureData(const std::uint8_t* data, std::uint8_t length) {
    PendantLink& l = link();
    if (!l.featureOpen() && (l.EnsureLinkOpen() == 0 || !l.featureOpen())) {
        return 0;
    }
    if (length == 0) {
        return 1;
    }
    unsigned offset = 0;
    unsigned left = length;
    // Full pieces first; pieces already sent stay sent when a later one fails.
    while (left > piece) {
        std::uint8_t report[featureReportSize] = {featureReportId};
        for (unsigned i = 0; i < piece; ++i) {
            report[1 + i] = data[offset + i];
        }
        if (l.SetFeature(report, featureReportSize) == 0) {
            return 0;
        }
        offset += piece;
        left -= piece;
    }
    std::uint8_t report[featureReportSize] = {featureReportId};
    for (unsigned i = 0; i < left; ++i) {
        report[1 + i] = data[offset + i];
    }
    return l.SetFeature(report, featureReportSize);
}

void SendDisplayFrame() {
    const DisplayFrame frame = BuildDisplayFrame();
    hostStep = frame[3];
    const bool changed = frame != lastFrame;
    if (!changed && frameResend == 0) {
        return;
    }
    // A change goes out on two polls running; a resend request once.
    frameResend = changed ? 1 : 0;
    lastFrame = frame;
    if (SendFeatureData(frame.data(), static_cast<std::uint8_t>(frame.size())) == 0) {
        linkOk = 0; // the status check reopens the link
    }
}

} // namespace pendant

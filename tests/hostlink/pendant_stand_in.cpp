// The pendant link's shared state that the binding reads and writes, for as long as the pendant
// link is not part of the build: a connected flag, the reader's id and the resend request.
#include "pendant/display.h"
#include "pendant/link.h"

namespace pendant {

std::atomic<int> frameResend{0};

PendantLink::~PendantLink() = default;

PendantLink& link() {
    static PendantLink theLink;
    return theLink;
}

} // namespace pendant

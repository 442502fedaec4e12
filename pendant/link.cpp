// PendantLink: the receiver found among the HID interfaces by vendor and product id, its two
// interfaces told apart by their report lengths, opened with a reader thread, and closed again.
#include "pendant/link.h"

#include "hostlink/binding.h"
#include "os/hid.h"
#include "os/kernel.h"
#include "pendant/link_handles.h"

#include <mutex>

namespace pendant {

std::atomic<int> linkOk{0};

namespace {

// Members of the HID class examined per open: a PC rarely has more, and enumeration is slow.
constexpr os::Dword maxInterfaces = 25;
constexpr os::Dword detailBufferSize = 1024;
// The close's wait for the reader: 40 turns of 100 ms, then it is terminated.
constexpr int readerWaitTurns = 40;
constexpr os::Dword readerWaitTurnMs = 100;

enum class Role { none, input, feature };

// The interface's role by its report lengths; none when they cannot be read.
Role roleOf(os::Handle file) {
    os::PreparsedData data = nullptr;
    if (os::hidDGetPreparsedData(file, &data) == 0) {
        return Role::none;
    }
    os::HidpCaps caps{};
    const long status = os::hidPGetCaps(data, &caps);
    // Preparsed data is the class driver's allocation: given back at once, or each open leaks it.
    os::hidDFreePreparsedData(data);
    if (status != os::hidpStatusSuccess) {
        return Role::none;
    }
    if (caps.featureReportByteLength == 8) {
        return Role::feature;
    }
    return caps.inputReportByteLength == 6 ? Role::input : Role::none;
}

void closeIfOpen(os::Handle& handle) {
    if (isOpen(handle)) {
        os::closeHandle(handle);
    }
    handle = os::invalidHandle();
}

} // namespace

PendantLink::PendantLink() : handles_(new Handles()) {}

PendantLink::~PendantLink() {
    CloseLink();
    delete handles_;
}

PendantLink& link() {
    static PendantLink instance;
    return instance;
}

bool PendantLink::featureOpen() const {
    return isOpen(handles_->feature.load());
}

bool PendantLink::inputOpen() const {
    return isOpen(handles_->input.load());
}

int PendantLink::OpenLink() {
    std::lock_guard<PortLock> hold(handles_->transition);
    return openLocked();
}

void PendantLink::CloseLink() {
    std::lock_guard<PortLock> hold(handles_->transition);
    closeLocked();
}

int PendantLink::EnsureLinkOpen() {
    if (featureOpen() || inputOpen()) {
        return 1;
    }
    std::lock_guard<PortLock> hold(handles_->transition);
    // Another thread may have opened the link while this one waited for it.
    if (featureOpen() || inputOpen()) {
        return 1;
    }
    connected = openLocked();
    return connected;
}

int PendantLink::ReopenLink(os::Hwnd window) {
    std::lock_guard<PortLock> hold(handles_->transition);
    handles_->ownerWindow = window;
    connected = openLocked();
    return connected;
}

int PendantLink::openLocked() {
    Handles& h = *handles_;
    if (featureOpen()) {
        return 1;
    }
    if (readerThreadId != 0) {
        closeLocked();
    }
    closeHandles();

    os::Guid guid{};
    os::hidDGetHidGuid(&guid);
    os::DevInfo set = os::setupDiGetClassDevsA(&guid, nullptr, nullptr,
                                               os::digcfPresent | os::digcfDeviceInterface);
    if (set == nullptr || set == static_cast<os::DevInfo>(os::invalidHandle())) {
        return 0;
    }
    alignas(8) char buffer[detailBufferSize];
    auto* detail = reinterpret_cast<os::DeviceInterfaceDetailDataA*>(buffer);
    detail->cbSize = os::deviceInterfaceDetailSize();
    interfaceCount = 0;
    os::Handle input = os::invalidHandle();
    os::Handle feature = os::invalidHandle();
    for (os::Dword index = 0; index < maxInterfaces; ++index) {
        os::DeviceInterfaceData data{};
        data.cbSize = sizeof data;
        if (os::setupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &data) == 0) {
            break;
        }
        if (os::setupDiGetDeviceInterfaceDetailA(set, &data, detail, detailBufferSize, nullptr,
                                                 nullptr) == 0) {
            break;
        }
        os::Handle file = os::createFileA(detail->devicePath, os::genericRead,
                                          os::fileShareRead | os::fileShareWrite, nullptr,
                                          os::openExisting, 0, nullptr);
        if (!isOpen(file)) {
            continue; // in use or denied: skipped
        }
        os::HiddAttributes attributes{};
        attributes.size = sizeof attributes;
        if (os::hidDGetAttributes(file, &attributes) == 0) {
            os::closeHandle(file);
            break;
        }
        if (attributes.vendorId != receiverVendorId || attributes.productId != receiverProductId) {
            os::closeHandle(file);
            continue;
        }
        const Role role = roleOf(file);
        os::Handle* slot = role == Role::feature ? &feature
                           : role == Role::input ? &input
                                                 : nullptr;
        // A second interface of a role already kept (a second receiver) would overwrite the
        // first and leak it: it is closed and passed over instead.
        if (slot == nullptr || isOpen(*slot)) {
            os::closeHandle(file);
            continue;
        }
        *slot = file;
        if (++interfaceCount == 2) {
            break;
        }
    }
    os::setupDiDestroyDeviceInfoList(set);

    // A receiver whose input interface was not found counts as absent.
    if (!isOpen(input) || interfaceCount == 0) {
        closeIfOpen(input);
        closeIfOpen(feature);
        closeLocked();
        return 0;
    }
    {
        std::lock_guard<PortLock> use(h.use);
        h.input = input;
        h.feature = feature;
        ++h.inputGeneration;
    }
    if (readerThreadId == 0) {
        readerStop = 0;
        os::ThreadId id = 0;
        h.readerThread = os::createThread(nullptr, 0, ReaderThread, this, os::createSuspended, &id);
        if (h.readerThread != nullptr) {
            readerThreadId = id;
            os::resumeThread(h.readerThread);
        }
    }
    if (h.readerThread != nullptr) {
        return 1;
    }
    closeHandles();
    readerThreadId = 0;
    interfaceCount = 0;
    return 0;
}

void PendantLink::closeLocked() {
    Handles& h = *handles_;
    interfaceCount = 0;
    readerStop = 1;
    if (readerThreadId != 0) {
        // The reader is most likely blocked reading a silent receiver: the cancel ends that read
        // at once. It is repeated each turn, for a read the reader began after the last one.
        for (int turn = 0; turn < readerWaitTurns; ++turn) {
            if (h.readerThread != nullptr) {
                os::cancelSynchronousIo(h.readerThread);
            }
            if (readerThreadId == 0) {
                break;
            }
            if (h.readerThread != nullptr) {
                os::waitForSingleObject(h.readerThread, readerWaitTurnMs);
            } else {
                os::sleep(readerWaitTurnMs);
            }
        }
        if (readerThreadId != 0) {
            os::terminateThread(h.readerThread, 0);
            readerThreadId = 0;
        }
    }
    // Once the reader is gone its handle is of no more use, whether it ended or was ended.
    if (h.readerThread != nullptr) {
        os::closeHandle(h.readerThread);
        h.readerThread = nullptr;
    }
    closeHandles();
    connected = 0;
}

void PendantLink::closeHandles() {
    Handles& h = *handles_;
    std::lock_guard<PortLock> use(h.use);
    os::Handle feature = h.feature.exchange(os::invalidHandle());
    os::Handle input = h.input.exchange(os::invalidHandle());
    closeIfOpen(feature);
    closeIfOpen(input);
}

int PendantLink::SetFeature(const std::uint8_t* report, unsigned length) {
    Handles& h = *handles_;
    std::lock_guard<PortLock> use(h.use);
    os::Handle feature = h.feature.load();
    if (!isOpen(feature)) {
        return 0;
    }
    std::uint8_t copy[256] = {};
    const unsigned size = length < sizeof copy ? length : sizeof copy;
    for (unsigned i = 0; i < size; ++i) {
        copy[i] = report[i];
    }
    return os::hidDSetFeature(feature, copy, size) != 0 ? 1 : 0;
}

void EnsureLink(os::Hwnd mainWindow) {
    if (linkOk != 0) {
        return;
    }
    PendantLink& l = link();
    if (l.connected != 0) {
        l.CloseLink(); // stops the reader idling after its failed read
    }
    linkOk = l.ReopenLink(mainWindow);
    if (linkOk != 0) {
        hostlink::pendantEnabled = 1; // a receiver found again also unlocks the pendant
    }
}

} // namespace pendant

// The pendant link: the receiver's two HID interfaces, found by vendor and product id and told
// apart by their report lengths, and the reader thread that forwards every input report.
#pragma once

#include "os/types.h"

#include <atomic>
#include <cstdint>

namespace pendant {

constexpr std::uint16_t receiverVendorId = 0x10CE;
constexpr std::uint16_t receiverProductId = 0xEB6F;

class PendantLink;
// The reader thread's procedure; its parameter is the link.
os::Dword OS_WINAPI ReaderThread(void* param);

class PendantLink {
public:
    PendantLink();
    // Closes the link (CloseLink).
    virtual ~PendantLink();
    PendantLink(const PendantLink&) = delete;
    PendantLink& operator=(const PendantLink&) = delete;

    // 1 when the link is open with a reader running.
    int OpenLink();
    void CloseLink();
    // The feature sender's open: 1 at once while a handle is open.
    int EnsureLinkOpen();
    // Open for the program (start-up, unlock from the menu, EnsureLink).
    int ReopenLink(os::Hwnd window);

    // Reader thread: one report read and forwarded (1), or no handle / a failed read (0).
    int ReadInputReport();
    // One HID feature report on the feature interface; 0 when it is not open or the send fails.
    int SetFeature(const std::uint8_t* report, unsigned length);
    bool featureOpen() const;
    bool inputOpen() const;

    // Result of the last open through ReopenLink or EnsureLinkOpen; 0 after CloseLink.
    std::atomic<int> connected{0};
    std::atomic<std::uint8_t> interfaceCount{0};
    std::atomic<int> readerStop{0};
    std::atomic<os::ThreadId> readerThreadId{0};

private:
    // The implementation owns the handles, the reader thread's handle and the guard over them.
    struct Handles;
    Handles* handles_ = nullptr;

    friend os::Dword OS_WINAPI ReaderThread(void* param);
    // OpenLink and CloseLink with the open-and-close lock held.
    int openLocked();
    void closeLocked();
    // Closes both receiver handles, under the handles' lock.
    void closeHandles();
};

// The one program-wide link.
PendantLink& link();

// 0 asks the status check to reopen the link. Set by start-up and EnsureLink, cleared by a
// failed read and a failed display send.
extern std::atomic<int> linkOk;

// The status check's reopen: while linkOk is 0, closes a connected link and reopens it for
// the main window; a reopen that succeeds enables the pendant.
void EnsureLink(os::Hwnd mainWindow);

} // namespace pendant

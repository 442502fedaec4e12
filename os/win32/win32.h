// The Windows headers as the adapter includes them, and the casts between the port's own types
// and the platform's. The port's types have the platform's sizes, so every cast is a
// reinterpretation of the same bits.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "os/types.h"

namespace oswin {

inline HWND hwnd(os::Hwnd w) {
    return reinterpret_cast<HWND>(w);
}
inline os::Hwnd hwnd(HWND w) {
    return reinterpret_cast<os::Hwnd>(w);
}
inline HANDLE handle(os::Handle h) {
    return reinterpret_cast<HANDLE>(h);
}
inline os::Handle handle(HANDLE h) {
    return reinterpret_cast<os::Handle>(h);
}
inline HMODULE module(os::Module m) {
    return reinterpret_cast<HMODULE>(m);
}
inline os::Module module(HMODULE m) {
    return reinterpret_cast<os::Module>(m);
}

// Function pointers of the same calling convention and argument sizes whose C++ types differ
// (DWORD is unsigned long, Dword unsigned int): a cast through void(*)() says that on purpose.
template <typename To, typename From> To function(From f) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

static_assert(sizeof(os::Dword) == sizeof(DWORD));
static_assert(sizeof(os::WParam) == sizeof(WPARAM));
static_assert(sizeof(os::LParam) == sizeof(LPARAM));
static_assert(sizeof(os::LResult) == sizeof(LRESULT));
static_assert(sizeof(std::size_t) == sizeof(SIZE_T));

} // namespace oswin

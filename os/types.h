// Types of the platform port. They have the shape and size of their Win32 counterparts so that
// the Win32 adapter forwards them unchanged, but they are our own: no platform header is needed
// to use the port.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define OS_WINAPI __stdcall
#else
#define OS_WINAPI
#endif

namespace os {

struct HwndTag;
struct HandleTag;
struct ModuleTag;
struct HookTag;

using Hwnd = HwndTag*;
using Handle = HandleTag*;
using Module = ModuleTag*;
using Hook = HookTag*;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using Dword = std::uint32_t;
using ThreadId = std::uint32_t;
using ProcessId = std::uint32_t;

// The value a closed or failed kernel handle holds (INVALID_HANDLE_VALUE).
inline Handle invalidHandle() {
    return reinterpret_cast<Handle>(static_cast<std::intptr_t>(-1));
}

using ThreadProc = Dword(OS_WINAPI*)(void* param);
using WndProc = LResult(OS_WINAPI*)(Hwnd window, unsigned message, WParam wParam, LParam lParam);

// Low and high 16-bit halves of a message parameter.
constexpr unsigned loWord(std::uintptr_t v) {
    return static_cast<unsigned>(v & 0xFFFF);
}
constexpr unsigned hiWord(std::uintptr_t v) {
    return static_cast<unsigned>((v >> 16) & 0xFFFF);
}

} // namespace os

// The notification area (shell32) and the registry (advapi32): forwards.
#include "os/registry.h"
#include "os/tray.h"

#include "os/win32/win32.h"

#include <shellapi.h>

#include <cstring>

namespace os {

namespace {

// Registry keys are opaque to the port; the cast keeps their bits, so the predefined root keys
// pass through unchanged.
HKEY hkey(Hkey key) {
    return reinterpret_cast<HKEY>(key);
}

} // namespace

int shellNotifyIconA(Dword message, NotifyIconDataA* data) {
    // A null record returns 0, the failure value, and the shell is never called.
    if (data == nullptr) {
        return 0;
    }
    // The first form of the record, which every version of the shell accepts.
    NOTIFYICONDATAA n{};
    // Setting cbSize to the first form's size tells the shell to read only the fields copied
    // below, whatever else the port's record holds.
    n.cbSize = NOTIFYICONDATAA_V1_SIZE;
    n.hWnd = oswin::hwnd(data->hWnd);
    n.uID = data->uID;
    n.uFlags = data->uFlags;
    n.uCallbackMessage = data->uCallbackMessage;
    n.hIcon = reinterpret_cast<HICON>(data->hIcon);
    // The tip is copied at the port's buffer size, which must not exceed the platform's; the last
    // byte is then forced to zero so an unterminated tip is cut short and not overread.
    std::memcpy(n.szTip, data->szTip, sizeof data->szTip);
    n.szTip[sizeof data->szTip - 1] = '\0';
    return Shell_NotifyIconA(message, &n);
}

long regOpenKeyExA(Hkey key, const char* subKey, Dword options, Dword access, Hkey* result) {
    return RegOpenKeyExA(hkey(key), subKey, options, access, reinterpret_cast<PHKEY>(result));
}

long regCreateKeyExA(Hkey key, const char* subKey, Dword reserved, char* keyClass, Dword options,
                     Dword access, const void* security, Hkey* result, Dword* disposition) {
    // The disposition goes through a local DWORD so that a null pointer and the port's Dword type
    // both work; the status is the registry error code, zero on success.
    DWORD d = 0;
    long status = RegCreateKeyExA(hkey(key), subKey, reserved, keyClass, options, access,
                                  static_cast<LPSECURITY_ATTRIBUTES>(const_cast<void*>(security)),
                                  reinterpret_cast<PHKEY>(result), &d);
    if (disposition != nullptr) {
        *disposition = d;
    }
    return status;
}

long regSetValueExA(Hkey key, const char* valueName, Dword reserved, Dword type,
                    const unsigned char* data, Dword size) {
    return RegSetValueExA(hkey(key), valueName, reserved, type, data, size);
}

long regQueryValueExA(Hkey key, const char* valueName, Dword* reserved, Dword* type,
                      unsigned char* data, Dword* size) {
    DWORD t = 0;
    // size is both in and out: on entry it holds the buffer's capacity, and on return it holds the
    // bytes stored or needed; a null size is passed on as null.
    DWORD s = size == nullptr ? 0 : *size;
    long status = RegQueryValueExA(hkey(key), valueName, reinterpret_cast<LPDWORD>(reserved), &t,
                                   data, size == nullptr ? nullptr : &s);
    // The type is always fetched into a local and copied out only when the caller asked for it.
    if (type != nullptr) {
        *type = t;
    }
    if (size != nullptr) {
        *size = s;
    }
    return status;
}

long regDeleteValueA(Hkey key, const char* valueName) {
    return RegDeleteValueA(hkey(key), valueName);
}

long regCloseKey(Hkey key) {
    return RegCloseKey(hkey(key));
}

} // namespace os
